#pragma once

#include <QSet>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "bridge/src/channel/orvane_platform.h"
#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_value.h"
#include "core/src/util/logger.h"
#include "core/src/util/serial_queue.h"

namespace orvane {

// The application's preferences kept by the native side: a fixed whitelist of keys mirrored in
// memory. Reads answer from the cache; writes change the cache at once and are drained to the
// native side in the background, all writes made before a drain step in one call; changes the
// native side reports are read back, except for keys with a write of ours still on its way.
class PlatformSettingsStore final : public SettingsStore {
  Q_OBJECT

 public:
  // The keys mirrored, in the order sent with each snapshot.
  static QStringList whitelist();
  static bool isSupportedBy(const PlatformCapabilities& capabilities);

  // Sends the snapshot of the whitelist and builds the store from its answer; its failure
  // propagates.
  static QCoro::Task<std::unique_ptr<PlatformSettingsStore>> open(OrvanePlatform& platform);
  ~PlatformSettingsStore() override;

  bool contains(const QString& key) const override;
  std::optional<bool> getBool(const QString& key) const override;
  std::optional<QString> getString(const QString& key) const override;
  std::optional<double> getDouble(const QString& key) const override;

  void setBool(const QString& key, std::optional<bool> value) override;
  void setString(const QString& key, std::optional<QString> value) override;
  // A NaN or an infinity is refused and logged: the native store cannot hold it.
  void setDouble(const QString& key, std::optional<double> value) override;

  // Drains every pending write, then asks the native side to write its store to disk.
  QCoro::Task<void> flush() override;
  // Once: flushes, stops following native changes; later writes stay in memory.
  QCoro::Task<void> dispose();

 private:
  struct PendingWrite {
    QString key;
    std::optional<SettingsValue> value;  // none: removal
  };

  PlatformSettingsStore(OrvanePlatform& platform, SettingsMap cache);
  void set(const QString& key, std::optional<SettingsValue> value);
  void scheduleDrain();
  static QCoro::Task<void> drainStep(std::weak_ptr<bool> alive, PlatformSettingsStore* store);
  QCoro::Task<void> drainOnce();
  QCoro::Task<void> synchronize();
  QCoro::Task<void> refresh(QStringList keys);

  OrvanePlatform& platform_;
  QSet<QString> whitelist_;
  SettingsMap cache_;
  std::vector<PendingWrite> pending_;
  QSet<QString> inFlight_;
  SerialQueue chain_;
  QMetaObject::Connection subscription_;
  bool disposed_ = false;
  bool disposing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Logger log_{QStringLiteral("orvane.platform.settings")};
};

}  // namespace orvane
