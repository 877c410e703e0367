#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "engine/src/encodable_value.h"

namespace orvane::platform {

// The lenient reader over one call's argument map. No reader fails: a value that cannot be
// read as asked gives absent, an empty list or false, and the caller decides whether that is
// a refusal. A key whose value is null reads like an absent key everywhere.
class OrvaneArgs {
 public:
  OrvaneArgs() = default;
  explicit OrvaneArgs(engine::EncodableMap map) : map_(std::move(map)) {}

  // The call's arguments when they are a map; an empty map for anything else (none, null, a
  // list, a scalar).
  static OrvaneArgs fromArguments(const engine::EncodableValue& arguments);

  const engine::EncodableMap& map() const { return map_; }
  // The raw value under key; nullptr when the key is absent or null.
  const engine::EncodableValue* value(const QString& key) const;

  bool has(const QString& key) const { return value(key) != nullptr; }
  // A string as is, untrimmed; the empty string is a value. Numbers are not turned into text.
  std::optional<QString> string(const QString& key) const;
  // string(), absent when it is blank after trimming white space and line breaks; otherwise
  // the untrimmed string.
  std::optional<QString> requiredString(const QString& key) const;
  // A bool as is; a number is true when not zero; a string through parseBool.
  std::optional<bool> boolValue(const QString& key) const;
  // A number truncated toward zero (a bool gives 1 or 0), absent when it is not finite or
  // outside the 64-bit range; a string of an optional sign and decimal digits that fits.
  std::optional<qint64> intValue(const QString& key) const;
  // A number or a bool as a double; a string that is exactly one floating-point literal
  // (decimal or hexadecimal, or a word for infinity or NaN; no blanks around it).
  std::optional<double> doubleValue(const QString& key) const;
  // The string items of a list, in order; other items are skipped.
  QStringList stringList(const QString& key) const;
  // The list when every item is a string; absent when one is not or the value is no list.
  // A missing key or null gives the empty list.
  std::optional<QStringList> stringListStrict(const QString& key) const;
  // The map items of a list, in order; other items are skipped.
  QList<engine::EncodableMap> mapList(const QString& key) const;
  // The map when every value is a string; absent otherwise.
  std::optional<QMap<QString, QString>> stringMap(const QString& key) const;

  // Spaces and tabs trimmed (not line breaks), lower-cased: "1", "true", "yes", "y" are true;
  // "0", "false", "no", "n" are false; anything else is absent.
  static std::optional<bool> parseBool(const std::optional<QString>& text);
  // The number a string spells, by the rules of intValue and doubleValue.
  static std::optional<qint64> parseInteger(const QString& text);
  static std::optional<double> parseDouble(const QString& text);

 private:
  engine::EncodableMap map_;
};

}  // namespace orvane::platform
