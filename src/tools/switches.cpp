/*
 * Reads the command switches of the tools. parseSwitch recognises "/X" or "-X" against a string of
 * accepted letters and hands back the trimmed text written behind the letter. The two number
 * readers turn such text into values. The usage pair ends a command with a status that tells a
 * help request from a mistake.
 */
#include "tools/switches.h"

#include "foundation/errors.h"
#include "foundation/text.h"

namespace orv {

char parseSwitch(const std::string& accepted, const std::string& argument, std::string* value) {
  if (value) value->clear();
  // A bare "/" or "-", and any word that starts with neither, is not a switch; value has already
  // been cleared for these.
  if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) return 0;
  char letter = argument[1];
  if (letter == '\0' || accepted.find(letter) == std::string::npos) return 0;
  // With accepted "AB", the argument "/Bfoo " gives 'B' and the value "foo".
  if (value && argument.size() > 2) *value = trimmed(argument.substr(2));
  return letter;
}

std::string typedSwitchValue(const std::string& typedArgument) {
  return typedArgument.size() > 2 ? trimmed(typedArgument.substr(2)) : std::string();
}

std::uint16_t decimalSwitchValue(const std::string& value) {
  std::size_t at = 0;
  while (at < value.size() && isWhite(value[at])) ++at;
  bool negative = at < value.size() && value[at] == '-';
  if (at < value.size() && (value[at] == '-' || value[at] == '+')) ++at;
  std::uint16_t number = 0;
  for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
    // The number wraps modulo 65536 instead of stopping, so "-1" comes back as 65535.
    number = static_cast<std::uint16_t>(number * 10 + (value[at] - '0'));
  }
  return negative ? static_cast<std::uint16_t>(-number) : number;
}

bool asksForUsage(const std::string& argument) {
  return argument == "?" || argument == "/?" || argument == "-?" || argument == "--help";
}

void endAfterUsage(const std::string& argument) {
  throw ProgramExit{asksForUsage(argument) ? 0 : static_cast<int>(ErrorCode::commandLine)};
}

}  // namespace orv

namespace orv {

long switchNumber(const std::string& value) {
  std::size_t pos = 0;
  while (pos < value.size() && isWhite(value[pos])) ++pos;
  bool negative = false;
  if (pos < value.size() && (value[pos] == '-' || value[pos] == '+')) negative = value[pos++] == '-';
  long number = 0;
  constexpr long bound = 1000000000L;
  for (; pos < value.size() && value[pos] >= '0' && value[pos] <= '9'; ++pos) {
    if (number < bound) number = number * 10 + (value[pos] - '0');
  }
  return negative ? -number : number;
}

}  // namespace orv
