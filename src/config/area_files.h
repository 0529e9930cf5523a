#pragma once
// The configuration editor's reading and writing of ORVEX.AR and ORVEX.AX: the whole area list
// at once, dense files, entry n of the index describing record n.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/area_record.h"
#include "config/config_record.h"
#include "platform/file_replacement.h"

namespace orv {

struct AreaFilesResult {
  enum class Error {
    none,
    areasOpen,  // "Error opening Areas file!": shown in a box; nothing written / what was read kept
    indexOpen,  // "Error opening Index file!": likewise
    io,         // a record not read or written whole: fatal for the editor ("File I/O Error")
  };
  Error error = Error::none;
  int errorNumber = 0;  // errno of an io failure

  bool ok() const { return error == Error::none; }
  // The text the editor shows for the failure ("" when there is none).
  std::string message() const;
};

// Reads the area list from the files in configDir (empty or ending in '/'). The counters come
// from the index entry when its board matches the record's, else 0; without ORVEX.AX the
// records are read in file order with counters 0 and config.statsResetTime is cleared.
// Deleted records are dropped. The list is never empty: when nothing was
// read it holds one new, unnamed record.
AreaFilesResult readAreaFiles(const std::string& configDir, ConfigRecord& config, std::vector<AreaRecord>& areas);

// The entries of ORVEX.AX as they are on disk now (whole entries only); nothing when the file
// is missing or cannot be read.
std::optional<std::vector<AreaIndexEntry>> readAreaIndex(const std::string& configDir);

// Writes the list in its order, leaving out deleted records, with blanks trimmed from the
// texts. A list without a named area removes ORVEX.AR and writes nothing. Both files are
// written beside the old ones and replace them only when both are whole. With `pending`, the
// two are left there, finished, for the caller to put in place together with other files.
AreaFilesResult writeAreaFiles(const std::string& configDir, const std::vector<AreaRecord>& areas,
                               std::vector<FileReplacement>* pending = nullptr);

}  // namespace orv
