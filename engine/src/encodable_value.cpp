/*
 * Implements a map over a vector of entries, searched from the front by key. Insertion goes
 * through find(), which keeps keys unique and their order stable.
 */
#include "engine/src/encodable_value.h"

#include <algorithm>

namespace orvane::engine {

EncodableMap::EncodableMap(std::initializer_list<Entry> entries) {
  // Going through insert() lets a repeated key keep its first place and take its last value: a=1,
  // b=2, a=3 gives a=3, b=2.
  for (const Entry& entry : entries)
    insert(entry.first, entry.second);
}

const EncodableValue* EncodableMap::find(const QString& key) const {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&key](const Entry& entry) { return entry.first == key; });
  return it == entries_.end() ? nullptr : &it->second;
}

EncodableValue* EncodableMap::find(const QString& key) {
  // Casting const away is sound because this overload runs only on a non-const map.
  return const_cast<EncodableValue*>(std::as_const(*this).find(key));
}

EncodableValue EncodableMap::value(const QString& key) const {
  const EncodableValue* found = find(key);
  return found == nullptr ? EncodableValue() : *found;
}

void EncodableMap::insert(const QString& key, EncodableValue value) {
  if (EncodableValue* existing = find(key)) {
    *existing = std::move(value);
    return;
  }
  entries_.emplace_back(key, std::move(value));
}

bool EncodableMap::remove(const QString& key) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&key](const Entry& entry) { return entry.first == key; });
  if (it == entries_.end())
    return false;
  // Later entries shift down in order, so pointers find() returned to them no longer hold.
  entries_.erase(it);
  return true;
}

bool EncodableMap::operator==(const EncodableMap& other) const {
  return entries_ == other.entries_;
}

}  // namespace orvane::engine
