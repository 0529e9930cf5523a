#pragma once
// printf-style formatting into a std::string; the system's texts are printf formats.
#include <string>

namespace orv {

std::string strprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace orv
