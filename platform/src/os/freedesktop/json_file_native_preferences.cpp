/*
 * Holds preference values in memory, saves them to a JSON file and takes over edits that others
 * make in that file. setValue and remove mark a key in dirty_ and schedule a background write,
 * while synchronize and the destructor write at once. Writes are numbered, so that a slow
 * background write gives way to a later one. disk_ and diskBytes_ keep what the file was last
 * known to hold, by which onFolderChanged tells an outside edit from the object's own write. A
 * file that cannot be read is copied aside before it is overwritten.
 */
#include "platform/src/os/freedesktop/json_file_native_preferences.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include "core/src/util/atomic_file.h"
#include "core/src/util/atomic_write_leftovers.h"
#include "core/src/util/detach.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/private_directories.h"
#include "core/src/util/unreadable_copy.h"
#include "platform/src/channel/encodable_json.h"

namespace orvane::platform {

using engine::EncodableValue;

// With the usual configuration folder, "demo" gives ~/.config/demo.json.
QString JsonFileNativePreferences::pathFor(const QString& bundleIdentifier) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QLatin1Char('/') + bundleIdentifier + QStringLiteral(".json");
}

JsonFileNativePreferences::JsonFileNativePreferences(QString path,
                                                     std::shared_ptr<Scheduler> scheduler,
                                                     QObject* parent)
    : NativePreferences(parent), path_(std::move(path)), scheduler_(std::move(scheduler)) {
  backgroundWriteEnded_.set();
  // A write that a kill interrupted leaves its temporary copy beside the file; the folder is
  // shared with other programs, so only this file's own temporary names are taken.
  const AtomicWriteLeftovers leftovers = removeAtomicWriteLeftoversOf(path_);
  if (!leftovers.removed.isEmpty())
    log_.info(QStringLiteral("removed interrupted preference writes: ") +
              QString::number(leftovers.removed.size()));
  DiskState disk = readDisk(path_);
  // Kept for an unreadable file too, so that onFolderChanged does not report the same content as a
  // new edit.
  diskBytes_ = disk.bytes;
  if (!disk.readable) {
    log_.warning(
        QStringLiteral("preferences file is not a readable JSON object, starting empty: ") + path_);
    unreadableCopyPending_ = true;
  } else {
    values_ = disk.values;
    disk_ = std::move(disk.values);
  }
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
          &JsonFileNativePreferences::onFolderChanged);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this,
          &JsonFileNativePreferences::onFolderChanged);
  watchFolder();
}

JsonFileNativePreferences::~JsonFileNativePreferences() {
  cancelScheduledWrite();
  // A background write still under way gives way to this one when it resumes.
  writeNow();
}

std::optional<EncodableValue> JsonFileNativePreferences::value(const QString& key) const {
  const auto found = values_.find(key);
  if (found == values_.end())
    return std::nullopt;
  return found->second;
}

void JsonFileNativePreferences::setValue(const QString& key, const EncodableValue& value) {
  // Checked before the value is stored, because serialized() takes the JSON of each stored value
  // without asking whether there is one.
  if (!jsonFromEncodable(value)) {
    log_.severe(QStringLiteral("refusing a value that JSON cannot hold (NaN or infinity) for ") +
                key);
    return;
  }
  const auto found = values_.find(key);
  if (found != values_.end() && found->second == value)
    return;
  values_[key] = value;
  changedLocally(key);
}

void JsonFileNativePreferences::remove(const QString& key) {
  if (values_.erase(key) > 0)
    changedLocally(key);
}

// Blocks until the file is written, and is also true when there was nothing to write. A background
// write under way is overtaken, not waited for.
bool JsonFileNativePreferences::synchronize() {
  cancelScheduledWrite();
  return writeNow();
}

