/*
 * Holds back a store's first rewrite until the history file it would replace has been copied
 * beside itself, if the recorded length shows that something else left it. The run after the load
 * arms a shared Guard, which compares the file's length with the watermark, copies the file when
 * needed, records the length and prunes old copies. The store then asks the Guard before each
 * rewrite and reports the result afterwards: a failed attempt is repeated first, and a successful
 * write moves the watermark on. The handle and the store share one Guard, so both see the same
 * state.
 */
#include "core/src/history/history_legacy_backup.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>

#include "core/src/history/backup_paths.h"
#include "core/src/history/file_snapshot.h"
#include "core/src/history/history_rewrite_guard.h"
#include "core/src/history/history_store.h"
#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/logger.h"
#include "core/src/util/orvane_exception.h"
#include "core/src/util/pool_work.h"

namespace orvane {

namespace {

const Logger kLogger(QStringLiteral("orvane.history"));
const QString kBackupPrefix = QStringLiteral("history.json.pre-vantrel-");

QString watermarkKey() {
  return settings_registry::migrationHistoryWatermark.name;
}

// A missing file and an empty one both give 0, and attempt() treats both as having nothing to
// copy.
qint64 fileSize(const QString& path) {
  const QFileInfo info(path);
  return info.exists() ? info.size() : 0;
}

// The complete backups beside the history file, oldest first (their names sort by time).
QStringList existingBackups(const QString& folder) {
  QStringList names;
  const QDir dir(folder);
  if (!dir.exists())
    return names;
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
    // A leftover temporary file must not count as a backup: attempt() would take it as proof that
    // a copy exists.
    if (HistoryLegacyBackup::isCompleteBackupName(name))
      names << dir.filePath(name);
  }
  names.sort();
  return names;
}

bool isOriginPath(const QString& path) {
  return HistoryLegacyBackup::isOriginBackupName(QFileInfo(path).fileName());
}

// The number of records in the copy, or why it does not decode. Blocking.
std::pair<std::optional<qint64>, QString> countRecords(const QByteArray& bytes) {
  // By the time this runs the copy is already on disk, so a decode error is returned as text for
  // the log and does not fail the backup.
  try {
    return {HistoryStore::decode(bytes).size(), {}};
  } catch (const std::exception& error) {
    return {std::nullopt, QString::fromUtf8(error.what())};
  }
}

}  // namespace

// The backup's state and work. The store holds it (and its queued rewrites with it), so it
// lives as long as anything can still ask it about a rewrite.
class HistoryLegacyBackup::Guard final : public HistoryRewriteGuard {
 public:
  Guard(QString historyPath, QString token, const Clock& clock, SettingsStore& settings,
        PoolWork work)
      : historyPath_(std::move(historyPath)),
        token_(std::move(token)),
        clock_(&clock),
        settings_(&settings),
        work_(std::move(work)) {}

  QCoro::Task<HistoryBackupOutcome> runIfNeeded(qint64 loadedCount);
  void noteOurWrite();

  // False holds the rewrite back; holdingError() then gives the reason as an errno value.
  QCoro::Task<bool> beforeRewrite() override;
  int holdingError() const override { return holdingError_; }
  void afterRewrite(bool written) override {
    lastWriteSucceeded_ = written;
    if (written)
      noteOurWrite();
  }

 private:
  // One run of the backup; none when it failed (logged).
  QCoro::Task<std::optional<HistoryBackupOutcome>> attempt(qint64 loadedCount);
  QCoro::Task<void> prune();
  void writeWatermark(qint64 bytes);

  QString historyPath_;
  QString token_;
  const Clock* clock_;
  SettingsStore* settings_;
  PoolWork work_;  // the store's: its end waits for these reads and copies too
  // Set by runIfNeeded() and never cleared. Until then beforeRewrite() refuses and noteOurWrite()
  // does nothing.
  bool armed_ = false;
  bool retryPending_ = false;  // the last run failed: try again before the next rewrite
  // The result of the latest rewrite. It starts false, so noteOurWrite() cannot record the length
  // of a file that this run has not written.
  bool lastWriteSucceeded_ = false;
  // Kept so that a retry from beforeRewrite() compares its copy with what the load produced.
  qint64 loadedCount_ = 0;
  // Cleared when an attempt starts; a failure without an error number of its own is stored as EIO.
  int holdingError_ = 0;  // why the latest attempt failed
};

HistoryLegacyBackup::HistoryLegacyBackup(std::shared_ptr<Guard> guard) : guard_(std::move(guard)) {}

HistoryLegacyBackup::~HistoryLegacyBackup() = default;

