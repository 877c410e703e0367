#pragma once

#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_value.h"

namespace orvane {

// Preferences kept in memory only, for a start whose native settings could not be read (and
// for tests). Every set is announced, even of an equal value; nothing is ever written.
class MemorySettingsStore final : public SettingsStore {
  Q_OBJECT

 public:
  using SettingsStore::SettingsStore;

  bool contains(const QString& key) const override;
  std::optional<bool> getBool(const QString& key) const override;
  std::optional<QString> getString(const QString& key) const override;
  std::optional<double> getDouble(const QString& key) const override;

  void setBool(const QString& key, std::optional<bool> value) override;
  void setString(const QString& key, std::optional<QString> value) override;
  void setDouble(const QString& key, std::optional<double> value) override;

  QCoro::Task<void> flush() override;

 private:
  void set(const QString& key, std::optional<SettingsValue> value);

  SettingsMap values_;
};

}  // namespace orvane
