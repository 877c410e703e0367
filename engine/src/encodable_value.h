#pragma once

#include <QString>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include "engine/src/engine_export.h"

namespace orvane::engine {

class EncodableValue;

// A list of values, in order.
using EncodableList = std::vector<EncodableValue>;

// A map with string keys that keeps the order in which keys were first inserted; the wire
// form carries that order, and equality compares it too. Lookups are linear: channel maps
// are small.
class ORVANE_ENGINE_EXPORT EncodableMap {
 public:
  using Entry = std::pair<QString, EncodableValue>;
  using const_iterator = std::vector<Entry>::const_iterator;

  EncodableMap() = default;
  EncodableMap(std::initializer_list<Entry> entries);

  qsizetype size() const;
  bool isEmpty() const;
  bool contains(const QString& key) const { return find(key) != nullptr; }
  // The value under key, or nullptr when the key is absent.
  const EncodableValue* find(const QString& key) const;
  EncodableValue* find(const QString& key);
  // The value under key, or a null value when the key is absent.
  EncodableValue value(const QString& key) const;
  // Replaces the value of an existing key in place; a new key goes to the end.
  void insert(const QString& key, EncodableValue value);
  bool remove(const QString& key);

  const_iterator begin() const;
  const_iterator end() const;
  const std::vector<Entry>& entries() const { return entries_; }

  bool operator==(const EncodableMap& other) const;

 private:
  friend class ValueReader;  // appends entries it has already checked for duplicates
  std::vector<Entry> entries_;
};

using EncodableVariant =
    std::variant<std::monostate, bool, std::int64_t, double, QString, EncodableList, EncodableMap>;

// One value of the standard message codec: null, bool, 64-bit integer, double, string
// (UTF-8 on the wire), list or string-keyed map. Nothing else can be put into a message.
class ORVANE_ENGINE_EXPORT EncodableValue : public EncodableVariant {
 public:
  using EncodableVariant::EncodableVariant;
  EncodableValue() = default;
  // Without these, a string literal would become a bool and integer widths would be ambiguous.
  EncodableValue(const char* text) : EncodableVariant(QString::fromUtf8(text)) {}
  EncodableValue(int number) : EncodableVariant(std::int64_t{number}) {}
  EncodableValue(long long number) : EncodableVariant(static_cast<std::int64_t>(number)) {}
  EncodableValue(unsigned number) : EncodableVariant(std::int64_t{number}) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(*this); }
  bool isBool() const { return std::holds_alternative<bool>(*this); }
  bool isInt() const { return std::holds_alternative<std::int64_t>(*this); }
  bool isDouble() const { return std::holds_alternative<double>(*this); }
  bool isString() const { return std::holds_alternative<QString>(*this); }
  bool isList() const { return std::holds_alternative<EncodableList>(*this); }
  bool isMap() const { return std::holds_alternative<EncodableMap>(*this); }

  // Typed access; std::bad_variant_access when the value holds another kind.
  bool toBool() const { return std::get<bool>(*this); }
  std::int64_t toInt() const { return std::get<std::int64_t>(*this); }
  double toDouble() const { return std::get<double>(*this); }
  const QString& toString() const { return std::get<QString>(*this); }
  const EncodableList& toList() const { return std::get<EncodableList>(*this); }
  const EncodableMap& toMap() const { return std::get<EncodableMap>(*this); }

  // Pointer to the alternative T, or nullptr when the value holds another kind.
  template <typename T>
  const T* getIf() const {
    return std::get_if<T>(static_cast<const EncodableVariant*>(this));
  }

  const EncodableVariant& variant() const { return *this; }

  bool operator==(const EncodableValue& other) const {
    return static_cast<const EncodableVariant&>(*this) ==
           static_cast<const EncodableVariant&>(other);
  }
  // Values have no order; this also keeps QMetaType from asking the variant for one.
  bool operator<(const EncodableValue&) const = delete;
};

// Defined here, where EncodableValue is complete.
inline qsizetype EncodableMap::size() const {
  return static_cast<qsizetype>(entries_.size());
}
inline bool EncodableMap::isEmpty() const {
  return entries_.empty();
}
inline EncodableMap::const_iterator EncodableMap::begin() const {
  return entries_.begin();
}
inline EncodableMap::const_iterator EncodableMap::end() const {
  return entries_.end();
}

}  // namespace orvane::engine