std::unique_ptr<HistoryLegacyBackup> HistoryLegacyBackup::forStore(HistoryStore& store,
                                                                   QString token,
                                                                   const Clock& clock,
                                                                   SettingsStore& settings) {
  // With no handle returned, no guard is installed either, so the caller must expect null.
  if (token.isEmpty() || !appliesTo(QFileInfo(store.historyPath()).absolutePath()))
    return nullptr;
  auto guard = std::make_shared<Guard>(store.historyPath(), std::move(token), clock, settings,
                                       store.poolWork());
  store.setRewriteGuard(guard);
  return std::unique_ptr<HistoryLegacyBackup>(new HistoryLegacyBackup(std::move(guard)));
}

bool HistoryLegacyBackup::appliesTo(const QString& folder) {
  // Cleaning drops a trailing slash: "/data/Lumeth/" would otherwise leave an empty last component
  // and not match.
  const QString normalised = QDir::cleanPath(folder);
  return normalised.mid(normalised.lastIndexOf(u'/') + 1) == QLatin1String("Lumeth");
}

bool HistoryLegacyBackup::isCompleteBackupName(QStringView name) {
  return name.startsWith(kBackupPrefix) && !name.contains(QLatin1String(".tmp-"));
}

bool HistoryLegacyBackup::isOriginBackupName(QStringView name) {
  return isCompleteBackupName(name) &&
         name.mid(kBackupPrefix.size()).contains(QLatin1String("-origin"));
}

std::optional<qint64> HistoryLegacyBackup::parseWatermarkBytes(
    const std::optional<QString>& value) {
  // The search starts at index 1 so that a value with nothing before the bar is refused: "57|2048"
  // gives 2048, while "|2048" and "57|" give none.
  if (!value || value->indexOf(u'|', 1) < 0 || value->endsWith(u'|'))
    return std::nullopt;
  bool ok = false;
  const qint64 bytes = value->mid(value->lastIndexOf(u'|') + 1).trimmed().toLongLong(&ok);
  return ok ? std::optional(bytes) : std::nullopt;
}

QCoro::Task<HistoryBackupOutcome> HistoryLegacyBackup::runIfNeeded(qint64 loadedCount) {
  const std::shared_ptr<Guard> guard = guard_;  // this handle may go while the run waits
  QCoro::Task<HistoryBackupOutcome> run = guard->runIfNeeded(loadedCount);
  co_return co_await run;
}

void HistoryLegacyBackup::noteOurWrite() {
  guard_->noteOurWrite();
}

QCoro::Task<HistoryBackupOutcome> HistoryLegacyBackup::Guard::runIfNeeded(qint64 loadedCount) {
  armed_ = true;
  loadedCount_ = loadedCount;
  QCoro::Task<std::optional<HistoryBackupOutcome>> attempting = attempt(loadedCount);
  const std::optional<HistoryBackupOutcome> outcome = co_await attempting;
  // A failed run is not final: the flag makes beforeRewrite() attempt the copy again and hold the
  // rewrite until one succeeds.
  retryPending_ = !outcome;
  co_return outcome.value_or(HistoryBackupOutcome{std::nullopt, loadedCount});
}

QCoro::Task<bool> HistoryLegacyBackup::Guard::beforeRewrite() {
  if (!armed_)
    co_return false;  // the file has not been looked at yet
  if (!retryPending_)
    co_return true;
  QCoro::Task<std::optional<HistoryBackupOutcome>> attempting = attempt(loadedCount_);
  const std::optional<HistoryBackupOutcome> outcome = co_await attempting;
  retryPending_ = !outcome;
  co_return outcome.has_value();
}

void HistoryLegacyBackup::Guard::noteOurWrite() {
  if (!armed_ || !lastWriteSucceeded_)
    return;
  try {
    // The length is read back from the disk. If storing it fails, the old watermark stays, and a
    // later run that finds another length makes a copy.
    writeWatermark(fileSize(historyPath_));
  } catch (const std::exception& error) {
    kLogger.warning(QStringLiteral("history watermark refresh failed: ") +
                    QString::fromUtf8(error.what()));
  }
}

void HistoryLegacyBackup::Guard::writeWatermark(qint64 bytes) {
  settings_->setString(watermarkKey(), token_ + u'|' + QString::number(bytes));
}