// Waits for the running write, then starts another if changes came in meanwhile, until none is
// left. The first failure ends it, since a write that keeps failing would otherwise be repeated
// without end.
QCoro::Task<bool> JsonFileNativePreferences::flush() {
  const QPointer self(this);
  cancelScheduledWrite();
  if (!backgroundWrite_)
    startWrite();
  while (backgroundWrite_) {
    // A copy, because the next startWrite puts a fresh latch in the member and this object may be
    // gone when the wait ends.
    const AsyncLatch ended = backgroundWriteEnded_;
    co_await ended.wait();
    if (!self)
      co_return false;
    if (!lastWriteSucceeded_)
      co_return false;
    if (!backgroundWrite_)
      startWrite();  // changes made while the write ran
  }
  co_return !hasUnwritten();
}

void JsonFileNativePreferences::changedLocally(const QString& key) {
  // Marked before the signal goes out, so a listener that calls synchronize has this change
  // written too.
  dirty_.insert(key);
  scheduleWrite();
  emit changed();
}

// The delay runs from the first change and later ones join it, so a steady stream of changes
// cannot put the write off for good.
void JsonFileNativePreferences::scheduleWrite() {
  if (pendingWrite_)
    return;
  pendingWrite_ = scheduler_->after(kWriteDelay, [self = QPointer(this)] {
    if (!self)
      return;
    // Emptied before the write starts, so that a change made from then on can schedule the next
    // one.
    self->pendingWrite_.reset();
    self->startWrite();
  });
}

void JsonFileNativePreferences::cancelScheduledWrite() {
  if (pendingWrite_) {
    pendingWrite_->cancel();
    pendingWrite_.reset();
  }
}

// An absent file gives no bytes and no values. Content that cannot be parsed, or valid JSON that
// is not an object, such as [1], is unreadable, but its bytes are still returned for comparison.
JsonFileNativePreferences::DiskState JsonFileNativePreferences::readDisk(const QString& path) {
  DiskState state;
  QFile file(path);
  if (!file.exists())
    return state;
  state.exists = true;
  if (!file.open(QIODevice::ReadOnly)) {
    state.readable = false;
    return state;
  }
  state.bytes = file.readAll();
  const std::optional<nlohmann::ordered_json> document = parseJsonDocument(state.bytes);
  if (file.error() != QFileDevice::NoError || !document || !document->is_object()) {
    state.readable = false;
    return state;
  }
  for (auto it = document->begin(); it != document->end(); ++it)
    state.values[QString::fromStdString(it.key())] = encodableFromJson(it.value());
  return state;
}

QByteArray JsonFileNativePreferences::serialized() const {
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values_)
    document[key.toStdString()] = *jsonFromEncodable(value);
  // Text that is not valid UTF-8 is written with replacement characters; by default the JSON
  // library would throw here.
  return QByteArray::fromStdString(
             document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)) +
         '\n';
}

// One background write runs at a time. A call during it just leaves a note in writeAgain_, and
// writeInBackground calls here again when it ends.
void JsonFileNativePreferences::startWrite() {
  if (backgroundWrite_) {
    writeAgain_ = true;
    return;
  }
  // An edit from outside that the watch has not reported yet is taken over first, so that the
  // rewrite does not undo it.
  onFolderChanged();
  if (dirty_.empty())
    return;
  // Keys changed while the write runs collect in the emptied dirty_. onFolderChanged protects both
  // sets, and a failed write puts these keys back.
  writing_ = std::exchange(dirty_, {});
  backgroundWrite_ = true;
  // Replaced before the write starts, since writeInBackground copies the latch that it sets at its
  // end.
  backgroundWriteEnded_ = AsyncLatch();
  detach(writeInBackground(serialized(), values_, ++issuedWrites_, unreadableCopyPending_), log_,
         QStringLiteral("preferences save failed"));
}

