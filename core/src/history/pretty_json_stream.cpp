/*
 * Appends JSON text to a string while tracking the open lists and objects on a stack of levels.
 * Value methods first call beginValue, which places the comma and indent inside a list; inside an
 * object, key has already done that. Each level remembers whether it is still empty, which decides
 * both the comma before a member and whether the closing bracket gets its own line. The escaping
 * helpers are shared by the UTF-8 and UTF-16 paths, so both escape the same characters.
 */
#include "core/src/history/pretty_json_stream.h"

#include "core/src/history/json_number_format.h"
#include "core/src/history/pretty_sorted_json.h"

namespace orvane {

namespace {

const char kHex[] = "0123456789abcdef";

// The escape of an ASCII code unit that needs one, or nullptr for one written as it is.
const char* shortEscape(unsigned char c) {
  switch (c) {
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    default:
      return nullptr;
  }
}

bool needsEscape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\';
}

void appendEscape(std::string& out, unsigned char c) {
  if (const char* escape = shortEscape(c)) {
    out += escape;
  } else {
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  }
}

bool isHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  // Unescaped stretches are appended whole. For a"b the loop appends a, then the escape, and the
  // final append adds b.
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!needsEscape(c))
      continue;  // multi-byte sequences never hold ASCII bytes: they pass through
    out.append(text, runStart, i - runStart);
    appendEscape(out, c);
    runStart = i + 1;
  }
  out.append(text, runStart);
  out += '"';
}

QString encodeJsonString(QStringView text) {
  QString out;
  out.reserve(text.size() + 2);
  out += u'"';
  for (const QChar unit : text) {
    const char16_t c = unit.unicode();
    // The range test must come before the narrowing cast: U+010A cut to one byte is 0x0A and would
    // be taken for a line break.
    if (c < 0x80 && needsEscape(static_cast<unsigned char>(c))) {
      std::string escape;
      appendEscape(escape, static_cast<unsigned char>(c));
      out += QLatin1String(escape.data(), qsizetype(escape.size()));
    } else {
      out += unit;
    }
  }
  out += u'"';
  return out;
}

void PrettyJsonStream::newLine() {
  out_ += '\n';
  // The indent follows the number of levels open at this moment, so callers must push or pop
  // before or after this call with care.
  out_.append(2 * levels_.size(), ' ');
}

void PrettyJsonStream::beginValue() {
  if (levels_.empty() || levels_.back().object)
    return;  // the document itself, or a member whose key is written
  if (!levels_.back().empty)
    out_ += ',';
  levels_.back().empty = false;
  newLine();
}

void PrettyJsonStream::open(char bracket, bool object) {
  // Must run before the push: the comma and indent belong to the parent level, not to the one
  // being opened.
  beginValue();
  out_ += bracket;
  levels_.push_back(Level{object, true});
}

void PrettyJsonStream::end() {
  // Needs an open level. It is popped before newLine so that the closing bracket lines up with the
  // parent's indent.
  const Level level = levels_.back();
  levels_.pop_back();
  if (!level.empty)
    newLine();
  out_ += level.object ? '}' : ']';
}

void PrettyJsonStream::key(std::string_view utf8) {
  Level& level = levels_.back();
  if (!level.empty)
    out_ += ',';
  level.empty = false;
  newLine();
  appendJsonString(out_, utf8);
  out_ += " : ";
}

void PrettyJsonStream::text(QStringView text) {
  beginValue();
  std::string& out = out_;
  out += '"';
  const char16_t* units = text.utf16();
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = units[i];
    if (c < 0x80) {
      if (needsEscape(static_cast<unsigned char>(c)))
        appendEscape(out, static_cast<unsigned char>(c));
      else
        out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes, 5 and 6 bits: U+00E9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (isHighSurrogate(c) && i + 1 < size && isLowSurrogate(units[i + 1])) {
      // Each half carries 10 bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // U+1F600, written as F0 9F 98 80.
      const char32_t point = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      out += static_cast<char>(0xF0 | (point >> 18));
      out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (point & 0x3F));
      // The low half is already written; without this step it would be seen again as unpaired.
      ++i;
    } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
      out += '?';  // unpaired: what QString::toUtf8 writes
    } else {
      // Three bytes, 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out += '"';
}

void PrettyJsonStream::text(std::string_view utf8) {
  beginValue();
  appendJsonString(out_, utf8);
}

void PrettyJsonStream::integer(qint64 number) {
  beginValue();
  appendJsonNumber(out_, number);
}

void PrettyJsonStream::unsignedInteger(quint64 number) {
  beginValue();
  appendJsonNumber(out_, number);
}

void PrettyJsonStream::real(double number) {
  beginValue();
  appendJsonNumber(out_, number);
}

void PrettyJsonStream::boolean(bool value) {
  beginValue();
  out_ += value ? "true" : "false";
}

void PrettyJsonStream::null() {
  beginValue();
  out_ += "null";
}

}  // namespace orvane
