/*
 * Decodes the wire form by recursive descent over one cursor, pos_, that only moves forward.
 * readValueAt takes a type byte, reads the payload through readVarint, readCount and readText, and
 * calls itself for the elements of containers. Sizes are checked against the bytes left before
 * they reserve memory or move the cursor. The first malformed byte throws through fail, so the
 * caller gets no partial value.
 */
#include "engine/src/value_reader.h"

#include <QSet>
#include <cstring>

#include "engine/src/codec_exception.h"
#include "engine/src/utf8_validation.h"
#include "engine/src/wire_format.h"

namespace orvane::engine {

namespace {

[[noreturn]] void fail(const char* reason) {
  throw CodecException(reason);
}

// The low bit carries the sign, so 0, 1, 2, 3 become 0, -1, 1, -2.
std::int64_t unzigzag(std::uint64_t number) {
  return static_cast<std::int64_t>(number >> 1) ^ -static_cast<std::int64_t>(number & 1);
}

// Below this many entries a linear scan for duplicate keys is cheaper than a hash set.
constexpr qsizetype kLinearDuplicateScan = 16;

}  // namespace

std::uint8_t ValueReader::readByte() {
  if (remaining() < 1)
    fail("truncated message");
  return static_cast<std::uint8_t>(bytes_[pos_++]);
}

void ValueReader::expectEnd() const {
  if (!atEnd())
    fail("trailing bytes after the message");
}

// Takes seven bits from each byte, lowest first: AC 02 gives 0x2c + (2 << 7) = 300. The check on
// the tenth byte also refuses a continuation bit there, which ends the loop.
std::uint64_t ValueReader::readVarint() {
  std::uint64_t number = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = readByte();
    // The tenth byte may only carry the top bit of a 64-bit number.
    if (shift == 63 && byte > 1)
      fail("varint overflows 64 bits");
    number |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) {
      // A last byte of zero adds no bits: 80 00 would be a second form of 0. A lone 00 passes
      // because shift is still 0.
      if (byte == 0 && shift > 0)
        fail("varint is not in its shortest form");
      return number;
    }
  }
}

qsizetype ValueReader::readCount(qsizetype minItemBytes) {
  const std::uint64_t count = readVarint();
  // Dividing the bytes left cannot overflow as multiplying a huge count could. With 5 bytes left
  // and 2 per item, at most 2 items pass. The comparison is unsigned, so the cast below only sees
  // counts that fit.
  if (count > static_cast<std::uint64_t>(remaining() / minItemBytes))
    fail("size exceeds the message");
  return static_cast<qsizetype>(count);
}

QString ValueReader::readText() {
  const qsizetype length = readCount(1);
  const char* start = bytes_.data() + pos_;
  if (!isValidUtf8(start, length))
    fail("string is not valid UTF-8");
  pos_ += length;
  return QString::fromUtf8(start, length);
}

EncodableValue ValueReader::readValueAt(int depth) {
  using wire::Tag;
  switch (static_cast<Tag>(readByte())) {
    case Tag::null:
      return {};
    case Tag::falseValue:
      return false;
    case Tag::trueValue:
      return true;
    case Tag::integer:
      return unzigzag(readVarint());
    case Tag::real: {
      if (remaining() < static_cast<qsizetype>(sizeof(double)))
        fail("truncated message");
      double number = 0;
      // Copied because pos_ may not be aligned for a double.
      std::memcpy(&number, bytes_.data() + pos_, sizeof number);
      pos_ += sizeof number;
      return number;
    }
    case Tag::string:
      return readText();
    case Tag::list: {
      // The outermost value has depth 0, so 64 containers may nest and the 65th is refused, which
      // bounds the recursion.
      if (depth >= wire::kMaxNestingDepth)
        fail("nesting too deep");
      const qsizetype count = readCount(1);  // every element takes at least its type byte
      EncodableList list;
      list.reserve(static_cast<size_t>(count));
      for (qsizetype i = 0; i < count; ++i)
        list.push_back(readValueAt(depth + 1));
      return list;
    }
    case Tag::map: {
      if (depth >= wire::kMaxNestingDepth)
        fail("nesting too deep");
      const qsizetype count = readCount(2);  // a key length byte and a type byte at least
      EncodableMap map;
      map.entries_.reserve(static_cast<size_t>(count));
      QSet<QString> seen;
      for (qsizetype i = 0; i < count; ++i) {
        QString key = readText();
        bool duplicate = false;
        // The choice depends on count, not on the entries read so far, so one map keeps to one
        // method throughout and seen stays empty for small maps.
        if (count <= kLinearDuplicateScan) {
          duplicate = map.contains(key);
        } else {
          duplicate = seen.contains(key);
          seen.insert(key);
        }
        if (duplicate)
          fail("duplicate map key");
        map.entries_.emplace_back(std::move(key), readValueAt(depth + 1));
      }
      return map;
    }
  }
  fail("unknown type byte");
}

}  // namespace orvane::engine
