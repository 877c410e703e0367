#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/src/settings/settings_value.h"
#include "core/src/util/orvane_exception.h"

namespace orvane {

// A settings map that has no JSON form (a double that is not finite).
class SettingsEncodeException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override {
    return QStringLiteral("SettingsEncodeException: ") + message();
  }
};

// The file form of "settings.json": one object, members sorted by key, two-space indent, each
// member as `"key": value` on its own line; doubles in their shortest round-trip form, always
// marked as doubles ("1.0"); no trailing newline; "{}" when empty.
QString encodeSettingsJson(const SettingsMap& values);

// The members of a JSON object whose values are texts, booleans, integers or doubles; other
// members (null, lists, objects, and numbers beyond the range of a double such as 1e999) are
// dropped. Nothing when the document is valid JSON but not an object. Throws std::exception
// (with the parser's message) for invalid JSON or UTF-8.
std::optional<SettingsMap> decodeSettingsJson(const QByteArray& utf8);

// The shortest decimal text that reads back as `value` and shows it is a double: "1.0", "0.1",
// "1e+21", "1.5e-7". `value` must be finite.
QString formatSettingsDouble(double value);

}  // namespace orvane
