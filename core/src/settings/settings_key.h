#pragma once

#include <QString>
#include <optional>
#include <type_traits>

#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_area.h"

namespace orvane {

// A typed preference: its key name, area, default and description. Only the two subclasses
// below exist; other keys are read by name, each reader applying its own default.
template <typename T>
class SettingsKey {
  static_assert(std::is_same_v<T, bool> || std::is_same_v<T, QString>);

 public:
  const QString& key() const { return key_; }
  SettingsArea area() const { return area_; }
  const std::optional<T>& defaultValue() const { return defaultValue_; }
  const QString& description() const { return description_; }

  // "SettingsKey(<key>)"
  QString toString() const { return QStringLiteral("SettingsKey(") + key_ + QLatin1Char(')'); }

  // The stored value when it has this key's type; no default applied.
  std::optional<T> read(const SettingsStore& store) const {
    if constexpr (std::is_same_v<T, bool>)
      return store.getBool(key_);
    else
      return store.getString(key_);
  }

  // Stores the value under the key; an absent value removes the key.
  void write(SettingsStore& store, std::optional<T> value) const {
    if constexpr (std::is_same_v<T, bool>)
      store.setBool(key_, value);
    else
      store.setString(key_, std::move(value));
  }

  // The default when the key is absent or holds a value of another type, else the value.
  std::optional<T> resolve(const SettingsStore& store) const {
    if (!store.contains(key_))
      return defaultValue_;
    std::optional<T> stored = read(store);
    return stored ? stored : defaultValue_;
  }

  bool operator==(const SettingsKey&) const = default;

 protected:
  SettingsKey(QString key, SettingsArea area, std::optional<T> defaultValue, QString description)
      : key_(std::move(key)),
        area_(area),
        defaultValue_(std::move(defaultValue)),
        description_(std::move(description)) {}

 private:
  QString key_;
  SettingsArea area_;
  std::optional<T> defaultValue_;
  QString description_;
};

class BoolSettingsKey final : public SettingsKey<bool> {
 public:
  BoolSettingsKey(QString key, SettingsArea area, std::optional<bool> defaultValue,
                  QString description = {})
      : SettingsKey(std::move(key), area, defaultValue, std::move(description)) {}
};

class StringSettingsKey final : public SettingsKey<QString> {
 public:
  StringSettingsKey(QString key, SettingsArea area, std::optional<QString> defaultValue,
                    QString description = {})
      : SettingsKey(std::move(key), area, std::move(defaultValue), std::move(description)) {}
};

// The resolved value of a bool key; false when it resolves to nothing.
inline bool storedBool(const SettingsStore& store, const BoolSettingsKey& key) {
  return key.resolve(store).value_or(false);
}

}  // namespace orvane
