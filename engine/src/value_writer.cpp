/*
 * Turns a value into wire bytes in one pass, appending to buffer_. writeValue puts down the type
 * byte, then the payload for the type the variant holds, and calls itself for the elements of
 * lists and maps. Sizes go before contents, so a reader can check them first.
 */
#include "engine/src/value_writer.h"

#include <bit>
#include <cstring>

#include "engine/src/wire_format.h"

namespace orvane::engine {

namespace {

// Small magnitudes of either sign get short varints.
std::uint64_t zigzag(std::int64_t number) {
  // The right shift gives 0 or all ones, which flips the bits of negative numbers: 0, -1, 1, -2
  // become 0, 1, 2, 3.
  return (static_cast<std::uint64_t>(number) << 1) ^ static_cast<std::uint64_t>(number >> 63);
}

}  // namespace

// Writes the low seven bits first and sets the top bit on each byte but the last: 300 becomes AC
// 02. Zero still takes one byte.
void ValueWriter::writeVarint(std::uint64_t number) {
  while (number >= 0x80) {
    writeByte(static_cast<std::uint8_t>(number | 0x80));
    number >>= 7;
  }
  writeByte(static_cast<std::uint8_t>(number));
}

// Lone surrogates in the QString become U+FFFD, so the output is always valid UTF-8.
void ValueWriter::writeText(const QString& text) {
  // Converted first because the length counts UTF-8 bytes, not QString's UTF-16 units.
  const QByteArray utf8 = text.toUtf8();
  writeVarint(static_cast<std::uint64_t>(utf8.size()));
  buffer_.append(utf8);
}

void ValueWriter::writeValue(const EncodableValue& value) {
  using wire::Tag;
  auto tag = [this](Tag t) { writeByte(static_cast<std::uint8_t>(t)); };
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          tag(Tag::null);
        } else if constexpr (std::is_same_v<T, bool>) {
          tag(v ? Tag::trueValue : Tag::falseValue);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          tag(Tag::integer);
          writeVarint(zigzag(v));
        } else if constexpr (std::is_same_v<T, double>) {
          // The bytes are copied in the machine's own order, which matches the wire only on a
          // little-endian one.
          static_assert(std::endian::native == std::endian::little);
          tag(Tag::real);
          char bytes[sizeof(double)];
          std::memcpy(bytes, &v, sizeof bytes);
          buffer_.append(bytes, sizeof bytes);
        } else if constexpr (std::is_same_v<T, QString>) {
          tag(Tag::string);
          writeText(v);
        } else if constexpr (std::is_same_v<T, EncodableList>) {
          tag(Tag::list);
          writeVarint(v.size());
          for (const EncodableValue& element : v)
            writeValue(element);
        } else {
          // A new alternative in the variant stops the build here until it has a branch of its
          // own.
          static_assert(std::is_same_v<T, EncodableMap>);
          tag(Tag::map);
          writeVarint(static_cast<std::uint64_t>(v.size()));
          for (const auto& [key, element] : v) {
            writeText(key);
            writeValue(element);
          }
        }
      },
      value.variant());
}

}  // namespace orvane::engine
