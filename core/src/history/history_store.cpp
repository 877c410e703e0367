#include "core/src/history/history_store.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

#include "core/src/audio/audio_file_duration.h"
#include "core/src/history/file_snapshot.h"
#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_rewrite_guard.h"
#include "core/src/history/history_write_held_exception.h"
#include "core/src/history/json_array_document.h"
#include "core/src/history/pretty_sorted_json.h"
#include "core/src/history/unreadable_file_copy.h"
#include "core/src/ports/app_paths.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger kLogger(QStringLiteral("orvane.history"));

struct LoadOutcome {
  bool exists = false;
  bool empty = false;  // the file holds no bytes
  QList<HistoryRecord> records;
  QString error;  // why the file could not be loaded; empty when it was
};

// Records stored without a duration get the length of their recording, when it lies inside
// the recordings folder (both resolved through symbolic links).
void measureMissingDurations(QList<HistoryRecord>& records, const QString& recordingsDir,
                             const HistoryStore::DurationProbe& probe) {
  if (!probe)
    return;
  const QString folder = QFileInfo(recordingsDir).canonicalFilePath();
  if (folder.isEmpty())
    return;
  for (HistoryRecord& record : records) {
    if (record.audioDurationSeconds > 0 || record.audioFilePath.isEmpty())
      continue;
    const QString file = QFileInfo(record.audioFilePath).canonicalFilePath();
    if (file.isEmpty() || !isStrictlyInside(folder, file))
      continue;
    if (const std::optional<double> seconds = probe(file))
      record.audioDurationSeconds = *seconds;
  }
}

// Blocking; runs on a worker thread.
LoadOutcome loadFile(const QString& historyPath, const QString& recordingsDir,
                     const HistoryStore::DurationProbe& probe) {
  const FileSnapshot file = readFileSnapshot(historyPath);
  if (!file.exists)
    return {};
  if (!file.error.isEmpty())
    return {true, false, {}, file.error};
  try {
    QList<HistoryRecord> records = HistoryStore::decode(file.bytes);
    measureMissingDurations(records, recordingsDir, probe);
    return {true, false, std::move(records), {}};
  } catch (const std::exception& error) {
    return {true, file.bytes.isEmpty(), {}, QString::fromUtf8(error.what())};
  }
}

}  // namespace

struct HistoryStore::State {
  QString historyPath;
  QString recordingsDir;
  DurationProbe probeDuration;
  UnreadableFileCopy unreadable;
  HistoryRewriteGuard* guard = nullptr;
  bool lastWriteSucceeded = false;
  bool lastLoadFailed = false;
};

HistoryStore::HistoryStore(QString historyPath, QString recordingsDir, const Clock& clock,
                           DurationProbe probeDuration)
    : state_(std::make_shared<State>(
          State{historyPath, std::move(recordingsDir), std::move(probeDuration),
                UnreadableFileCopy(historyPath, clock, kLogger, QStringLiteral("history.json"))})),
      writes_(kLogger, QStringLiteral("history save failed")) {}

HistoryStore::~HistoryStore() = default;

const QString& HistoryStore::historyPath() const {
  return state_->historyPath;
}

const QString& HistoryStore::recordingsDir() const {
  return state_->recordingsDir;
}

QCoro::Task<QList<HistoryRecord>> HistoryStore::load() {
  const std::shared_ptr<State> state = state_;
  LoadOutcome outcome = co_await QtConcurrent::run(loadFile, state->historyPath,
                                                   state->recordingsDir, state->probeDuration);
  state->lastLoadFailed = !outcome.error.isEmpty();
  if (!outcome.error.isEmpty()) {
    kLogger.warning(QStringLiteral("history load failed, degrading to empty history: ") +
                    outcome.error);
    if (!outcome.empty)
      state->unreadable.require();  // an empty file has nothing to lose
    co_return QList<HistoryRecord>();
  }
  co_return std::move(outcome.records);
}

QList<HistoryRecord> HistoryStore::decode(const QByteArray& utf8) {
  const nlohmann::json document = parseJsonArrayDocument(utf8, QStringLiteral("history.json"));
  QList<HistoryRecord> records;
  records.reserve(qsizetype(document.size()));
  for (const nlohmann::json& element : document) {
    if (!element.is_object())
      throw HistoryDecodeException(
          QStringLiteral("history.json holds a record that is not an object"));
    records.append(HistoryRecord::fromJson(element));
  }
  return records;
}

QByteArray HistoryStore::encode(const QList<HistoryRecord>& records) {
  nlohmann::json list = nlohmann::json::array();
  for (const HistoryRecord& record : records)
    list.push_back(record.toJson());
  return QByteArray::fromStdString(encodePrettySortedJson(list));
}

QCoro::Task<void> HistoryStore::flush(QList<HistoryRecord> records) {
  co_await write(std::move(records));
}

QCoro::Task<bool> HistoryStore::save(QList<HistoryRecord> records) {
  try {
    co_await write(std::move(records));
    co_return true;
  } catch (const std::exception& error) {
    kLogger.severe(QStringLiteral("history save failed: ") + QString::fromUtf8(error.what()));
    co_return false;
  }
}

QCoro::Task<void> HistoryStore::drained() {
  co_await writes_.drained();
}

bool HistoryStore::lastLoadFailed() const {
  return state_->lastLoadFailed;
}

bool HistoryStore::lastWriteSucceeded() const {
  return state_->lastWriteSucceeded;
}

QCoro::Task<HistoryAudioDeletionResult> HistoryStore::deleteManagedAudio(QString path) const {
  co_return orvane::deleteManagedAudio(state_->recordingsDir, path);
}

void HistoryStore::setRewriteGuard(HistoryRewriteGuard* guard) {
  state_->guard = guard;
}

QCoro::Task<void> HistoryStore::write(QList<HistoryRecord> records) {
  auto failure = std::make_shared<std::exception_ptr>();
  writes_.enqueue([state = state_, records = std::move(records), failure]() {
    return rewrite(state, records, failure);
  });
  co_await writes_.drained();
  if (*failure)
    std::rethrow_exception(*failure);
}

QCoro::Task<void> HistoryStore::rewrite(std::shared_ptr<State> state, QList<HistoryRecord> records,
                                        std::shared_ptr<std::exception_ptr> failure) {
  state->lastWriteSucceeded = false;
  try {
    if (!co_await state->unreadable.ensure()) {
      throw HistoryWriteHeldException(
          QStringLiteral("history.json could not be read and is not yet copied aside"));
    }
    if (state->guard && !co_await state->guard->beforeRewrite())
      throw HistoryWriteHeldException(QStringLiteral("history.json is not yet backed up"));
    QByteArray bytes = co_await QtConcurrent::run(&HistoryStore::encode, records);
    co_await atomicWriteBytes(state->historyPath, std::move(bytes));
    state->lastWriteSucceeded = true;
    if (state->guard)
      state->guard->afterRewrite();
  } catch (...) {
    *failure = std::current_exception();
  }
}

std::unique_ptr<HistoryStore> HistoryStore::fromPaths(const AppPaths& paths, const Clock& clock) {
  return std::make_unique<HistoryStore>(
      QDir(paths.appDataDir()).filePath(QStringLiteral("history.json")), paths.recordingsDir(),
      clock, &audioFileDurationSeconds);
}

}  // namespace orvane
