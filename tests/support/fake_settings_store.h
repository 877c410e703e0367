/*
 * Forwards reads and writes to an in-memory store and replaces only flush(), which waits on an
 * outcome the test controls. Values are therefore visible as soon as they are set, whether or not
 * a flush has finished.
 */
#pragma once

#include "core/src/settings/memory_settings_store.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// Preferences in memory whose flush the test can watch, hold or fail.
class FakeSettingsStore final : public SettingsStore {
  Q_OBJECT

 public:
  // The inner store emits `changed` as itself, so without this relay a listener connected to the
  // fake would hear nothing.
  FakeSettingsStore() { connect(&values_, &SettingsStore::changed, this, &SettingsStore::changed); }

  bool contains(const QString& key) const override { return values_.contains(key); }
  std::optional<bool> getBool(const QString& key) const override { return values_.getBool(key); }
  std::optional<QString> getString(const QString& key) const override {
    return values_.getString(key);
  }
  std::optional<double> getDouble(const QString& key) const override {
    return values_.getDouble(key);
  }
  void setBool(const QString& key, std::optional<bool> value) override {
    values_.setBool(key, value);
  }
  void setString(const QString& key, std::optional<QString> value) override {
    values_.setString(key, std::move(value));
  }
  void setDouble(const QString& key, std::optional<double> value) override {
    values_.setDouble(key, value);
  }
  QCoro::Task<void> flush() override {
    // Counted before the wait, so a flush that is held or fails is counted too.
    ++flushCalls;
    co_await flushOutcome.pass();
  }

  int flushCalls = 0;
  FakeOutcome flushOutcome;

 private:
  MemorySettingsStore values_;
};

}  // namespace orvane::test
