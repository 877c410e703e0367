/*
 * Keeps settings in a map in memory and mirrors each change to a JSON file by rewriting the whole
 * file. open() loads the map before handing the store out; the getters then read only memory,
 * while the setters change the map, queue a rewrite on `writes_` and emit changed(). A file that
 * loads whole is also copied beside itself. When a later load fails, the map is rebuilt from that
 * copy and the readable start of the damaged file, which is set aside before anything overwrites
 * it.
 */
#include "core/src/settings/json_file_settings_store.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

#include "core/src/settings/settings_json_codec.h"
#include "core/src/settings/settings_prefix_reader.h"
#include "core/src/settings/settings_value_access.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/logger.h"
#include "core/src/util/unreadable_copy.h"

namespace orvane {

// Shared between the store and its queued rewrites, so that the path, logger and flag stay alive
// for as long as a rewrite holds them.
struct JsonFileSettingsStore::FileState {
  QString path;
  Logger logger{QStringLiteral("orvane.settings")};
  // The file on disk could not be read at load: it may hold the user's preferences in a form
  // we do not understand, so it is copied aside before it is first overwritten.
  bool unreadableCopyPending = false;
  QString copyPath;  // where it went
};

namespace {

struct FileContents {
  // Kept apart from `error`, because a missing file is an ordinary first start while an unreadable
  // one needs recovery.
  bool exists = false;
  QByteArray bytes;
  QString error;  // empty when read
};

FileContents readFile(const QString& path) {
  QFile file(path);
  if (!file.exists())
    return {};
  if (!file.open(QIODevice::ReadOnly))
    return {true, {}, file.errorString()};
  FileContents contents{true, file.readAll(), {}};
  // readAll() has no error result of its own and may return only part of the data, so the file's
  // error state is checked afterwards. The bytes that did arrive are kept for recovery.
  if (file.error() != QFileDevice::NoError)
    contents.error = file.errorString();
  return contents;
}

// The path is taken by value: the coroutine can outlive the caller's string, and the read runs on
// a thread-pool thread.
QCoro::Task<FileContents> readFileOffThread(QString path) {
  co_return co_await QtConcurrent::run(readFile, path);
}

QString lastWholeCopyPath(const QString& path) {
  // "settings.json" gets "settings.json.last-good" in the same directory.
  return path + QStringLiteral(".last-good");
}

// Writes the copy of a file read whole, unless the one there holds the same already.
QCoro::Task<void> writeLastWholeCopy(QString path, QByteArray bytes, Logger logger) {
  const FileContents kept = co_await readFileOffThread(path);
  // Skips the write when nothing has changed since the last start. A copy that is missing or
  // cannot be read is written anew.
  if (kept.exists && kept.error.isEmpty() && kept.bytes == bytes)
    co_return;
  // A failure here is only logged, since the settings themselves have been loaded and the copy
  // matters just for a later recovery.
  try {
    co_await atomicWriteBytes(path, bytes);
  } catch (const std::exception& error) {
    logger.warning(QStringLiteral("the last whole settings copy could not be written: ") +
                   QString::fromUtf8(error.what()));
  }
}

}  // namespace

JsonFileSettingsStore::JsonFileSettingsStore(QString path)
    : file_(std::make_shared<FileState>(FileState{std::move(path)})),
      writes_(Logger(QStringLiteral("orvane.settings")), QStringLiteral("settings save failed")) {}

QCoro::Task<std::unique_ptr<JsonFileSettingsStore>> JsonFileSettingsStore::open(QString path) {
  std::unique_ptr<JsonFileSettingsStore> store(new JsonFileSettingsStore(std::move(path)));
  co_await store->load();
  co_return store;
}

const QString& JsonFileSettingsStore::path() const {
  return file_->path;
}

QCoro::Task<void> JsonFileSettingsStore::load() {
  const FileContents contents = co_await readFileOffThread(file_->path);
  // The map stays empty and no recovery is reported.
  if (!contents.exists)
    co_return;
  const Logger& logger = file_->logger;
  QString failure = contents.error;
  if (failure.isEmpty()) {
    try {
      if (std::optional<SettingsMap> decoded = decodeSettingsJson(contents.bytes)) {
        values_ = std::move(*decoded);
        // Queued only after the bytes were decoded, so a damaged file cannot replace the last
        // whole copy. Ordinary saves do not touch that copy.
        keepLastWholeCopy(contents.bytes);
        co_return;
      }
      logger.warning(QStringLiteral("settings file is not a JSON object, ignoring it"));
    } catch (const std::exception& error) {
      failure = QString::fromUtf8(error.what());
    }
  }
  // An empty `failure` at this point means the content was not a JSON object, which has been
  // logged above.
  if (!failure.isEmpty())
    logger.warning(QStringLiteral("settings load failed, starting empty: ") + failure);
  // Set before recovery starts, so that a rewrite has to copy the damaged file aside first.
  file_->unreadableCopyPending = true;
  co_await recoverFromDamage(contents.bytes);
}

QCoro::Task<void> JsonFileSettingsStore::recoverFromDamage(QByteArray damaged) {
  // This local pointer keeps the state behind `logger` alive across the awaits below.
  const std::shared_ptr<FileState> file = file_;
  const Logger& logger = file->logger;
  // The last copy read whole first, then what the damaged file still holds: that is newer.
  const FileContents copy = co_await readFileOffThread(lastWholeCopyPath(file->path));
  SettingsLoadRecovery recovery;
  recovery.settingsPath = file->path;
  if (copy.exists && copy.error.isEmpty()) {
    try {
      if (std::optional<SettingsMap> restored = decodeSettingsJson(copy.bytes)) {
        values_ = std::move(*restored);
        recovery.kind = SettingsLoadRecovery::Kind::restoredFromCopy;
      }
    } catch (const std::exception& error) {
      logger.warning(QStringLiteral("the last whole settings copy cannot be read either: ") +
                     QString::fromUtf8(error.what()));
    }
  }
  // Merged key by key over the copy: with a=1 and b=2 in the copy and b=3 in the readable start of
  // the damaged file, the result is a=1 and b=3.
  const SettingsMap before = settingsMembersBeforeDamage(damaged);
  for (const auto& [key, value] : before)
    values_[key] = value;
  // A restore from the copy keeps its kind even when the damaged file adds members; partlyRead
  // means that the damaged file was the only source.
  if (recovery.kind == SettingsLoadRecovery::Kind::nothingRead && !before.empty())
    recovery.kind = SettingsLoadRecovery::Kind::partlyRead;
  // Set aside now, so that the person can be told where it is.
  if (co_await preserveUnreadableFile(file))
    recovery.copyPath = file->copyPath;
  // What was kept is written back at once: the damaged file is copied aside already, and the
  // next start must not find it again.
  if (recovery.kind != SettingsLoadRecovery::Kind::nothingRead) {
    logger.warning(QStringLiteral("settings recovered from damage: %1 settings kept (%2)")
                       .arg(values_.size())
                       .arg(recovery.kind == SettingsLoadRecovery::Kind::restoredFromCopy
                                ? QStringLiteral("from the last whole copy")
                                : QStringLiteral("from the damaged file")));
    // If copying aside failed above, the flag is still set and this rewrite tries again before it
    // overwrites anything.
    enqueueRewrite();
  }
  recovery_ = std::move(recovery);
}

void JsonFileSettingsStore::keepLastWholeCopy(const QByteArray& bytes) {
  // Everything is captured by value, because the task may run after load() and its buffers are
  // gone.
  writes_.enqueue([path = lastWholeCopyPath(file_->path), bytes, logger = file_->logger] {
    return writeLastWholeCopy(path, bytes, logger);
  });
}

const std::optional<SettingsLoadRecovery>& JsonFileSettingsStore::loadRecovery() const {
  return recovery_;
}

bool JsonFileSettingsStore::contains(const QString& key) const {
  return values_.contains(key);
}

// The getters read `values_`, so a new value is visible as soon as it is set, before it reaches
// the disk.
std::optional<bool> JsonFileSettingsStore::getBool(const QString& key) const {
  return settingsBoolAt(values_, key);
}

std::optional<QString> JsonFileSettingsStore::getString(const QString& key) const {
  return settingsStringAt(values_, key);
}

std::optional<double> JsonFileSettingsStore::getDouble(const QString& key) const {
  return settingsDoubleAt(values_, key);
}

void JsonFileSettingsStore::setBool(const QString& key, std::optional<bool> value) {
  set(key, value ? std::optional<SettingsValue>(*value) : std::nullopt);
}

void JsonFileSettingsStore::setString(const QString& key, std::optional<QString> value) {
  set(key, value ? std::optional<SettingsValue>(std::move(*value)) : std::nullopt);
}

void JsonFileSettingsStore::setDouble(const QString& key, std::optional<double> value) {
  // JSON has no form for these; storing one would make every later rewrite fail.
  if (value && !std::isfinite(*value)) {
    file_->logger.warning(QStringLiteral("settings value is not a finite number, ignoring it: ") +
                          key);
    // The value stored earlier stays, with no rewrite and no signal.
    return;
  }
  set(key, value ? std::optional<SettingsValue>(*value) : std::nullopt);
}

// Shared end of the typed setters, where no value means that the key is removed. Removing an
// absent key or storing an equal value does nothing, which spares a rewrite and a signal.
void JsonFileSettingsStore::set(const QString& key, std::optional<SettingsValue> value) {
  const auto found = values_.find(key);
  if (!value) {
    if (found == values_.end())
      return;
    values_.erase(found);
  } else {
    if (found != values_.end() && found->second == *value)
      return;
    values_[key] = std::move(*value);
  }
  // Queued before the signal, so that if a connected slot sets another value, its newer snapshot
  // is queued after this one.
  enqueueRewrite();
  emit changed(key);
}

QCoro::Task<void> JsonFileSettingsStore::flush() {
  // Queues a rewrite even when nothing has changed, which gives an earlier failed save another
  // try. Write errors are logged in rewrite() and not passed to the caller.
  enqueueRewrite();
  co_await writes_.drained();
}

void JsonFileSettingsStore::enqueueRewrite() {
  // Copies the whole map, so later changes do not alter a rewrite that is still waiting. The
  // lambda captures no `this`, only the shared file state.
  writes_.enqueue([file = file_, snapshot = values_]() { return rewrite(file, snapshot); });
}

QCoro::Task<void> JsonFileSettingsStore::rewrite(std::shared_ptr<FileState> file,
                                                 SettingsMap snapshot) {
  try {
    // While the damaged file has no copy, it is left in place and this snapshot is not written;
    // the flag stays set for the next rewrite.
    if (file->unreadableCopyPending && !co_await preserveUnreadableFile(file))
      co_return;
    co_await atomicWriteString(file->path, encodeSettingsJson(snapshot));
  } catch (const std::exception& error) {
    file->logger.severe(QStringLiteral("settings save failed: ") + QString::fromUtf8(error.what()));
  }
}

// Copies the unreadable file aside; false (and the file left alone) when that fails, so that
// the next write tries again.
QCoro::Task<bool> JsonFileSettingsStore::preserveUnreadableFile(std::shared_ptr<FileState> file) {
  // Reads the file again instead of using the bytes from load(), so the copy holds what is on disk
  // now.
  const FileContents contents = co_await readFileOffThread(file->path);
  if (!contents.exists) {
    file->unreadableCopyPending = false;  // gone meanwhile: nothing left to lose
    co_return true;
  }
  QString error = contents.error;
  QString copyPath;
  if (error.isEmpty()) {
    copyPath = unreadableCopyPath(file->path);
    try {
      co_await atomicWriteBytes(copyPath, contents.bytes);
    } catch (const std::exception& failure) {
      error = QString::fromUtf8(failure.what());
    }
  }
  if (!error.isEmpty()) {
    file->logger.severe(
        QStringLiteral("unreadable settings file could not be copied aside, not overwriting it: ") +
        error);
    co_return false;
  }
  // Cleared only after the copy has been written, so a failed attempt keeps the damaged file
  // protected from rewrites.
  file->unreadableCopyPending = false;
  file->copyPath = copyPath;
  file->logger.severe(QStringLiteral("unreadable settings file copied aside to ") + copyPath);
  co_return true;
}

}  // namespace orvane
