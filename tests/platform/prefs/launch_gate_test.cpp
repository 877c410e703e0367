/*
 * Tests how a start is allowed or refused, at three levels. The table rows call the gate's
 * computation directly with prepared preferences, methods and running copies. The process tests
 * start real probe programs that share one runtime folder, so that the lock is taken, refused and
 * released between separate processes. The last test runs a private X server and shows that a
 * latch keeps its first reading of the Shift key while the live state changes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <initializer_list>

#include "platform/src/app/launch_latch.h"
#include "platform/src/app/orvane_host_startup_gate.h"
#include "platform/src/app/process_launch_state.h"
#include "platform/src/channel/orvane_contract.h"
#include "platform/src/os/x11/x11_shift_state.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/private_x_server.h"
#include "tests/support/qt_printers.h"
#include "tests/support/required_service.h"

// Xlib last: its macros would rename words in the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace orvane::platform {
namespace {

using engine::EncodableValue;

// Bound of the waits for the probe processes: a hang guard.
constexpr int kProcessBoundMs = 30000;

// One case for the gate. An allowCoexist without a value leaves the preference unset, which is a
// different input from a stored false. removedMethods are taken out of the full list of
// implemented methods, and asksForRunningCopies tells whether the gate has to look for other
// copies at all.
struct GateRow {
  const char* name;
  OrvaneHostKind host;
  std::optional<EncodableValue> allowCoexist;
  QList<qint32> running;
  QStringList removedMethods;
  LaunchGateDecision expected;
  bool asksForRunningCopies;
};

// GoogleTest finds this by its name and parameter type; without it a failing row would be printed
// as raw bytes.
void PrintTo(const GateRow& row, std::ostream* out) {
  *out << row.name;
}

class LaunchGate : public ::testing::TestWithParam<GateRow> {};

TEST_P(LaunchGate, DecidesFromItsInputs) {
  const GateRow& row = GetParam();
  MemoryNativePreferences defaults;
  if (row.allowCoexist)
    defaults.setValue(QString(host_startup_gate::kAllowCoexistKey), *row.allowCoexist);
  QStringList methods = OrvaneContract::implementedMethods();
  // Starting from the real list and removing names keeps the rows valid when the contract gains a
  // method.
  for (const QString& method : row.removedMethods)
    methods.removeAll(method);
  int asked = 0;
  // The running copies are handed over as a callable, so the gate can decide without asking for
  // them; the counter shows whether it did.
  const LaunchGateDecision decision = host_startup_gate::compute(row.host, defaults, methods, [&] {
    ++asked;
    return row.running;
  });
  EXPECT_EQ(decision, row.expected);
  // Compares only whether the gate asked, not how many times.
  EXPECT_EQ(asked > 0, row.asksForRunningCopies);
}

const QList<qint32> kOther{4242};

// Some rows give two reasons at once to fix their order. With copy 4242 running and
// "settingsWrite" missing, the refusal is for coexistence and names no methods. The last row
// removes "hotkeySetChordRef" first, yet expects "settingsWrite" first: the answer follows the
// required order and not the order of removal. The text "true" does not count as the boolean, so
// that row is refused like an unset one.
INSTANTIATE_TEST_SUITE_P(Rows, LaunchGate,
                         ::testing::Values(GateRow{"development_host_always_proceeds",
                                                   OrvaneHostKind::devHost,
                                                   std::nullopt,
                                                   kOther,
                                                   {"settingsWrite"},
                                                   {},
                                                   false},
                                           GateRow{"shipping_alone_with_every_method",
                                                   OrvaneHostKind::shipping,
                                                   std::nullopt,
                                                   {},
                                                   {},
                                                   {},
                                                   true},
                                           GateRow{"coexistence_allowed",
                                                   OrvaneHostKind::shipping,
                                                   EncodableValue(true),
                                                   kOther,
                                                   {},
                                                   {},
                                                   false},
                                           GateRow{"second_copy_refused_before_missing_methods",
                                                   OrvaneHostKind::shipping,
                                                   std::nullopt,
                                                   kOther,
                                                   {"settingsWrite"},
                                                   {LaunchDecision::refuseCoexistence, kOther, {}},
                                                   true},
                                           GateRow{"allow_coexist_false",
                                                   OrvaneHostKind::shipping,
                                                   EncodableValue(false),
                                                   kOther,
                                                   {},
                                                   {LaunchDecision::refuseCoexistence, kOther, {}},
                                                   true},
                                           GateRow{"allow_coexist_as_text_is_not_true",
                                                   OrvaneHostKind::shipping,
                                                   EncodableValue("true"),
                                                   kOther,
                                                   {},
                                                   {LaunchDecision::refuseCoexistence, kOther, {}},
                                                   true},
                                           GateRow{"missing_methods_in_required_order",
                                                   OrvaneHostKind::shipping,
                                                   std::nullopt,
                                                   {},
                                                   {"hotkeySetChordRef", "settingsWrite"},
                                                   {LaunchDecision::refuseAssembly,
                                                    {},
                                                    {"settingsWrite", "hotkeySetChordRef"}},
                                                   true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The decision is kept in state of the whole process, so the test resets it before, to start
// undecided, and after, to leave nothing for other tests.
TEST(LaunchGateProcess, TheDecisionIsComputedOncePerProcess) {
  process_launch::reset();
  int computed = 0;
  auto compute = [&computed] {
    ++computed;
    return LaunchGateDecision{LaunchDecision::refuseAssembly, {}, {"x"}};
  };
  process_launch::evaluateGate(compute);
  // This callable would give a default decision; getting refuseAssembly back shows that the stored
  // decision was returned and the callable ignored.
  EXPECT_EQ(process_launch::evaluateGate([] { return LaunchGateDecision{}; }).kind,
            LaunchDecision::refuseAssembly);
  EXPECT_EQ(computed, 1);
  process_launch::recordMainFrameRestored(false);
  process_launch::recordMainFrameRestored(true);
  // The first record wins: false was recorded before true and stays.
  EXPECT_EQ(process_launch::mainFrameRestored(), false);
  process_launch::reset();
}

// Shipping launches as real processes (the probe) sharing one runtime folder; each prints its
// decision on a line, and again after each retry.
class GateProbes {
 public:
  // Keeps the rest of the system environment and replaces just the two folders. The configuration
  // folder starts empty, so no stored preference allows coexistence.
  GateProbes() {
    environment_.insert("XDG_RUNTIME_DIR", runtime_.path());
    environment_.insert("XDG_CONFIG_HOME", config_.path());
  }

  QString runtimeFolder() const { return runtime_.path(); }
  // Returns the probe's first line, its decision at start. The probe then keeps running, because
  // its standard input stays open until end() closes it. ORVANE_BUILD_DIR must be set for the
  // program to be found.
  QString launch(QProcess& process) const {
    process.setProcessEnvironment(environment_);
    process.start(qEnvironmentVariable("ORVANE_BUILD_DIR") + "/tests/launch_gate_probe", {});
    EXPECT_TRUE(process.waitForStarted(kProcessBoundMs));
    return answer(process);
  }
  static QString retry(QProcess& process) {
    process.write("retry\n");
    return answer(process);
  }
  // Ends the probes, in this order.
  static void end(std::initializer_list<QProcess*> processes) {
    for (QProcess* process : processes) {
      // Closing the channel ends the probe's read loop, so it returns from main by itself. Each
      // process is waited for before the next is told to end, which makes the order of the list
      // the order of exit.
      process->closeWriteChannel();
      EXPECT_TRUE(process->waitForFinished(kProcessBoundMs));
    }
  }

 private:
  static QString answer(QProcess& process) {
    // Output may arrive in pieces, so this waits until a whole line is buffered. A timeout or an
    // exit of the probe ends the loop too; the text is then empty or incomplete and the caller's
    // comparison fails instead of hanging.
    while (!process.canReadLine() && process.waitForReadyRead(kProcessBoundMs)) {
    }
    return QString::fromUtf8(process.readLine()).trimmed();
  }

  // The tests declare the probes object before their processes, so the folders are removed only
  // after the process objects are gone.
  QTemporaryDir runtime_;
  QTemporaryDir config_;
  QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
};

TEST(LaunchGateProcess, ASecondShippingCopyIsRefusedWithTheFirstCopysId) {
  const GateProbes probes;
  QProcess first;
  QProcess second;
  EXPECT_EQ(probes.launch(first), "proceed");
  // The lock is a file of the application's: private, whatever the umask.
  const QFileInfoList locks = QDir(probes.runtimeFolder()).entryInfoList({"*.lock"}, QDir::Files);
  // Asserted because first() must not be called on an empty list.
  ASSERT_EQ(locks.size(), 1);
  struct stat lock {};
  ASSERT_EQ(::stat(QFile::encodeName(locks.first().filePath()).constData(), &lock), 0);
  // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky: a
  // regular file's mode 0100600 becomes 0600, read and write for the owner alone.
  EXPECT_EQ(lock.st_mode & 07777, 0600u);
  // The probe is started directly, without a shell between, so the id QProcess knows is the one
  // the probe itself runs under.
  EXPECT_EQ(probes.launch(second), QString("refuseCoexistence %1").arg(first.processId()));
  // A refused probe does not exit on its own; it waits for input like the first and has to be
  // ended as well.
  GateProbes::end({&second, &first});
  // The first copy is gone, and with it its lock.
  QProcess third;
  EXPECT_EQ(probes.launch(third), "proceed");
  GateProbes::end({&third});
}

// A start refused beside a copy that is ending tries again: refused while that copy holds the
// lock, it goes on once the copy is gone, and from then on holds the lock itself.
TEST(LaunchGateProcess, ARefusedStartThatTriesAgainGoesOnOnceTheOtherCopyEnded) {
  const GateProbes probes;
  QProcess first;
  QProcess second;
  QProcess third;
  ASSERT_EQ(probes.launch(first), "proceed");
  const QString refusedForFirst = QString("refuseCoexistence %1").arg(first.processId());
  ASSERT_EQ(probes.launch(second), refusedForFirst);

  EXPECT_EQ(GateProbes::retry(second), refusedForFirst) << "the first copy still runs";
  // Waits for the exit, so the lock is already free when the next retry is made.
  GateProbes::end({&first});
  EXPECT_EQ(GateProbes::retry(second), "proceed");
  EXPECT_EQ(GateProbes::retry(second), "proceed") << "a decision to go on stays";
  // The refusal names the second copy, which shows that its successful retry took the lock and did
  // not merely report that it was free.
  EXPECT_EQ(probes.launch(third), QString("refuseCoexistence %1").arg(second.processId()));
  GateProbes::end({&third, &second});
}

// Presses or releases a key through XTest and waits until the server has done it.
void fakeKey(Display* display, KeySym key, bool press) {
  // XTest works on key codes, so the symbol is first mapped through the server's keyboard layout.
  // CurrentTime asks for no delay.
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), press ? True : False, CurrentTime);
  // x11ShiftHeld is given the display's name and not this connection, so the request must have
  // been carried out before it asks. False keeps queued events.
  XSync(display, False);
}

TEST(ShiftLatch, KeepsTheStateOfTheFirstSample) {
  testing::PrivateXServer server;
  ORVANE_REQUIRE_SERVICE(server.running(), server.failure().toStdString());
  Display* display = XOpenDisplay(server.display().constData());
  ASSERT_NE(display, nullptr);
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));

  // Two latches over the same reading differ only in when they are first sampled: this one before
  // Shift goes down, the other while it is held.
  LaunchLatch earlier([&] { return x11ShiftHeld(server.display()); });
  EXPECT_FALSE(earlier.sample());

  fakeKey(display, XK_Shift_L, true);
  LaunchLatch latch([&] { return x11ShiftHeld(server.display()); });
  EXPECT_TRUE(latch.sample());
  EXPECT_FALSE(earlier.sample());  // Shift pressed only after its first sample

  fakeKey(display, XK_Shift_L, false);
  // The live reading has changed back, so the true that follows can come only from the latch's
  // memory.
  EXPECT_FALSE(x11ShiftHeld(server.display()));
  EXPECT_TRUE(latch.sample());
  XCloseDisplay(display);
}

}  // namespace
}  // namespace orvane::platform
