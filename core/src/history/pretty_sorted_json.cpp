#include "core/src/history/pretty_sorted_json.h"

#include "core/src/history/json_number_format.h"
#include "core/src/util/invalid_argument_exception.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace orvane {

namespace {

using Json = nlohmann::json;
using Member = Json::object_t::value_type;

// The escape of a code unit below 0x80 that needs one, or nullptr.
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

bool needsEscape(char16_t c) {
  return c < 0x20 || c == u'"' || c == u'\\';
}

const char kHex[] = "0123456789abcdef";

// The UTF-8 form of encodeJsonString: escapes apply to ASCII bytes only, so multi-byte
// sequences pass through unchanged.
void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!needsEscape(c))
      continue;
    out.append(text, runStart, i - runStart);
    if (const char* escape = shortEscape(c)) {
      out += escape;
    } else {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
    runStart = i + 1;
  }
  out.append(text, runStart);
  out += '"';
}

// nlohmann keeps members in byte order of their UTF-8 keys, which is code point order. UTF-16
// order differs only when a key holds a character of U+E000..U+FFFF (UTF-8 lead byte 0xEE or
// 0xEF) and another one above U+FFFF (lead byte 0xF0..0xF4), at the same place.
bool mayDifferFromUtf16Order(const Json::object_t& object) {
  for (const auto& member : object) {
    for (char c : member.first) {
      if (static_cast<unsigned char>(c) >= 0xEE)
        return true;
    }
  }
  return false;
}

std::vector<const Member*> inUtf16Order(const Json::object_t& object) {
  std::vector<std::pair<QString, const Member*>> keyed;
  keyed.reserve(object.size());
  for (const auto& member : object)
    keyed.emplace_back(QString::fromStdString(member.first), &member);
  // Keys that differ only in malformed UTF-8 decode alike; their byte order breaks the tie.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const Member*> members;
  members.reserve(keyed.size());
  for (const auto& entry : keyed)
    members.push_back(entry.second);
  return members;
}

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void write(const Json& value, int depth) {
    switch (value.type()) {
      case Json::value_t::null:
        out_ += "null";
        return;
      case Json::value_t::boolean:
        out_ += *value.get_ptr<const Json::boolean_t*>() ? "true" : "false";
        return;
      case Json::value_t::number_integer:
        appendJsonNumber(out_, qint64(*value.get_ptr<const Json::number_integer_t*>()));
        return;
      case Json::value_t::number_unsigned:
        appendJsonNumber(out_, quint64(*value.get_ptr<const Json::number_unsigned_t*>()));
        return;
      case Json::value_t::number_float:
        appendJsonNumber(out_, *value.get_ptr<const Json::number_float_t*>());
        return;
      case Json::value_t::string:
        appendJsonString(out_, value.get_ref<const std::string&>());
        return;
      case Json::value_t::array:
        writeList(value.get_ref<const Json::array_t&>(), depth);
        return;
      case Json::value_t::object:
        writeMap(value.get_ref<const Json::object_t&>(), depth);
        return;
      default:
        throw InvalidArgumentException(QStringLiteral("unsupported JSON value: ") +
                                       QString::fromUtf8(value.type_name()));
    }
  }

 private:
  void indent(int depth) { out_.append(std::size_t(2 * depth), ' '); }

  void writeList(const Json::array_t& list, int depth) {
    if (list.empty()) {
      out_ += "[]";
      return;
    }
    out_ += "[\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
      indent(depth + 1);
      write(list[i], depth + 1);
      out_ += i + 1 < list.size() ? ",\n" : "\n";
    }
    indent(depth);
    out_ += ']';
  }

  void writeMember(const Member& member, int depth, bool last) {
    indent(depth + 1);
    appendJsonString(out_, member.first);
    out_ += " : ";
    write(member.second, depth + 1);
    out_ += last ? "\n" : ",\n";
  }

  void writeMap(const Json::object_t& map, int depth) {
    if (map.empty()) {
      out_ += "{}";
      return;
    }
    out_ += "{\n";
    if (mayDifferFromUtf16Order(map)) {
      const auto members = inUtf16Order(map);
      for (std::size_t i = 0; i < members.size(); ++i)
        writeMember(*members[i], depth, i + 1 == members.size());
    } else {
      std::size_t remaining = map.size();
      for (const auto& member : map)
        writeMember(member, depth, --remaining == 0);
    }
    indent(depth);
    out_ += '}';
  }

  std::string& out_;
};

}  // namespace

std::string encodePrettySortedJson(const nlohmann::json& value) {
  std::string out;
  Writer(out).write(value, 0);
  return out;
}

QString encodeJsonString(QStringView text) {
  QString out;
  out.reserve(text.size() + 2);
  out += u'"';
  for (const QChar unit : text) {
    const char16_t c = unit.unicode();
    if (!needsEscape(c)) {
      out += unit;
    } else if (const char* escape = shortEscape(static_cast<unsigned char>(c))) {
      out += QLatin1String(escape);
    } else {
      out += QStringLiteral("\\u00");
      out += QLatin1Char(kHex[c >> 4]);
      out += QLatin1Char(kHex[c & 0xF]);
    }
  }
  out += u'"';
  return out;
}

}  // namespace orvane
