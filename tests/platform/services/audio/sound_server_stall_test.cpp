// A sound server that stops answering (suspended with SIGSTOP, as a hung or swapped-out server
// behaves) while the application asks for the permissions and starts a meeting's system audio:
// the event loop keeps running, and the answers say the server is not there.

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "engine/src/method_codec.h"
#include "platform/src/os/pulse/pulse_device_probe.h"
#include "platform/src/os/pulse/pulse_monitor_recorder.h"
#include "platform/src/services/audio/orvane_system_audio_adapter.h"
#include "platform/src/services/permissions/linux_permission_service.h"
#include "platform/src/services/permissions/system_audio_opt_in.h"
#include "tests/platform/plugin/plugin_harness.h"
#include "tests/support/event_loop.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/qt_printers.h"
#include "tests/support/required_service.h"

namespace orvane::platform {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;
using orvane::testing::PrivatePulseServer;
using orvane::testing::runEventsUntil;

// The longest the event loop may be held up. A call that waited for the stopped server would
// block for at least the probe's answer bound; a healthy loop, even under the sanitizers, stays
// far below a third of it.
constexpr qint64 kLongestStallMs = PulseDeviceProbe::kAnswerBound.count() / 3;
constexpr int kGuardMs = 60000;  // a hang guard, not a timing assertion

// The nanoseconds this thread has waited for a processor while it could have run, from the
// scheduler's statistics ("/proc/thread-self/schedstat": time on a processor, time waiting for
// one, time slices); 0 where the kernel keeps none.
qint64 waitedForAProcessorNs() {
  QFile statistics(QStringLiteral("/proc/thread-self/schedstat"));
  if (!statistics.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> fields = statistics.readAll().simplified().split(' ');
  return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
}

// The state letter of a process ("T" while stopped), from "/proc/<pid>/stat"; "?" if unreadable.
QString processState(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return QStringLiteral("?");
  const QByteArray line = stat.readAll();
  // The name in parentheses may hold spaces: the state follows its closing parenthesis.
  const qsizetype close = line.lastIndexOf(')');
  return close < 0 || close + 2 >= line.size() ? QStringLiteral("?")
                                               : QString(QChar(line.at(close + 2)));
}

// Measures the longest time the event loop went without serving a timer of a few milliseconds,
// less the time a loaded machine kept the thread waiting for a processor: what is left is the
// loop running or blocked in a call, which is what a call that waits for the server would show.
class EventLoopWatchdog {
 public:
  EventLoopWatchdog() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 waited = waitedForAProcessorNs();
      const qint64 held = clock_.nsecsElapsed() - (waited - waited_);
      clock_.restart();
      waited_ = waited;
      longestNs_ = std::max(longestNs_, held);
    });
    clock_.start();
    waited_ = waitedForAProcessorNs();
    timer_.start();
  }
  qint64 longestStallMs() const { return longestNs_ / 1'000'000; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 waited_ = 0;
  qint64 longestNs_ = 0;
};

// The plug-in with the Linux permission probes and system-audio capture over the private
// server; the other services in memory.
PlatformBackends& withSoundServerServices(PlatformBackends& backends) {
  backends.permissions = [](NativePreferences& preferences) {
    auto pulse = std::make_shared<PulseDeviceProbe>();
    PermissionProbes probes;
    probes.pulse = [pulse] { return pulse->read(); };
    probes.inputInjection = [] { return false; };
    probes.keyObservation = [] { return false; };
    return std::make_unique<LinuxPermissionService>(std::move(probes), preferences);
  };
  backends.systemAudio = [](NativePreferences& preferences) {
    return std::make_unique<OrvaneSystemAudioAdapter>(preferences, &PulseMonitorRecorder::open);
  };
  return backends;
}

QString microphone(testing::PlatformHarness& harness) {
  const testing::Answer snapshot = harness.ask("permissionSnapshot");
  const auto* map = snapshot.value.getIf<EncodableMap>();
  const EncodableValue* status = map == nullptr ? nullptr : map->find("microphone");
  const auto* word = status == nullptr ? nullptr : status->getIf<QString>();
  return word == nullptr ? QString() : *word;
}

// Sends "systemAudioStart" without waiting; `answer` gets the error code, or "started".
void startSystemAudio(testing::PlatformHarness& harness, const QString& path,
                      std::shared_ptr<std::optional<QString>> answer) {
  harness.engine().applicationMessenger().send(
      OrvanePlatform::kMethodChannelName,
      engine::encodeMethodCall({"systemAudioStart", EncodableMap{{"path", path}}}),
      [answer](const QByteArray& reply) {
        const engine::MethodEnvelope envelope = engine::decodeEnvelope(reply);
        const auto* error = std::get_if<engine::MethodError>(&envelope);
        *answer = error == nullptr ? QStringLiteral("started") : error->code;
      });
}

TEST(SoundServerStall, NeverHoldsUpTheEventLoopAndIsAnsweredAsNoServer) {
  PrivatePulseServer pulse(PrivatePulseServer::Options{.pipeSource = true});
  ORVANE_REQUIRE_SERVICE(pulse.running(), pulse.failure().toStdString());
  testing::PlatformHarness harness(
      {}, [](PlatformBackends& backends) { withSoundServerServices(backends); });
  ASSERT_TRUE(harness.services.preferences);
  storeSystemAudioOptIn(*harness.services.preferences, true);
  ASSERT_TRUE(runEventsUntil([&] { return microphone(harness) == u"authorized"; }, kGuardMs));
  QTemporaryDir folder;

  EventLoopWatchdog watchdog;
  ASSERT_EQ(::kill(static_cast<pid_t>(pulse.pid()), SIGSTOP), 0);
  auto started = std::make_shared<std::optional<QString>>();
  startSystemAudio(harness, folder.filePath("meeting.wav"), started);
  QString heard;
  const bool answered = runEventsUntil(
      [&] {
        heard = microphone(harness);
        return heard != u"authorized" && started->has_value();
      },
      kGuardMs);
  const qint64 longestWhileStopped = watchdog.longestStallMs();
  const QString serverState = processState(pulse.pid());
  ::kill(static_cast<pid_t>(pulse.pid()), SIGCONT);

  ASSERT_TRUE(answered) << "a stopped server was never reported: the microphone is \""
                        << heard.toStdString() << "\", the start answered \""
                        << started->value_or(QStringLiteral("nothing")).toStdString()
                        << "\", the server's state is \"" << serverState.toStdString() << "\"";
  EXPECT_LT(longestWhileStopped, kLongestStallMs);
  EXPECT_EQ(started->value_or(QString()), "audio_capture_failed");
  EXPECT_FALSE(QFile::exists(folder.filePath("meeting.wav")));

  // The server is back: both notice it.
  EXPECT_TRUE(runEventsUntil([&] { return microphone(harness) == u"authorized"; }, kGuardMs));
  auto again = std::make_shared<std::optional<QString>>();
  startSystemAudio(harness, folder.filePath("again.wav"), again);
  ASSERT_TRUE(runEventsUntil([&] { return again->has_value(); }, kGuardMs));
  EXPECT_EQ(again->value_or(QString()), "started");
  harness.ask("systemAudioCancel");
  EXPECT_LT(watchdog.longestStallMs(), kLongestStallMs);
}

}  // namespace
}  // namespace orvane::platform
