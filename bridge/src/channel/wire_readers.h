#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

#include "engine/src/encodable_value.h"

// The total readers of values from the native side. None throws: a missing or ill-typed value
// gives the reader's default. A null value counts as missing everywhere. Maps from the codec
// have string keys only.
namespace orvane::wire {

// The map, or an empty map for anything else.
engine::EncodableMap asMap(const engine::EncodableValue& value);
// None when the value is not a map.
std::optional<engine::EncodableMap> asNullableMap(const engine::EncodableValue& value);

// A value's ordinary text: an integer in decimal digits, a bool "true" or "false", a double in
// its shortest form, lists and maps element by element.
QString textForm(const engine::EncodableValue& value);

// A bool as is; a number is true when not 0; a string when its lower-case form is "true";
// anything else false.
bool readBool(const engine::EncodableMap& map, const QString& key);
// A string as is; a missing entry gives the fallback; any other value its text form.
QString readString(const engine::EncodableMap& map, const QString& key,
                   const QString& fallback = {});
// A non-empty string as is; any other present value its text form; absent when that is empty.
std::optional<QString> readNullableString(const engine::EncodableMap& map, const QString& key);
// An integer as is; a double truncated toward zero (0 when not finite or out of range); a
// string trimmed and parsed as a decimal integer (0 when it does not parse); else 0.
qint64 readInt(const engine::EncodableMap& map, const QString& key);
// As readInt, but absent wherever readInt falls back to 0.
std::optional<qint64> readNullableInt(const engine::EncodableMap& map, const QString& key);
// A double as is; an integer converted; a string trimmed and parsed as a decimal number.
std::optional<double> readNullableDouble(const engine::EncodableMap& map, const QString& key);
// The text form of every present element of a list; empty for anything else.
QStringList readStringList(const engine::EncodableMap& map, const QString& key);
// The map elements of a list; empty for anything else.
QList<engine::EncodableMap> readMapList(const engine::EncodableMap& map, const QString& key);

// The same integer rules for a value that is not in a map (an answer, an error's details).
std::optional<qint64> integerOf(const engine::EncodableValue& value);

}  // namespace orvane::wire
