#include "core/src/history/history_legacy_backup.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include "core/src/history/backup_paths.h"
#include "core/src/history/file_snapshot.h"
#include "core/src/history/history_store.h"
#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/logger.h"
#include "core/src/util/orvane_exception.h"

namespace orvane {

namespace {

const Logger kLogger(QStringLiteral("orvane.history"));
const QString kBackupPrefix = QStringLiteral("history.json.pre-vantrel-");

QString watermarkKey() {
  return settings_registry::migrationHistoryWatermark.name;
}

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
  try {
    return {HistoryStore::decode(bytes).size(), {}};
  } catch (const std::exception& error) {
    return {std::nullopt, QString::fromUtf8(error.what())};
  }
}

}  // namespace

HistoryLegacyBackup::HistoryLegacyBackup(HistoryStore& store, QString token, const Clock& clock,
                                         SettingsStore& settings)
    : store_(&store),
      historyPath_(store.historyPath()),
      token_(std::move(token)),
      clock_(&clock),
      settings_(&settings) {
  store_->setRewriteGuard(this);
}

HistoryLegacyBackup::~HistoryLegacyBackup() {
  store_->setRewriteGuard(nullptr);
}

std::unique_ptr<HistoryLegacyBackup> HistoryLegacyBackup::forStore(HistoryStore& store,
                                                                   QString token,
                                                                   const Clock& clock,
                                                                   SettingsStore& settings) {
  if (token.isEmpty() || !appliesTo(QFileInfo(store.historyPath()).absolutePath()))
    return nullptr;
  return std::unique_ptr<HistoryLegacyBackup>(
      new HistoryLegacyBackup(store, std::move(token), clock, settings));
}

bool HistoryLegacyBackup::appliesTo(const QString& folder) {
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
  if (!value || value->indexOf(u'|', 1) < 0 || value->endsWith(u'|'))
    return std::nullopt;
  bool ok = false;
  const qint64 bytes = value->mid(value->lastIndexOf(u'|') + 1).trimmed().toLongLong(&ok);
  return ok ? std::optional(bytes) : std::nullopt;
}

QCoro::Task<HistoryBackupOutcome> HistoryLegacyBackup::runIfNeeded(qint64 loadedCount) {
  armed_ = true;
  loadedCount_ = loadedCount;
  const std::optional<HistoryBackupOutcome> outcome = co_await attempt(loadedCount);
  retryPending_ = !outcome;
  co_return outcome.value_or(HistoryBackupOutcome{std::nullopt, loadedCount});
}

QCoro::Task<bool> HistoryLegacyBackup::beforeRewrite() {
  if (!retryPending_)
    co_return true;
  const std::optional<HistoryBackupOutcome> outcome = co_await attempt(loadedCount_);
  retryPending_ = !outcome;
  co_return outcome.has_value();
}

void HistoryLegacyBackup::noteOurWrite() {
  if (!armed_ || !store_->lastWriteSucceeded())
    return;
  try {
    writeWatermark(fileSize(historyPath_));
  } catch (const std::exception& error) {
    kLogger.warning(QStringLiteral("history watermark refresh failed: ") +
                    QString::fromUtf8(error.what()));
  }
}

void HistoryLegacyBackup::writeWatermark(qint64 bytes) {
  settings_->setString(watermarkKey(), token_ + u'|' + QString::number(bytes));
}

QCoro::Task<std::optional<HistoryBackupOutcome>> HistoryLegacyBackup::attempt(qint64 loadedCount) {
  const HistoryBackupOutcome nothingWritten{std::nullopt, loadedCount};
  const QString folder = QFileInfo(historyPath_).absolutePath();
  QString backupPath;
  QByteArray bytes;
  try {
    const qint64 size = fileSize(historyPath_);
    const std::optional<qint64> watermark =
        parseWatermarkBytes(settings_->getString(watermarkKey()));
    if (watermark == size) {
      // Still as this version left it: nothing to keep unless it was never backed up.
      if (size == 0 || !(co_await QtConcurrent::run(existingBackups, folder)).isEmpty())
        co_return nothingWritten;
    }
    if (size == 0) {
      writeWatermark(0);
      co_return nothingWritten;
    }

    const FileSnapshot file = co_await QtConcurrent::run(readFileSnapshot, historyPath_);
    if (!file.readable()) {
      throw OrvaneException(file.error.isEmpty() ? historyPath_ + QStringLiteral(" vanished")
                                                 : file.error);
    }
    bytes = file.bytes;
    const QStringList backups = co_await QtConcurrent::run(existingBackups, folder);
    const bool origin = std::none_of(backups.cbegin(), backups.cend(), isOriginPath);
    const Instant now = clock_->now();
    const QString base = QDir(folder).filePath(kBackupPrefix + backupStamp(now) +
                                               (origin ? QStringLiteral("-origin") : QString()));
    backupPath = freeBackupPath(base, now);
    co_await atomicWriteBytes(backupPath, bytes);
    writeWatermark(bytes.size());
    co_await prune();
  } catch (const std::exception& error) {
    kLogger.severe(QStringLiteral("history pre-Vantrel backup failed: ") +
                   QString::fromUtf8(error.what()));
    co_return std::nullopt;
  }

  const auto [count, decodeError] = co_await QtConcurrent::run(countRecords, bytes);
  if (!count) {
    kLogger.warning(QStringLiteral("history backup written but not decodable: ") + decodeError);
  }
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

QCoro::Task<void> HistoryLegacyBackup::prune() {
  const QStringList backups =
      co_await QtConcurrent::run(existingBackups, QFileInfo(historyPath_).absolutePath());
  QStringList candidates;
  for (const QString& path : backups) {
    if (!isOriginPath(path))
      candidates << path;
  }
  const qsizetype origins = backups.size() - candidates.size();
  const qsizetype keep = std::max<qsizetype>(0, 2 - origins);
  for (qsizetype i = 0; i + keep < candidates.size(); ++i) {
    QFile file(candidates[i]);
    if (!file.remove()) {
      kLogger.warning(QStringLiteral("could not prune old history backup ") + candidates[i] +
                      QStringLiteral(": ") + file.errorString());
    }
  }
}

}  // namespace orvane
