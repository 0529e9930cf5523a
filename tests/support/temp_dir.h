#pragma once
// A fresh directory per test, removed afterwards, with small helpers to write and read files.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string file(const std::string& relative) const;
  void makeDirectory(const std::string& relative) const;  // with parents
  void writeFile(const std::string& relative, const std::string& bytes) const;
  void writeFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
  std::string readFile(const std::string& relative) const;  // throws when missing
  std::vector<std::uint8_t> readBytes(const std::string& relative) const;
  bool exists(const std::string& relative) const;

 private:
  std::string path_;
};

// Works in another current directory while alive.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::string saved_;
};

}  // namespace orv
