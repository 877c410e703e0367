#include "core/src/settings/settings_json_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace orvane {

namespace {

void appendQuoted(QString& out, const QString& text) {
  out.append(QLatin1Char('"'));
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '"':
        out.append(QStringLiteral("\\\""));
        break;
      case '\\':
        out.append(QStringLiteral("\\\\"));
        break;
      case '\b':
        out.append(QStringLiteral("\\b"));
        break;
      case '\f':
        out.append(QStringLiteral("\\f"));
        break;
      case '\n':
        out.append(QStringLiteral("\\n"));
        break;
      case '\r':
        out.append(QStringLiteral("\\r"));
        break;
      case '\t':
        out.append(QStringLiteral("\\t"));
        break;
      default:
        if (c.unicode() < 0x20)
          out.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
        else
          out.append(c);
    }
  }
  out.append(QLatin1Char('"'));
}

void appendValue(QString& out, const QString& key, const SettingsValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) {
    out.append(*flag ? QStringLiteral("true") : QStringLiteral("false"));
  } else if (const qint64* integer = std::get_if<qint64>(&value)) {
    out.append(QString::number(*integer));
  } else if (const double* number = std::get_if<double>(&value)) {
    if (!std::isfinite(*number))
      throw SettingsEncodeException(QStringLiteral("value of ") + key +
                                    QStringLiteral(" is not a finite number"));
    out.append(formatSettingsDouble(*number));
  } else {
    appendQuoted(out, std::get<QString>(value));
  }
}

}  // namespace

QString formatSettingsDouble(double value) {
  if (value == 0)
    return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
  // to_chars gives the shortest round-trip digits; lay them out the way JSON writers of
  // scripting languages do: plain decimals for 1e-7 <= |x| < 1e21, exponent form otherwise.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific);
  const std::string scientific(buffer, result.ptr);
  const auto e = scientific.find('e');
  std::string digits = scientific.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  const int k = int(digits.size());
  const int n = exponent + 1;  // position of the decimal point after the first n digits

  std::string text = value < 0 ? "-" : "";
  if (k <= n && n <= 21) {
    text += digits + std::string(std::size_t(n - k), '0') + ".0";
  } else if (0 < n && n <= 21) {
    text += digits.substr(0, std::size_t(n)) + "." + digits.substr(std::size_t(n));
  } else if (-6 < n && n <= 0) {
    text += "0." + std::string(std::size_t(-n), '0') + digits;
  } else {
    text += digits.substr(0, 1);
    if (k > 1)
      text += "." + digits.substr(1);
    text += (n - 1 < 0 ? "e-" : "e+") + std::to_string(std::abs(n - 1));
  }
  return QString::fromStdString(text);
}

QString encodeSettingsJson(const SettingsMap& values) {
  if (values.empty())
    return QStringLiteral("{}");
  QString out = QStringLiteral("{\n");
  bool first = true;
  for (const auto& [key, value] : values) {
    if (!first)
      out.append(QStringLiteral(",\n"));
    first = false;
    out.append(QStringLiteral("  "));
    appendQuoted(out, key);
    out.append(QStringLiteral(": "));
    appendValue(out, key, value);
  }
  out.append(QStringLiteral("\n}"));
  return out;
}

std::optional<SettingsMap> decodeSettingsJson(const QByteArray& utf8) {
  const nlohmann::json document = nlohmann::json::parse(utf8.begin(), utf8.end());
  if (!document.is_object())
    return std::nullopt;
  SettingsMap values;
  for (const auto& [name, member] : document.items()) {
    const QString key = QString::fromStdString(name);
    if (member.is_boolean()) {
      values[key] = member.get<bool>();
    } else if (member.is_number_unsigned()) {
      // Beyond the signed range an integer can only be kept as a number, not exactly.
      const auto number = member.get<std::uint64_t>();
      if (number <= std::uint64_t(std::numeric_limits<qint64>::max()))
        values[key] = qint64(number);
      else
        values[key] = double(number);
    } else if (member.is_number_integer()) {
      values[key] = qint64(member.get<std::int64_t>());
    } else if (member.is_number_float()) {
      values[key] = member.get<double>();
    } else if (member.is_string()) {
      values[key] = QString::fromStdString(member.get<std::string>());
    }
  }
  return values;
}

}  // namespace orvane
