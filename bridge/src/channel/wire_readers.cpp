/*
 * Converts loosely typed channel values to plain Qt and C++ types. Readers that take a key look it
 * up through one helper that treats null as missing, then test the stored type and convert or fall
 * back. Text conversion is shared by the string readers and integer conversion by the integer
 * readers, so a change to either shared rule reaches the shape readers built on them.
 */
#include "bridge/src/channel/wire_readers.h"

#include <QLocale>

#include "core/src/util/checked_integer.h"

namespace orvane::wire {

namespace {

// The value under key, or nullptr when it is missing or null.
const engine::EncodableValue* entry(const engine::EncodableMap& map, const QString& key) {
  const engine::EncodableValue* value = map.find(key);
  return value == nullptr || value->isNull() ? nullptr : value;
}

}  // namespace

engine::EncodableMap asMap(const engine::EncodableValue& value) {
  if (const auto* map = value.getIf<engine::EncodableMap>())
    return *map;
  return {};
}

std::optional<engine::EncodableMap> asNullableMap(const engine::EncodableValue& value) {
  if (const auto* map = value.getIf<engine::EncodableMap>())
    return *map;
  return std::nullopt;
}

// Recurses into lists and maps without quoting strings, so the result is for reading and cannot be
// parsed back. A list of 1, null and the string a gives [1, null, a].
QString textForm(const engine::EncodableValue& value) {
  if (value.isNull())
    return QStringLiteral("null");
  if (const auto* flag = value.getIf<bool>())
    return *flag ? QStringLiteral("true") : QStringLiteral("false");
  if (const auto* number = value.getIf<std::int64_t>())
    return QString::number(*number);
  if (const auto* real = value.getIf<double>())
    return QString::number(*real, 'g', QLocale::FloatingPointShortest);
  if (const auto* text = value.getIf<QString>())
    return *text;
  if (const auto* list = value.getIf<engine::EncodableList>()) {
    QStringList items;
    for (const engine::EncodableValue& item : *list)
      items << textForm(item);
    return u'[' + items.join(QStringLiteral(", ")) + u']';
  }
  QStringList entries;
  // Reached when no earlier test matched, so the value is read as a map here.
  for (const auto& [key, item] : value.toMap())
    entries << key + QStringLiteral(": ") + textForm(item);
  return u'{' + entries.join(QStringLiteral(", ")) + u'}';
}

// Numbers and strings follow different rules: the integer 1 is true, but the string "1" is false.
// Text is not trimmed, so " true" is false too.
bool readBool(const engine::EncodableMap& map, const QString& key) {
  const engine::EncodableValue* value = entry(map, key);
  if (value == nullptr)
    return false;
  if (const auto* flag = value->getIf<bool>())
    return *flag;
  if (const auto* number = value->getIf<std::int64_t>())
    return *number != 0;
  if (const auto* real = value->getIf<double>())
    return *real != 0;
  if (const auto* text = value->getIf<QString>())
    return text->toLower() == u"true";
  return false;
}

// The fallback covers only a missing or null entry. An empty string that is present is returned as
// it is.
QString readString(const engine::EncodableMap& map, const QString& key, const QString& fallback) {
  const engine::EncodableValue* value = entry(map, key);
  return value == nullptr ? fallback : textForm(*value);
}

std::optional<QString> readNullableString(const engine::EncodableMap& map, const QString& key) {
  const engine::EncodableValue* value = entry(map, key);
  if (value == nullptr)
    return std::nullopt;
  QString text = textForm(*value);
  // Here an empty string counts as absent, unlike in readString. An empty list does not, because
  // its text form is "[]".
  if (text.isEmpty())
    return std::nullopt;
  return text;
}

// A double and its text differ: 12.5 as a double gives 12, but the string "12.5" does not parse as
// an integer and gives none. A bool gives none.
std::optional<qint64> integerOf(const engine::EncodableValue& value) {
  if (const auto* number = value.getIf<std::int64_t>())
    return *number;
  if (const auto* real = value.getIf<double>())
    return truncatedToInt64(*real);
  if (const auto* text = value.getIf<QString>()) {
    bool ok = false;
    const qlonglong parsed = text->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
  }
  return std::nullopt;
}

qint64 readInt(const engine::EncodableMap& map, const QString& key) {
  return readNullableInt(map, key).value_or(0);
}

std::optional<qint64> readNullableInt(const engine::EncodableMap& map, const QString& key) {
  const engine::EncodableValue* value = entry(map, key);
  return value == nullptr ? std::nullopt : integerOf(*value);
}

std::optional<double> readNullableDouble(const engine::EncodableMap& map, const QString& key) {
  const engine::EncodableValue* value = entry(map, key);
  if (value == nullptr)
    return std::nullopt;
  if (const auto* real = value->getIf<double>())
    return *real;
  // Integers beyond 2 to the power 53 may be rounded, as a double cannot hold each of them
  // exactly.
  if (const auto* number = value->getIf<std::int64_t>())
    return static_cast<double>(*number);
  if (const auto* text = value->getIf<QString>()) {
    // Built once and kept. The C locale fixes the point as decimal sign whatever the user's
    // locale, and rejecting group separators makes "1,234" fail instead of reading as 1234.
    static const QLocale decimal = [] {
      QLocale c = QLocale::c();
      c.setNumberOptions(QLocale::RejectGroupSeparator);
      return c;
    }();
    bool ok = false;
    const double parsed = decimal.toDouble(text->trimmed(), &ok);
    return ok ? std::optional<double>(parsed) : std::nullopt;
  }
  return std::nullopt;
}

QStringList readStringList(const engine::EncodableMap& map, const QString& key) {
  QStringList strings;
  const engine::EncodableValue* value = entry(map, key);
  if (const auto* list = value == nullptr ? nullptr : value->getIf<engine::EncodableList>()) {
    for (const engine::EncodableValue& item : *list) {
      // Nulls are left out, so positions can shift: "a", null, 3 gives "a" and "3".
      if (!item.isNull())
        strings << textForm(item);
    }
  }
  return strings;
}

QList<engine::EncodableMap> readMapList(const engine::EncodableMap& map, const QString& key) {
  QList<engine::EncodableMap> maps;
  const engine::EncodableValue* value = entry(map, key);
  if (const auto* list = value == nullptr ? nullptr : value->getIf<engine::EncodableList>()) {
    for (const engine::EncodableValue& item : *list) {
      // Only real maps are kept; other elements are dropped without a placeholder.
      if (const auto* element = item.getIf<engine::EncodableMap>())
        maps << *element;
    }
  }
  return maps;
}

}  // namespace orvane::wire