// `bytes` and `values` are the same state in two forms, taken at one moment; both are needed to
// record what the file holds after the rename.
QCoro::Task<void> JsonFileNativePreferences::writeInBackground(QByteArray bytes, Values values,
                                                               quint64 generation, bool copyAside) {
  const QPointer self(this);
  const QString path = path_;
  // Tells a waiting flush that this write ended, however it ends: the last thing done here,
  // since the flush may resume at once.
  struct Ended {
    AsyncLatch latch;
    ~Ended() { latch.set(); }
  } ended{backgroundWriteEnded_};
  std::optional<QString> failure;
  bool supersededWrite = false;
  // If the copy cannot be made, `failure` is set and the write below is skipped, so the unreadable
  // file stays as it is.
  if (copyAside) {
    QFile file(path);
    if (file.exists()) {
      QByteArray unreadable;
      if (!file.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("the unreadable file cannot be read to copy it aside: ") +
                  file.errorString();
      } else {
        unreadable = file.readAll();
        const QString copyPath = unreadableCopyPath(path);
        try {
          co_await atomicWriteBytes(copyPath, unreadable);
          log_.severe(QStringLiteral("unreadable preferences file copied aside to ") + copyPath);
        } catch (const FileIoException& error) {
          failure =
              QStringLiteral("the unreadable file could not be copied aside: ") + error.message();
        }
      }
    }
    if (!self)
      co_return;
    if (!failure && committedWrite_ < generation)
      unreadableCopyPending_ = false;
  }
  if (!failure) {
    bool tookTurn = false;
    Values previousDisk;
    QByteArray previousBytes;
    // Decides just before the rename whether this write still counts. If it is number 4 and
    // synchronize has meanwhile committed number 5, it throws, and the newer file stays.
    const BeforeCommit takeTurn = [&] {
      if (!self || committedWrite_ > generation) {
        supersededWrite = true;
        throw FileIoException(QStringLiteral("a later write replaced this one"));
      }
      // The watch may report the rename before this coroutine resumes: it is ours.
      tookTurn = true;
      previousDisk = std::exchange(disk_, values);
      previousBytes = std::exchange(diskBytes_, bytes);
    };
    try {
      co_await atomicWriteBytes(path, bytes, takeTurn);
    } catch (const FileIoException& error) {
      // Only flushing the folder failed when the file already holds the bytes.
      if (!supersededWrite && !(tookTurn && readDisk(path).bytes == bytes)) {
        failure = error.message();
        // The rename failed at once, in the same turn of the event loop as `takeTurn`.
        if (tookTurn && self) {
          // The file still has its old content. Without putting the old record back, the next
          // onFolderChanged would take that content for an outside edit.
          disk_ = std::move(previousDisk);
          diskBytes_ = std::move(previousBytes);
        }
      }
    }
  }
  if (!self)
    co_return;
  // After a later write has committed, this one changes neither dirty_ nor committedWrite_, which
  // already describe the newer file.
  if (!supersededWrite && committedWrite_ < generation) {
    if (failure) {
      log_.severe(QStringLiteral("preferences save failed, trying again at the next change: ") +
                  *failure);
      // No new attempt is scheduled here: the keys wait for the next change, flush or synchronize.
      dirty_.insert(writing_.begin(), writing_.end());
    } else {
      committedWrite_ = generation;
      watchFolder();
    }
  }
  writing_.clear();
  // A write that gave way in takeTurn counts as a success, since the file already holds a later
  // state.
  lastWriteSucceeded_ = !failure;
  // Has to be cleared before startWrite, which would otherwise merely set writeAgain_ again.
  backgroundWrite_ = false;
  if (std::exchange(writeAgain_, false))
    startWrite();
}

bool JsonFileNativePreferences::writeNow() {
  // An edit from outside that the watch has not reported yet is taken over first, so that the
  // rewrite does not undo it.
  onFolderChanged();
  if (!hasUnwritten())
    return true;
  // Gives up rather than lose the unreadable content; the keys stay marked for a later write.
  if (unreadableCopyPending_ && !preserveUnreadableFile())
    return false;
  const QByteArray bytes = serialized();
  try {
    atomicWriteBytesNow(path_, bytes);
  } catch (const FileIoException& error) {
    log_.severe(QStringLiteral("preferences save failed, trying again at the next change: ") +
                error.message());
    return false;
  }
  // Higher than any number handed out so far, which is what makes a background write still under
  // way give way.
  committedWrite_ = ++issuedWrites_;
  disk_ = values_;
  diskBytes_ = bytes;
  dirty_.clear();
  // The keys of a background write are covered too, since values_ already held their changes.
  writing_.clear();
  watchFolder();
  return true;
}

