#pragma once

#include <memory>

#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_file_path.h"
#include "core/src/settings/settings_load_recovery.h"
#include "core/src/settings/settings_value.h"
#include "core/src/util/serial_queue.h"

namespace orvane {

// Preferences in the file "settings.json", for hosts without native settings. Reads answer
// from memory; every change rewrites the whole file atomically through one write chain, in
// the order of the changes, each write carrying the map as it was at its change. Failures are
// logged to "orvane.settings" and never reach a caller. Changes made to the file by others
// while the application runs are not noticed and are overwritten by the next change.
class JsonFileSettingsStore final : public SettingsStore {
  Q_OBJECT

 public:
  // A store whose file has been loaded. Never fails: a missing file gives an empty store. Each
  // file that reads whole is kept beside it ("<file>.last-good"). A damaged one (unreadable, cut
  // off, not an object) is logged, copied aside at once (next to it, named
  // "<file>.unreadable-<UTC stamp>"), and gives that last whole copy with the members it still
  // holds before the damage on top; what was kept is then written back. loadRecovery() tells.
  static QCoro::Task<std::unique_ptr<JsonFileSettingsStore>> open(QString path);

  const QString& path() const;
  // What the load did with a damaged file; none when the file read whole or was missing.
  const std::optional<SettingsLoadRecovery>& loadRecovery() const;

  bool contains(const QString& key) const override;
  std::optional<bool> getBool(const QString& key) const override;
  std::optional<QString> getString(const QString& key) const override;
  std::optional<double> getDouble(const QString& key) const override;

  void setBool(const QString& key, std::optional<bool> value) override;
  void setString(const QString& key, std::optional<QString> value) override;
  void setDouble(const QString& key, std::optional<double> value) override;

  // Queues one more rewrite of the current map and completes when it and every earlier
  // write are done.
  QCoro::Task<void> flush() override;

 private:
  struct FileState;

  explicit JsonFileSettingsStore(QString path);
  QCoro::Task<void> load();
  QCoro::Task<void> recoverFromDamage(QByteArray damaged);
  // Queues a copy of the file as it was read whole, unless the one beside it holds the same.
  void keepLastWholeCopy(const QByteArray& bytes);
  void set(const QString& key, std::optional<SettingsValue> value);
  void enqueueRewrite();
  static QCoro::Task<void> rewrite(std::shared_ptr<FileState> file, SettingsMap snapshot);
  static QCoro::Task<bool> preserveUnreadableFile(std::shared_ptr<FileState> file);

  // Shared with queued writes, which may outlive the store.
  std::shared_ptr<FileState> file_;
  SettingsMap values_;
  std::optional<SettingsLoadRecovery> recovery_;
  SerialQueue writes_;
};

}  // namespace orvane
