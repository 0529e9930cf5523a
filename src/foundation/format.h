#pragma once
// printf-style formatting into a std::string; the system's texts are printf formats.
#include <cstdarg>
#include <string>

namespace orv {

std::string strprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vstrprintf(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// "[%5u]" followed by seven backspaces, the progress counter that leaves the cursor where it
// was; built without printf, as it is written once per record of passes over whole files.
std::string progressCounter(unsigned number);

}  // namespace orv
