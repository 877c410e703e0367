#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace orvane {

// One entry of an enumeration's wire-name table.
template <typename E>
struct WireName {
  E value;
  std::string_view name;
};

// Specialise for each enumeration that crosses a wire or a file, next to its declaration:
//   template <> struct WireNames<RecordingMode> {
//     static constexpr std::string_view type = "RecordingMode";
//     static constexpr std::array table{WireName<RecordingMode>{RecordingMode::singleSpeaker,
//                                       "singleSpeaker"}, ...};
//   };
// The table lists every value once, in declaration order (checked at compile time), so the
// position of a value in the table is its position in the enumeration.
template <typename E>
struct WireNames;

template <typename E>
concept WireEnum = std::is_enum_v<E> && requires {
  WireNames<E>::type;
  WireNames<E>::table;
};

namespace detail {
template <typename E>
consteval bool wireTableIsComplete() {
  const auto& table = WireNames<E>::table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (static_cast<std::size_t>(table[i].value) != i || table[i].name.empty())
      return false;
  }
  return true;
}
}  // namespace detail

// Every value of the enumeration, in declaration order.
template <WireEnum E>
constexpr auto wireValues() {
  static_assert(detail::wireTableIsComplete<E>(),
                "wire table must list every value once, in declaration order");
  constexpr auto& table = WireNames<E>::table;
  std::array<E, table.size()> values{};
  for (std::size_t i = 0; i < table.size(); ++i)
    values[i] = table[i].value;
  return values;
}

// The value's stable wire name; empty for a value outside the enumeration.
template <WireEnum E>
QString toWireName(E value) {
  static_assert(detail::wireTableIsComplete<E>(),
                "wire table must list every value once, in declaration order");
  const auto& table = WireNames<E>::table;
  const auto index = static_cast<std::size_t>(value);
  if (index >= table.size())
    return {};
  const std::string_view name = table[index].name;
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The value whose wire name equals `name` exactly (case-sensitive), else nothing.
template <WireEnum E>
std::optional<E> fromWireName(QStringView name) {
  static_assert(detail::wireTableIsComplete<E>(),
                "wire table must list every value once, in declaration order");
  for (const auto& entry : WireNames<E>::table) {
    if (name == QLatin1String(entry.name.data(), static_cast<qsizetype>(entry.name.size())))
      return entry.value;
  }
  return std::nullopt;
}

// The text form used in logs and exception texts: the type name, a point and the value's name
// ("RecordingMode.singleSpeaker").
template <WireEnum E>
QString toText(E value) {
  const std::string_view type = WireNames<E>::type;
  return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())) + u'.' +
         toWireName(value);
}

}  // namespace orvane
