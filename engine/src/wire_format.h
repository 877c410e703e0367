#pragma once

#include <cstdint>

// The tagged binary form of the standard codec. Every value is one type byte and its payload:
//   null, false, true   no payload
//   int                 zigzag varint (1 to 10 bytes)
//   double              8 bytes, IEEE 754, little-endian
//   string              varint byte length, then UTF-8
//   list                varint element count, then the elements
//   map                 varint entry count, then per entry a key (varint byte length, UTF-8;
//                       no type byte) and a value
// Varints are unsigned LEB128 in their shortest form, so each value has exactly one encoding.
namespace orvane::engine::wire {

enum class Tag : std::uint8_t {
  null = 0,
  falseValue = 1,
  trueValue = 2,
  integer = 3,
  real = 4,
  string = 5,
  list = 6,
  map = 7,
};

// Containers nested deeper than this are refused by the decoder.
inline constexpr int kMaxNestingDepth = 64;

// Envelope bytes of the method codec.
inline constexpr std::uint8_t kSuccessEnvelope = 0;
inline constexpr std::uint8_t kErrorEnvelope = 1;

}  // namespace orvane::engine::wire
