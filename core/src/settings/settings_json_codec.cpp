#include "core/src/settings/settings_json_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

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

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The end of the JSON number that begins at `at` (its grammar exactly), or `at` when none does.
qsizetype numberEnd(const QByteArray& text, qsizetype at) {
  const qsizetype n = text.size();
  qsizetype i = at;
  if (i < n && text[i] == '-')
    ++i;
  if (i < n && text[i] == '0') {
    ++i;
  } else if (i < n && isDigit(text[i])) {
    while (i < n && isDigit(text[i]))
      ++i;
  } else {
    return at;
  }
  if (i < n && text[i] == '.') {
    if (i + 1 >= n || !isDigit(text[i + 1]))
      return at;
    for (i += 1; i < n && isDigit(text[i]);)
      ++i;
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    qsizetype j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-'))
      ++j;
    if (j >= n || !isDigit(text[j]))
      return at;
    for (i = j; i < n && isDigit(text[i]);)
      ++i;
  }
  // "1.5.3" or "01" is no number: the parser refuses it as it stands.
  if (i < n && std::strchr("0123456789.eE+-", text[i]) != nullptr)
    return at;
  return i;
}

// Whether a number in JSON form lies beyond the range of a double (1e999, -1e999, an integer
// of 400 digits); one too small for a double reads as 0 and is kept.
bool overflowsDouble(std::string_view number) {
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc::result_out_of_range)
    return false;
  // Out of range either way: the decimal exponent of the first significant digit decides.
  std::size_t i = number.front() == '-' ? 1 : 0;
  qint64 position = -1;  // of the first significant digit, relative to the units digit
  qint64 integerDigits = 0;
  bool seen = false;
  for (; i < number.size() && isDigit(number[i]); ++i) {
    seen = seen || number[i] != '0';
    if (seen)
      ++integerDigits;
  }
  if (integerDigits > 0) {
    position = integerDigits - 1;
  } else if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && number[i] == '0'; ++i)
      --position;
  }
  const std::size_t e = number.find_first_of("eE");
  qint64 exponent = 0;
  if (e != std::string_view::npos) {
    std::size_t j = e + 1;
    const bool negative = number[j] == '-';
    if (number[j] == '+' || number[j] == '-')
      ++j;
    for (; j < number.size() && exponent < 1'000'000'000; ++j)
      exponent = exponent * 10 + (number[j] - '0');
    if (negative)
      exponent = -exponent;
  }
  return position + exponent > 0;
}

// The parser refuses a number beyond the range of a double, and with it the whole document.
// Each such number becomes null, which the decoder drops like any member it does not keep;
// strings and everything else stay as they are, so a document that is not JSON stays so.
QByteArray withOverflowingNumbersAsNull(const QByteArray& text) {
  QByteArray out;
  const qsizetype n = text.size();
  qsizetype copied = 0;
  for (qsizetype i = 0; i < n;) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i) {
        if (text[i] == '\\')
          ++i;
      }
      ++i;
      continue;
    }
    if (c != '-' && !isDigit(c)) {
      ++i;
      continue;
    }
    const qsizetype end = numberEnd(text, i);
    if (end == i) {
      ++i;
      continue;
    }
    if (overflowsDouble(std::string_view(text.constData() + i, std::size_t(end - i)))) {
      out.append(text.constData() + copied, i - copied);
      out.append("null");
      copied = end;
    }
    i = end;
  }
  if (copied == 0)
    return text;
  out.append(text.constData() + copied, n - copied);
  return out;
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
  const QByteArray text = withOverflowingNumbersAsNull(utf8);
  const nlohmann::json document = nlohmann::json::parse(text.begin(), text.end());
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
