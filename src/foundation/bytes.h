/*
 * Encodes and decodes the fixed-layout records byte by byte in little-endian order, whatever the
 * host's byte order. ByteReader walks a borrowed span with a position that each read advances by
 * the size of the value; ByteWriter appends the same kinds to a growing vector, so writing fields
 * in the order a reader reads them gives back the same bytes. fieldText and setFieldText turn
 * fixed NUL-padded char fields into strings and back.
 */
#pragma once
// Explicit little-endian encoding of the fixed-layout records.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class ByteReader {
 public:
  // The span is borrowed, so the bytes must outlive the reader. No read checks the span's size:
  // the caller must supply enough bytes for every value it reads.
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t u8() { return bytes_[pos_++]; }
  std::uint16_t u16() {
    // Low byte first: bytes 0x34, 0x12 give 0x1234.
    std::uint16_t v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t u32() {
    std::uint32_t v = static_cast<std::uint32_t>(bytes_[pos_]) | (static_cast<std::uint32_t>(bytes_[pos_ + 1]) << 8) |
                      (static_cast<std::uint32_t>(bytes_[pos_ + 2]) << 16) |
                      (static_cast<std::uint32_t>(bytes_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  // The same bits taken as signed: 0xFFFFFFFF reads as -1.
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  template <std::size_t N>
  void raw(std::array<char, N>& out) {
    std::memcpy(out.data(), bytes_.data() + pos_, N);
    pos_ += N;
  }
  template <std::size_t N>
  void raw(std::array<std::uint8_t, N>& out) {
    std::memcpy(out.data(), bytes_.data() + pos_, N);
    pos_ += N;
  }
  // Moves past bytes, such as unused gaps in a record, without reading them.
  void skip(std::size_t count) { pos_ += count; }
  std::size_t position() const { return pos_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

class ByteWriter {
 public:
  explicit ByteWriter(std::size_t reserve = 0) { bytes_.reserve(reserve); }
  void u8(std::uint8_t v) { bytes_.push_back(v); }
  void u16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    // Shifts 0, 8, 16 and 24 emit the low byte first, matching ByteReader::u32.
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  template <std::size_t N>
  void raw(const std::array<char, N>& in) {
    bytes_.insert(bytes_.end(), reinterpret_cast<const std::uint8_t*>(in.data()),
                  reinterpret_cast<const std::uint8_t*>(in.data()) + N);
  }
  template <std::size_t N>
  void raw(const std::array<std::uint8_t, N>& in) {
    bytes_.insert(bytes_.end(), in.begin(), in.end());
  }
  // The bytes of a text as they stand.
  void chars(std::string_view in) {
    bytes_.insert(bytes_.end(), reinterpret_cast<const std::uint8_t*>(in.data()),
                  reinterpret_cast<const std::uint8_t*>(in.data()) + in.size());
  }
  std::size_t size() const { return bytes_.size(); }
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  // Moves the buffer out instead of copying it, so call it once writing is done.
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Text of a fixed NUL-terminated field: the bytes up to the first NUL or the end of the field,
// so a field without terminator never reads past itself.
template <std::size_t N>
std::string fieldText(const std::array<char, N>& field) {
  std::size_t length = 0;
  while (length < N && field[length] != '\0') ++length;
  return std::string(field.data(), length);
}

// Stores text in a fixed field, cut to leave room for the terminator, zero-filled behind it.
template <std::size_t N>
void setFieldText(std::array<char, N>& field, const std::string& text) {
  field.fill('\0');
  // With N = 4, "abcdef" stores "abc" and a NUL; a text of N - 1 bytes or fewer is kept whole, and
  // the fill above zeroes everything behind it.
  std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field.data(), text.data(), length);
}

}  // namespace orv
