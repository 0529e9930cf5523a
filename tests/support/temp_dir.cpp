/*
 * Creates a unique directory below the system's temporary directory and removes it with all its
 * contents when the object goes. Every helper resolves paths relative to it. WorkingDirectory
 * changes the current directory and changes it back when it goes.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orv {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvtest.XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place in the string's buffer, so pattern then holds the path
  // that was created.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& relative) const { return path_ + "/" + relative; }

void TempDir::makeDirectory(const std::string& relative) const { std::filesystem::create_directories(file(relative)); }

void TempDir::writeFile(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path target(file(relative));
  // Parent directories are created first, so a file such as config/ORVEX.CF can be written before
  // makeDirectory is called.
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + target.string());
}

void TempDir::writeFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
  writeFile(relative, std::string(bytes.begin(), bytes.end()));
}

std::string TempDir::readFile(const std::string& relative) const {
  std::ifstream in(file(relative), std::ios::binary);
  // A missing file throws here; readBytes() below inherits this.
  if (!in) throw std::runtime_error("cannot read " + file(relative));
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> TempDir::readBytes(const std::string& relative) const {
  std::string text = readFile(relative);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

bool TempDir::exists(const std::string& relative) const { return std::filesystem::exists(file(relative)); }

WorkingDirectory::WorkingDirectory(const std::string& path) : saved_(std::filesystem::current_path().string()) {
  // saved_ is already set, but a failed chdir throws, so the destructor does not run.
  if (chdir(path.c_str()) != 0) throw std::runtime_error("chdir " + path);
}

// Negating and then casting to void throws away chdir's result, so a failure here goes unnoticed.
WorkingDirectory::~WorkingDirectory() { (void)!chdir(saved_.c_str()); }

}  // namespace orv
