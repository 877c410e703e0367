// The system-audio recorder client against scripted native answers.

#include <gtest/gtest.h>

#include "bridge/src/adapters/channel_system_audio_recorder.h"
#include "bridge/src/channel/orvane_platform.h"
#include "core/src/ports/system_audio_exception.h"
#include "engine/src/engine.h"
#include "engine/src/method_channel.h"
#include "tests/support/captured_log.h"
#include "tests/support/failure_of.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;
using test::runTask;

// The native end: answers each method with the scripted answer or error, and records calls.
class ScriptedNative {
 public:
  // Listens on the engine's native messenger under the platform's channel name, so calls sent from
  // the application side arrive here.
  explicit ScriptedNative(engine::Engine& engine)
      : channel_(engine.nativeMessenger(),
                 QString::fromLatin1(OrvanePlatform::kMethodChannelName)) {
    // The handler captures `this` and reads the script when a call arrives, so a test may set
    // `answer` or `errorCode` after construction, but the object must stay where it is.
    channel_.setMethodCallHandler(
        [this](const engine::MethodCall& call, engine::MethodResult result) {
          // Recorded before answering, so failed calls are counted as well.
          calls.push_back(call);
          if (errorCode)
            result.error(*errorCode, QStringLiteral("tap refused"));
          else
            result.success(answer);
        });
  }

  EncodableValue answer;
  // When set, it takes precedence over `answer`.
  std::optional<QString> errorCode;
  std::vector<engine::MethodCall> calls;

 private:
  engine::MethodChannel channel_;
};

// Wires a recorder to a scripted native end through one engine. The members depend on their order:
// the engine must exist before the two ends that take its messengers, and the platform before the
// recorder built on it.
class ChannelSystemAudioRecorderTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  ScriptedNative native{engine};
  OrvanePlatform platform{engine.applicationMessenger()};
  ChannelSystemAudioRecorder recorder{platform};
};

// One native answer to "systemAudioStop" and the recording it must turn into.
struct StopRow {
  const char* name;
  EncodableMap answer;
  std::optional<SystemAudioRecording> expected;  // none: fails without a filePath
};

// Runs each row with a fresh engine and recorder, so the recorded calls belong to that row alone.
class StopAnswerTable : public ChannelSystemAudioRecorderTest,
                        public ::testing::WithParamInterface<StopRow> {};

TEST_P(StopAnswerTable, ReadsTheStopAnswer) {
  native.answer = GetParam().answer;
  if (GetParam().expected) {
    EXPECT_EQ(runTask(recorder.stop()), GetParam().expected);
  } else {
    // A successful channel answer can still be a failure for the caller: without a usable path
    // there is no recording to return.
    const auto failure = test::failureOf<SystemAudioException>(recorder.stop());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), SystemAudioFailure::unknown);
    EXPECT_EQ(failure->message(), QStringLiteral("systemAudioStop answered without a filePath"));
  }
  // Holds for both outcomes: an unusable answer must not cause a second stop call.
  ASSERT_EQ(native.calls.size(), 1u);
  EXPECT_EQ(native.calls[0].method, QStringLiteral("systemAudioStop"));
}

// The rows go from a full answer to an unusable one. With only a path and 10 frames, the sample
// rate and channel count read as 0 and the signal flag as false. An empty path fails exactly like
// an absent one.
INSTANTIATE_TEST_SUITE_P(
    Rows, StopAnswerTable,
    ::testing::Values(
        StopRow{"full",
                {{"filePath", "/tmp/s.wav"},
                 {"frameCount", 32000},
                 {"sampleRate", 16000},
                 {"channels", 1},
                 {"sawSignal", true}},
                SystemAudioRecording{QStringLiteral("/tmp/s.wav"), 32000, 16000, 1, true}},
        StopRow{"no_saw_signal",
                {{"filePath", "/tmp/s.wav"}, {"frameCount", 10}},
                SystemAudioRecording{QStringLiteral("/tmp/s.wav"), 10, 0, 0, false}},
        StopRow{"no_file_path", {{"frameCount", 10}, {"sawSignal", true}}, std::nullopt},
        StopRow{"empty_file_path", {{"filePath", ""}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A channel error code and the failure kind that start() must report for it.
struct ErrorRow {
  const char* code;
  SystemAudioFailure expected;
};

// Covers start() when the native end refuses, one error code per row.
class StartErrorTable : public ChannelSystemAudioRecorderTest,
                        public ::testing::WithParamInterface<ErrorRow> {};

TEST_P(StartErrorTable, MapsTheChannelCodeAndKeepsItsTextForm) {
  native.errorCode = QString::fromLatin1(GetParam().code);
  const auto failure =
      test::failureOf<SystemAudioException>(recorder.start(QStringLiteral("/p.wav")));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), GetParam().expected);
  // Only the beginning is compared, so the text may continue after the native message. For "busy"
  // it must open with "OrvanePlatformException(busy) in systemAudioStart: tap refused".
  EXPECT_TRUE(failure->message().startsWith(QStringLiteral("OrvanePlatformException(") +
                                            GetParam().code +
                                            QStringLiteral(") in systemAudioStart: tap refused")))
      << failure->message().toStdString();
  ASSERT_EQ(native.calls.size(), 1u);
  // The target path must reach the native end unchanged, as the sole entry of the argument map.
  EXPECT_EQ(native.calls[0].arguments, EncodableValue(EncodableMap{{"path", "/p.wav"}}));
}

// Three codes have a failure kind of their own; "busy" stands for a code without one and must come
// out as `unknown`.
INSTANTIATE_TEST_SUITE_P(
    Rows, StartErrorTable,
    ::testing::Values(ErrorRow{"not_supported", SystemAudioFailure::unsupported},
                      ErrorRow{"audio_capture_failed", SystemAudioFailure::captureFailed},
                      ErrorRow{"io_failed", SystemAudioFailure::ioFailed},
                      ErrorRow{"busy", SystemAudioFailure::unknown}));

// Uses its own engine instead of the fixture, whose scripted native end would answer the call.
// Cancelling must complete even though the channel call fails, and the failure must show up in the
// log.
TEST(ChannelSystemAudioRecorderAlone, CancelWithoutANativeSideCompletesAndIsLogged) {
  engine::Engine engine;  // nothing registered
  OrvanePlatform platform(engine.applicationMessenger());
  ChannelSystemAudioRecorder recorder(platform);
  test::CapturedLog log(LogLevel::info);
  runTask(recorder.cancel());
  EXPECT_TRUE(
      log.lines().join(u'\n').contains(QStringLiteral("systemAudioCancel failed (ignored): ")));
  // Availability does not depend on a native handler being registered, nor on the cancel that just
  // failed.
  EXPECT_TRUE(recorder.isAvailable());
}

}  // namespace
}  // namespace orvane
