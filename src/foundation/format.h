#pragma once
// printf-style formatting into a std::string; the system's texts are printf formats.
#include <cstdarg>
#include <string>

namespace orv {

std::string strprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vstrprintf(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace orv
