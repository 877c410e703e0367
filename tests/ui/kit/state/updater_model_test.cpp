// The updater's presentation over a scripted host, and the beta choice.
#include <gtest/gtest.h>

#include "core/src/settings/memory_settings_store.h"
#include "core/src/util/async_latch.h"
#include "tests/support/captured_log.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/updater_states.h"
#include "tests/support/wait_until.h"
#include "ui/kit/state/update_channel.h"
#include "ui/kit/state/updater_model.h"

namespace orvane::test {
namespace {

// A native updater whose first read waits until the test answers it.
class ScriptedUpdaterHost final : public UpdaterHost {
 public:
  QCoro::Task<UpdaterState> read() override {
    ++reads;
    // The copy shares its state with `readGate`, so a later `set()` on the member releases a read
    // already waiting here. `readAnswer` is looked up only after the wait, which lets a test
    // choose the answer once the model exists.
    const AsyncLatch gate = readGate;
    co_await gate.wait();
    co_return UpdaterState(readAnswer);
  }
  QCoro::Task<void> checkNow(bool userInitiated) override {
    checks << userInitiated;
    co_return;
  }
  QCoro::Task<void> channelDidChange(bool betaEnabled) override {
    channelChanges << betaEnabled;
    co_return;
  }
  void announce(const UpdaterState& state) { emit changed(state); }

  AsyncLatch readGate;
  UpdaterState readAnswer;
  int reads = 0;
  QList<bool> checks;
  QList<bool> channelChanges;
};

TEST(UpdaterModelTest, WithoutANativeUpdaterNothingIsSent) {
  NoUpdaterHost host;
  UpdaterModel model(host);
  EXPECT_FALSE(model.state().isConfigured);
  model.checkNow();
  model.channelDidChange(true);
  EXPECT_TRUE(host.checks.isEmpty());
  EXPECT_TRUE(host.channelChanges.isEmpty());
}

TEST(UpdaterModelTest, UnableToCheckIgnoresChecksButHearsTheChannel) {
  ScriptedUpdaterHost host;
  host.readAnswer = configuredUpdater(false);
  host.readGate.set();
  UpdaterModel model(host);
  runTask(waitUntil([&] { return model.state().isConfigured; }));
  model.checkNow();
  model.channelDidChange(false);
  // The check was requested before the channel change, so waiting for the change to arrive gives a
  // wrongly forwarded check time to show up too.
  runTask(waitUntil([&] { return !host.channelChanges.isEmpty(); }));
  EXPECT_TRUE(host.checks.isEmpty());
  EXPECT_EQ(host.channelChanges, QList<bool>{false});

  // Once the updater reports that it can check, the same call goes through, marked as initiated by
  // the user.
  host.announce(configuredUpdater(true));
  model.checkNow();
  runTask(waitUntil([&] { return !host.checks.isEmpty(); }));
  EXPECT_EQ(host.checks, QList<bool>{true});
}

// The application's settings hold the beta choice; the updater hears it as soon as it is
// configured, once, as it stands then, and again only at a change.
TEST(UpdaterModelTest, TheBetaChoiceIsToldOnceTheUpdaterIsConfigured) {
  ScriptedUpdaterHost host;
  bool stored = false;
  // The choice is passed as a callback and read when the updater becomes configured. `stored` is
  // false at construction and true by then, so the host hears true.
  UpdaterModel model(host, [&stored] { return stored; });
  EXPECT_TRUE(host.channelChanges.isEmpty());
  stored = true;
  host.readAnswer = configuredUpdater(false);
  host.readGate.set();
  runTask(waitUntil([&] { return model.state().isConfigured; }));
  EXPECT_EQ(host.channelChanges, QList<bool>{true});

  // A further announcement does not read the choice again, although it now differs; only
  // `channelDidChange` sends it.
  stored = false;
  host.announce(configuredUpdater(true, QStringLiteral("3.2.0")));
  EXPECT_EQ(host.channelChanges, QList<bool>{true});
  model.channelDidChange(false);
  EXPECT_EQ(host.channelChanges, (QList<bool>{true, false}));
}

TEST(UpdaterModelTest, AStateAnnouncedDuringASlowFirstReadWins) {
  ScriptedUpdaterHost host;
  host.readAnswer = configuredUpdater(true);  // older: no update yet
  UpdaterModel model(host);
  // Arrives while the first read is still held. The read's older answer, without a version, must
  // then not overwrite it.
  host.announce(configuredUpdater(true, QStringLiteral("3.2.0")));
  host.readGate.set();
  runTask(waitUntil([&] { return host.reads == 1; }));
  runTask(waitUntil([] { return true; }));
  EXPECT_EQ(model.state().availableVersion, QStringLiteral("3.2.0"));
}

TEST(UpdaterModelTest, AFailedFirstReadKeepsTheInitialState) {
  class FailingHost final : public UpdaterHost {
   public:
    QCoro::Task<UpdaterState> read() override {
      throw std::runtime_error("channel closed");
      // Never reached, but it makes this function a coroutine. The exception is therefore kept in
      // the task and surfaces where the model awaits it, instead of being thrown straight out of
      // the call.
      co_return UpdaterState{};
    }
    QCoro::Task<void> checkNow(bool) override { co_return; }
    QCoro::Task<void> channelDidChange(bool) override { co_return; }
  } host;
  // Must exist before the model, whose constructor starts the read that fails.
  CapturedLog log;
  UpdaterModel model(host);
  runTask(waitUntil([&] { return !log.records.empty(); }));
  EXPECT_EQ(log.lines(), QStringList{"[WARNING] orvane.app.updater: updaterState failed; the "
                                     "update entry stays disabled: channel closed"});
  EXPECT_FALSE(model.state().isConfigured);
}

}  // namespace
}  // namespace orvane::test