// False means that the file must not be overwritten.
bool JsonFileNativePreferences::preserveUnreadableFile() {
  QFile file(path_);
  if (!file.exists()) {
    unreadableCopyPending_ = false;  // gone meanwhile: nothing left to lose
    return true;
  }
  QString error;
  QString copyPath;
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
  } else {
    const QByteArray bytes = file.readAll();
    copyPath = unreadableCopyPath(path_);
    try {
      atomicWriteBytesNow(copyPath, bytes);
    } catch (const FileIoException& failure) {
      error = failure.message();
    }
  }
  if (!error.isEmpty()) {
    log_.severe(QStringLiteral(
                    "unreadable preferences file could not be copied aside, not overwriting it: ") +
                error);
    return false;
  }
  unreadableCopyPending_ = false;
  log_.severe(QStringLiteral("unreadable preferences file copied aside to ") + copyPath);
  return true;
}

// Adds just the watches that are missing, so it can be called at any time. The folder is created
// first because a missing one cannot be watched; if that fails, the values still work in memory.
void JsonFileNativePreferences::watchFolder() {
  const QString folder = QFileInfo(path_).absolutePath();
  try {
    createPrivateDirectories(folder);
  } catch (const FileIoException& error) {
    log_.warning(QStringLiteral("preferences folder unavailable: ") + error.message());
  }
  if (watcher_.directories().isEmpty())
    watcher_.addPath(folder);
  // The file's own watch sees writes in place; a replacement ends it, so it is set again.
  if (watcher_.files().isEmpty() && QFileInfo::exists(path_))
    watcher_.addPath(path_);
}

// Compares the file's last known state with its present one and carries just the differences into
// values_. If volume was 3 and the file now says 5, memory gets 5, unless volume has an unwritten
// change to 7: then 7 stays and the next write puts it in the file.
void JsonFileNativePreferences::onFolderChanged() {
  watchFolder();
  DiskState disk = readDisk(path_);
  if (disk.bytes == diskBytes_)
    return;  // our own write, or nothing new
  // Recorded before the content is judged, so an unreadable edit is reported once and not at each
  // later call.
  diskBytes_ = disk.bytes;
  if (!disk.readable) {
    log_.warning(
        QStringLiteral("preferences file edited into an unreadable form, keeping the "
                       "values in memory; it is copied aside before the next write"));
    unreadableCopyPending_ = true;
    return;
  }
  unreadableCopyPending_ = false;
  bool changedHere = false;
  // Keys of both states are needed: one found just in disk_ was deleted by the edit.
  std::set<QString> keys;
  for (const auto& entry : disk_)
    keys.insert(entry.first);
  for (const auto& entry : disk.values)
    keys.insert(entry.first);
  for (const QString& key : keys) {
    const auto before = disk_.find(key);
    const auto after = disk.values.find(key);
    const bool wasThere = before != disk_.end();
    const bool isThere = after != disk.values.end();
    if (wasThere == isThere && (!isThere || before->second == after->second))
      continue;  // unchanged on disk
    if (dirty_.count(key) > 0 || writing_.count(key) > 0)
      continue;  // our own change, not written yet, wins
    const auto current = values_.find(key);
    if (isThere) {
      if (current != values_.end() && current->second == after->second)
        continue;
      values_[key] = after->second;
    } else {
      if (current == values_.end())
        continue;
      values_.erase(current);
    }
    changedHere = true;
  }
  // Moves on for the keys where our own change won as well, so the next edit is compared with what
  // the file held now.
  disk_ = std::move(disk.values);
  // One signal covers the whole edit, sent once values_ and disk_ are both up to date.
  if (changedHere)
    emit changed();
}

}  // namespace orvane::platform
