#pragma once
// A new version of a file, written to a temporary file beside it and renamed over it only on
// commit. Until then the old file stays whole; a replacement that is dropped leaves no trace.
// Several replacements can be prepared first and committed together.
#include <string>

#include "platform/files.h"

namespace orv {

class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the temporary file for the path (resolved case-insensitively); check isOpen().
  static FileReplacement create(const std::string& path);

  bool isOpen() const { return file_.isOpen(); }
  // The last system error (errno) of creating, writing or committing.
  int errorNumber() const { return error_; }
  bool write(const void* bytes, std::size_t size);
  // Syncs and closes the temporary file and renames it over the target.
  bool commit();
  // Syncs and closes the temporary file without renaming it yet: files replaced together are
  // all finished first, so that only the renames remain when the first one is put in place.
  bool finish();
  // Removes the temporary file without touching the target.
  void discard();

 private:
  File file_;
  std::string target_;
  std::string temporary_;
  int error_ = 0;
  bool finished_ = false;
};

}  // namespace orv