QCoro::Task<std::optional<HistoryBackupOutcome>> HistoryLegacyBackup::Guard::attempt(
    qint64 loadedCount) {
  const HistoryBackupOutcome nothingWritten{std::nullopt, loadedCount};
  holdingError_ = 0;
  const QString folder = QFileInfo(historyPath_).absolutePath();
  QString backupPath;
  QByteArray bytes;
  try {
    const qint64 size = fileSize(historyPath_);
    const std::optional<qint64> watermark =
        parseWatermarkBytes(settings_->getString(watermarkKey()));
    // Only the length is compared, not the token. A missing or malformed watermark equals no size,
    // so such a file goes on to be copied.
    if (watermark == size) {
      // Still as this version left it: nothing to keep unless it was never backed up.
      if (size == 0)
        co_return nothingWritten;
      QFuture<QStringList> listing = work_.run([folder] { return existingBackups(folder); });
      if (!(co_await listing).isEmpty())
        co_return nothingWritten;
    }
    // Recording 0 lets a later run recognise the file as still empty.
    if (size == 0) {
      writeWatermark(0);
      co_return nothingWritten;
    }

    QFuture<FileSnapshot> reading =
        work_.run([path = historyPath_] { return readFileSnapshot(path); });
    const FileSnapshot file = co_await reading;
    if (!file.readable()) {
      // Thrown to reach the handler below, so that an unreadable file counts as a failed attempt
      // and holds the rewrite.
      throw OrvaneException(file.error.isEmpty() ? historyPath_ + QStringLiteral(" vanished")
                                                 : file.error);
    }
    bytes = file.bytes;
    QFuture<QStringList> listing = work_.run([folder] { return existingBackups(folder); });
    const QStringList backups = co_await listing;
    // Listed before the new copy exists. The copy becomes the origin one whenever no origin is
    // there, even if ordinary backups are.
    const bool origin = std::none_of(backups.cbegin(), backups.cend(), isOriginPath);
    const Instant now = clock_->now();
    const QString base = QDir(folder).filePath(kBackupPrefix + backupStamp(now) +
                                               (origin ? QStringLiteral("-origin") : QString()));
    backupPath = freeBackupPath(base, now);
    QCoro::Task<void> copying = atomicWriteBytes(backupPath, bytes, {}, &work_);
    co_await copying;
    // Only after the copy is in place: if copying throws, the old watermark stays and the retry
    // still sees a file to keep. The length is that of the bytes copied, not the size read
    // earlier.
    writeWatermark(bytes.size());
    QCoro::Task<void> pruning = prune();
    co_await pruning;
  } catch (const std::exception& error) {
    kLogger.severe(QStringLiteral("history pre-Vantrel backup failed: ") +
                   QString::fromUtf8(error.what()));
    const auto* file = dynamic_cast<const FileIoException*>(&error);
    holdingError_ = file != nullptr && file->errorNumber() != 0 ? file->errorNumber() : EIO;
    co_return std::nullopt;
  }

  // Outside the try block, since the copy is already made: one that does not decode is reported
  // but does not hold the rewrite.
  QFuture<std::pair<std::optional<qint64>, QString>> counting =
      work_.run([bytes] { return countRecords(bytes); });
  const auto [count, decodeError] = co_await counting;
  if (!count) {
    kLogger.warning(QStringLiteral("history backup written but not decodable: ") + decodeError);
  }
  // An absent count never equals loadedCount, so an undecodable copy takes the severe branch too,
  // as does a copy of 120 records when the load produced 118.
  if (count == loadedCount) {
    kLogger.info(QStringLiteral("history backed up before the first Vantrel write: ") + backupPath +
                 QStringLiteral(" (") + QString::number(bytes.size()) + QStringLiteral(" bytes, ") +
                 QString::number(*count) + QStringLiteral(" records)"));
  } else {
    kLogger.severe(QStringLiteral("history backup kept ") +
                   (count ? QString::number(*count) : QStringLiteral("an undecodable")) +
                   QStringLiteral(" record(s) while load() produced ") +
                   QString::number(loadedCount) +
                   QStringLiteral(" — the document on disk is not fully decodable and the next "
                                  "save would have overwritten it; the original is at ") +
                   backupPath);
  }
  co_return HistoryBackupOutcome{count, loadedCount};
}

QCoro::Task<void> HistoryLegacyBackup::Guard::prune() {
  QFuture<QStringList> listing = work_.run(
      [folder = QFileInfo(historyPath_).absolutePath()] { return existingBackups(folder); });
  const QStringList backups = co_await listing;
  QStringList candidates;
  for (const QString& path : backups) {
    if (!isOriginPath(path))
      candidates << path;
  }
  const qsizetype origins = backups.size() - candidates.size();
  // Origin backups use up the limit of two first. With one origin and three others, keep is 1: the
  // loop removes indexes 0 and 1, the oldest, and leaves the newest.
  const qsizetype keep = std::max<qsizetype>(0, 2 - origins);
  for (qsizetype i = 0; i + keep < candidates.size(); ++i) {
    QFile file(candidates[i]);
    // A copy that cannot be removed is only logged, and the next prune lists it again.
    if (!file.remove()) {
      kLogger.warning(QStringLiteral("could not prune old history backup ") + candidates[i] +
                      QStringLiteral(": ") + file.errorString());
    }
  }
}

}  // namespace orvane
