#pragma once
// Text primitives on byte strings (code page 437 bytes pass through untouched).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orv {

// Space, tab, line feed, vertical tab, form feed, carriage return. Inline, as both are used
// per character of passes over whole header files.
inline bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
// ASCII a-z folded onto A-Z; bytes from 128 on stay as they are.
inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string upperCased(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);

std::string trimmedLeft(std::string_view text);
std::string trimmedRight(std::string_view text);
std::string trimmed(std::string_view text);

// In-place forms of the trims; each returns the text it was given.
std::string& trimLeft(std::string& text);
std::string& trimRight(std::string& text);
// True when the text is empty or holds only white space.
bool isBlank(std::string_view text);

// 1-based position of the first c in text, 0 when absent.
std::size_t charPosition(std::string_view text, char c);
// At most count characters from the 1-based position start; empty when text ends before it.
std::string substring(std::string_view text, std::size_t start, std::size_t count);

// Where pattern first starts in subject (npos when nowhere); the NoCase form folds ASCII letters.
std::size_t findText(std::string_view pattern, std::string_view subject, std::size_t from = 0);
std::size_t findTextNoCase(std::string_view pattern, std::string_view subject, std::size_t from = 0);

// Removes the first occurrence of pattern; false (subject unchanged) when there is none.
bool deleteText(std::string_view pattern, std::string& subject);
bool deleteTextNoCase(std::string_view pattern, std::string& subject);
// Removes occurrences one after another; each new search starts where the last removal was,
// so text in front of that place is not searched again. False when none was removed.
bool deleteAllText(std::string_view pattern, std::string& subject);
bool deleteAllTextNoCase(std::string_view pattern, std::string& subject);

// Inserts insertion at the 0-based index (clamped to the end); returns subject.
std::string& insertText(std::string_view insertion, std::string& subject, std::size_t index);
// Replaces every from by to; returns how many were replaced. The NoCase form matches from
// without regard to case and stores to unchanged.
int replaceChar(std::string& text, char from, char to);
int replaceCharNoCase(std::string& text, char from, char to);

// Counted strings of the message base: a length byte, then that many characters.
// The text of a counted field (the length is cut to the field's own size).
std::string countedToText(std::span<const std::uint8_t> counted);
// Stores text behind a length byte, cut to the room the field has; the rest of the field is
// zero. Returns the stored length.
std::size_t textToCounted(std::string_view text, std::span<std::uint8_t> counted);

// The path cut at its last '.', or the path itself when it holds none.
std::string stripExtension(std::string_view path);
// Non-overlapping occurrences of pattern in subject, matched without regard to case.
std::size_t countTextNoCase(std::string_view pattern, std::string_view subject);
// Place of the last occurrence of pattern in subject (npos when countTextNoCase finds none);
// the steps from one occurrence to the next compare with case, as the counting does not.
std::size_t lastOccurrence(std::string_view subject, std::string_view pattern);

// The checksum the LINK command compares subjects with: reflected CRC-32 (EDB88320) run over
// the bytes and four zero bytes, starting from all ones, without a final inversion.
std::uint32_t subjectChecksum(std::span<const std::uint8_t> bytes);
std::uint32_t subjectChecksum(std::string_view text);

}  // namespace orv
