#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

namespace orvane {

// The application's preferences: one flat map from "lumeth." keys to booleans, texts and
// numbers. Reads answer from memory at once; writes take effect in memory at once and reach
// storage in the background, in order. Every change of a key is announced on `changed`.
// Used on the main thread only.
class SettingsStore : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~SettingsStore() override = default;

  virtual bool contains(const QString& key) const = 0;
  // The value when present and of that type, else nothing.
  virtual std::optional<bool> getBool(const QString& key) const = 0;
  virtual std::optional<QString> getString(const QString& key) const = 0;
  // Any stored number, read as a double; nothing otherwise.
  virtual std::optional<double> getDouble(const QString& key) const = 0;

  // Store the value; an absent value removes the key. Never throw.
  virtual void setBool(const QString& key, std::optional<bool> value) = 0;
  virtual void setString(const QString& key, std::optional<QString> value) = 0;
  virtual void setDouble(const QString& key, std::optional<double> value) = 0;

  // Completes when every earlier write has reached storage.
  virtual QCoro::Task<void> flush() = 0;

 signals:
  // A key whose value changed (or was removed).
  void changed(const QString& key);
};

}  // namespace orvane
