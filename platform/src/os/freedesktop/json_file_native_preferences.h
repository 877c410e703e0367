#pragma once

#include <QFileSystemWatcher>
#include <map>
#include <memory>
#include <set>

#include "core/src/util/async_latch.h"
#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"
#include "platform/src/os/native_preferences.h"

namespace orvane::platform {

// The native preferences in a typed JSON file: one object from key to value, each value keeping
// its kind. The values in memory are the truth: changes take effect at once, are written a
// moment later in one atomic replacement of the file (several changes in a burst become one
// write), and a write that fails is logged and tried again at the next change or synchronize.
// These writes flush the file to the device off the main thread, one at a time, in the order of
// the changes; only synchronize() (for the end of the process) writes on the calling thread.
// Edits made by others are noticed through a watch on the folder (an atomic replacement
// breaks a watch on the file itself); the file is then read again and the keys that changed on
// disk are taken over, except those with a change of ours not written yet.
class JsonFileNativePreferences final : public NativePreferences {
  Q_OBJECT

 public:
  // How long changes gather before they are written.
  static constexpr Millis kWriteDelay{50};

  // "<XDG config home>/<bundle identifier>.json".
  static QString pathFor(const QString& bundleIdentifier);

  // Loads the file at `path`: a missing file is an empty store; an unreadable one too, and it
  // is copied aside ("<file>.unreadable-<UTC stamp>") before it is first overwritten.
  JsonFileNativePreferences(QString path, std::shared_ptr<Scheduler> scheduler,
                            QObject* parent = nullptr);
  // Writes what is still pending, on the calling thread.
  ~JsonFileNativePreferences() override;

  const QString& path() const { return path_; }

  std::optional<engine::EncodableValue> value(const QString& key) const override;
  // A value holding a double that JSON cannot write (NaN, an infinity) is refused and logged.
  void setValue(const QString& key, const engine::EncodableValue& value) override;
  void remove(const QString& key) override;
  // Blocks until the pending changes are on the device.
  bool synchronize() override;
  QCoro::Task<bool> flush() override;

 private:
  using Values = std::map<QString, engine::EncodableValue>;
  struct DiskState {
    bool exists = false;
    bool readable = true;
    QByteArray bytes;
    Values values;
  };

  static DiskState readDisk(const QString& path);
  void changedLocally(const QString& key);
  void scheduleWrite();
  void cancelScheduledWrite();
  bool hasUnwritten() const { return !dirty_.empty() || !writing_.empty(); }
  QByteArray serialized() const;
  // Starts writing the changes not yet written, or marks them for the write after the one under
  // way.
  void startWrite();
  QCoro::Task<void> writeInBackground(QByteArray bytes, Values values, quint64 generation,
                                      bool copyAside);
  // The blocking write of synchronize() and the destructor.
  bool writeNow();
  bool preserveUnreadableFile();
  void watchFolder();
  void onFolderChanged();

  QString path_;
  std::shared_ptr<Scheduler> scheduler_;
  Logger log_{QStringLiteral("orvane.platform.preferences")};
  Values values_;
  // What the file held when it was last read or written: the base that outside edits are
  // measured against.
  Values disk_;
  QByteArray diskBytes_;
  // Keys changed here and not written yet, and those of the background write under way.
  std::set<QString> dirty_;
  std::set<QString> writing_;
  bool unreadableCopyPending_ = false;
  std::shared_ptr<ScheduledTask> pendingWrite_;
  bool backgroundWrite_ = false;  // a background write is under way
  bool writeAgain_ = false;       // changes came during it
  bool lastWriteSucceeded_ = true;
  AsyncLatch backgroundWriteEnded_;
  // Each write takes the next number; a background write that finds a later one already
  // committed gives way, so the file never goes back to older values.
  quint64 issuedWrites_ = 0;
  quint64 committedWrite_ = 0;
  QFileSystemWatcher watcher_;
};

}  // namespace orvane::platform
