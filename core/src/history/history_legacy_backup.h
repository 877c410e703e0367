#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

#include "core/src/util/clock.h"

namespace orvane {

class HistoryStore;
class SettingsStore;

// What a backup run found: the records in the copy it wrote (none when it wrote none or the
// copy does not decode) and the records the load produced.
struct HistoryBackupOutcome {
  std::optional<qint64> backupRecordCount;
  qint64 loadedCount = 0;

  bool operator==(const HistoryBackupOutcome&) const = default;
};

// Protects a "history.json" that this version did not write last (left by the older version
// of the application, or one it cannot fully read): before the first rewrite the file is
// copied to "history.json.pre-vantrel-<UTC stamp>" beside it ("-origin" for the first backup
// ever). At most two backups remain, the origin one is never deleted. A watermark in the
// settings ("<build>|<byte length>") remembers the length of the file as this version last
// left it, so a file still as we left it is not copied again.
//
// Only for the shipping folder layout (an application-data folder named "Lumeth") with a
// build number. It guards the store's rewrites: nothing is rewritten before the run after the
// load, a backup that could not be made is tried again before each rewrite, which waits for
// it, and the watermark follows only rewrites that really happened. Its state belongs to the
// store (whose queued rewrites may outlive both); this object is the controller's handle on it.
class HistoryLegacyBackup final {
 public:
  // The guard, installed on `store`, or none when `token` (the build number) is empty or the
  // store's folder is not the shipping one. `clock` and `settings` must outlive the store.
  static std::unique_ptr<HistoryLegacyBackup> forStore(HistoryStore& store, QString token,
                                                       const Clock& clock, SettingsStore& settings);
  ~HistoryLegacyBackup();
  HistoryLegacyBackup(const HistoryLegacyBackup&) = delete;
  HistoryLegacyBackup& operator=(const HistoryLegacyBackup&) = delete;

  // True when the last component of the normalised folder path is "Lumeth".
  static bool appliesTo(const QString& folder);

  // Run once after the load, with the number of records it produced, before anything is
  // written. Arms the guard. Never fails: a failure is logged at SEVERE and leaves the
  // watermark as it was.
  QCoro::Task<HistoryBackupOutcome> runIfNeeded(qint64 loadedCount);

  // Once armed, and only after a rewrite that really happened: the file's length becomes the
  // watermark. The store does this after each of its rewrites. Never fails.
  void noteOurWrite();

  // Names beginning "history.json.pre-vantrel-" that are not temporary files (".tmp-").
  static bool isCompleteBackupName(QStringView name);
  // A complete backup name with "-origin" after the prefix.
  static bool isOriginBackupName(QStringView name);
  // The number after the last "|" of a watermark value; none when there is no "|" after the
  // first character, nothing after it, or no integer.
  static std::optional<qint64> parseWatermarkBytes(const std::optional<QString>& value);

 private:
  class Guard;
  explicit HistoryLegacyBackup(std::shared_ptr<Guard> guard);

  std::shared_ptr<Guard> guard_;
};

}  // namespace orvane
