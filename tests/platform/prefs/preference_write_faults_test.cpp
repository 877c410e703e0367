// Where and in which order the native preferences reach the disk: their writes flush the file
// off the main thread, the newest values always win, and a failed write is tried again.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/src/os/freedesktop/json_file_native_preferences.h"
#include "platform/src/services/settings/orvane_settings_adapter.h"
#include "tests/platform/plugin/plugin_harness.h"
#include "tests/support/await_task.h"
#include "tests/support/event_loop.h"
#include "tests/support/fsync_thread_log.h"
#include "tests/support/full_disk.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;
using orvane::testing::awaitTask;
using orvane::testing::runEventsUntil;

// Works on one file per test. Calling open() again gives an independent instance on the same path,
// which is how the tests tell what reached the disk from what a store merely holds in memory.
class PreferenceWrites : public ::testing::Test {
 protected:
  QString path() const { return folder_.filePath("com.dravik.kolvar.json"); }
  QByteArray fileBytes() const {
    QFile file(path());
    // A file that does not exist yet reads as empty, so this can be polled before the first write
    // lands.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  std::unique_ptr<JsonFileNativePreferences> open() const {
    return std::make_unique<JsonFileNativePreferences>(path(), std::make_shared<SystemScheduler>());
  }

  QTemporaryDir folder_;
};

TEST_F(PreferenceWrites, AChangeIsFlushedOffTheMainThread) {
  auto store = open();
  const orvane::testing::MainThreadFsyncs fsyncs;
  store->setValue("capsule.origin", "120,40");
  // No flush is requested here: the change alone has to lead to a write while the event loop runs.
  ASSERT_TRUE(runEventsUntil([&] { return fileBytes().contains("120,40"); }));
  EXPECT_EQ(fsyncs.count(), 0);
}

TEST_F(PreferenceWrites, TheChannelsSynchronizeAnswersOnceTheFileHoldsTheValue) {
  testing::PlatformHarness harness({}, [this](PlatformBackends& backends) {
    backends.preferences = [this]() -> std::unique_ptr<NativePreferences> { return open(); };
    backends.settings = [](NativePreferences& preferences) {
      return std::make_unique<OrvaneSettingsAdapter>(preferences);
    };
  });
  // Declares the key, without which the set would be refused. The counter is created after this,
  // so it covers the set and the synchronize.
  harness.ask("settingsSnapshot", EncodableMap{{"keys", engine::EncodableList{"polish"}}});
  const orvane::testing::MainThreadFsyncs fsyncs;
  harness.ask("settingsSet", EncodableMap{{"key", "polish"}, {"type", "int"}, {"value", 3}});
  harness.ask("settingsSynchronize");
  // Read straight after the answer, without running the event loop for the write: the answer
  // itself must wait for the file. The match includes the space after the colon, so it depends on
  // the file's JSON layout.
  EXPECT_TRUE(fileBytes().contains("\"polish\": 3")) << fileBytes().toStdString();
  EXPECT_EQ(fsyncs.count(), 0);
}

TEST_F(PreferenceWrites, ABlockingSynchronizeDuringABackgroundWriteKeepsTheNewestValue) {
  auto store = open();
  store->setValue("k", "first");
  QCoro::Task<bool> flushing = store->flush();  // under way on a worker thread
  store->setValue("k", "second");
  // Blocks while the flush of "first" is still pending, and must leave "second" in the file by the
  // time it returns.
  EXPECT_TRUE(store->synchronize());
  EXPECT_TRUE(fileBytes().contains("second"));
  awaitTask(std::move(flushing));
  // Gives a late write of "first" the chance to land before the file is checked again.
  orvane::testing::drainEvents();
  EXPECT_TRUE(fileBytes().contains("second")) << "an older write landed over a newer one";
  EXPECT_EQ(open()->value("k"), EncodableValue("second"));
}

TEST_F(PreferenceWrites, ChangesDuringAWriteFollowInTheirOrder) {
  auto store = open();
  store->setValue("k", 1);
  QCoro::Task<bool> first = store->flush();
  store->setValue("k", 2);
  store->setValue("other", true);
  // The later flush is awaited first. It must cover both changes made after the first flush began,
  // and the earlier task must still finish with success.
  EXPECT_TRUE(awaitTask(store->flush()));
  EXPECT_TRUE(awaitTask(std::move(first)));
  EXPECT_EQ(open()->value("k"), EncodableValue(std::int64_t{2}));
  EXPECT_EQ(open()->value("other"), EncodableValue(true));
}

TEST_F(PreferenceWrites, AFailedWriteIsTriedAgainAtTheNextFlush) {
  auto store = open();
  store->setValue("k", "kept");
  {
    // The disk counts as full only inside this scope, so the second flush below meets a working
    // one.
    const orvane::testing::FullDisk full;
    EXPECT_FALSE(awaitTask(store->flush()));
  }
  EXPECT_EQ(store->value("k"), EncodableValue("kept"));
  // Nothing was set since the failure, so the store must still remember that "k" is unsaved.
  EXPECT_TRUE(awaitTask(store->flush()));
  EXPECT_EQ(open()->value("k"), EncodableValue("kept"));
}

}  // namespace
}  // namespace orvane::platform
