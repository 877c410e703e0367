#include "core/src/history/pretty_sorted_json.h"

#include "core/src/history/pretty_json_stream.h"
#include "core/src/util/invalid_argument_exception.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace orvane {

namespace {

using Json = nlohmann::json;
using Member = Json::object_t::value_type;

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

void write(PrettyJsonStream& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      out.null();
      return;
    case Json::value_t::boolean:
      out.boolean(*value.get_ptr<const Json::boolean_t*>());
      return;
    case Json::value_t::number_integer:
      out.integer(qint64(*value.get_ptr<const Json::number_integer_t*>()));
      return;
    case Json::value_t::number_unsigned:
      out.unsignedInteger(quint64(*value.get_ptr<const Json::number_unsigned_t*>()));
      return;
    case Json::value_t::number_float:
      out.real(*value.get_ptr<const Json::number_float_t*>());
      return;
    case Json::value_t::string:
      out.text(std::string_view(value.get_ref<const std::string&>()));
      return;
    case Json::value_t::array:
      out.beginList();
      for (const Json& element : value.get_ref<const Json::array_t&>())
        write(out, element);
      out.end();
      return;
    case Json::value_t::object: {
      const auto& map = value.get_ref<const Json::object_t&>();
      out.beginObject();
      if (mayDifferFromUtf16Order(map)) {
        for (const Member* member : inUtf16Order(map)) {
          out.key(member->first);
          write(out, member->second);
        }
      } else {
        for (const Member& member : map) {
          out.key(member.first);
          write(out, member.second);
        }
      }
      out.end();
      return;
    }
    default:
      throw InvalidArgumentException(QStringLiteral("unsupported JSON value: ") +
                                     QString::fromUtf8(value.type_name()));
  }
}

}  // namespace

std::string encodePrettySortedJson(const nlohmann::json& value) {
  std::string out;
  PrettyJsonStream stream(out);
  write(stream, value);
  return out;
}

}  // namespace orvane
