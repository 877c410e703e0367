#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <variant>

namespace orvane {

// A stored preference: a boolean, an integer (from a file written elsewhere), a double or a
// text. Integers and doubles stay apart so that a file reads back as it was written.
using SettingsValue = std::variant<bool, qint64, double, QString>;

// Keys in ascending UTF-16 code-unit order, the order of the file form.
using SettingsMap = std::map<QString, SettingsValue>;

}  // namespace orvane
