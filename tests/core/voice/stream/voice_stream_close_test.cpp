// How a voice stream that the service ends is recorded: with the code of its close frame, or
// with 1006 when the connection dropped without one.
#include <gtest/gtest.h>

#include "core/src/api/api_client.h"
#include "core/src/voice/cloud_voice_exception.h"
#include "core/src/voice/cloud_voice_run.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_audio_capture_session.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/service/voice_pcm_responder.h"

namespace orvane {
namespace {

const QString kStreamPath = QStringLiteral("/api/client/v1/voice/transcription-stream");

// This and the other helpers sit in the unnamed namespace, so equal names in another test source
// do not clash when they are linked together.
QCoro::Task<QString> credential() {
  co_return QStringLiteral("device-secret");
}

// The co_return cannot be reached, but it makes the function a coroutine. The exception is
// therefore stored in the task and appears when the task is awaited, instead of being thrown at
// the call.
QCoro::Task<SpeechRecognitionResult> noBatch(CancellationToken) {
  throw OrvaneException(QStringLiteral("no batch in this test"));
  co_return SpeechRecognitionResult{};
}

// error and done are written through references and must outlive the coroutine. done is set last,
// so error can be read once it is true.
QCoro::Task<void> observe(QCoro::Task<SpeechRecognitionResult> task, std::exception_ptr& error,
                          bool& done) {
  try {
    co_await task;
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
}

// Runs each case with its own service, scheduler and run, so the first peer in the list belongs to
// that case. Both endings come after ready, so they hit an open stream rather than a connection
// attempt.
TEST(VoiceStreamCloseTest, TheCloseCodeIsTheServicesOr1006WithoutACloseFrame) {
  struct Case {
    const char* name;
    std::function<void(test::WebSocketPeer&)> end;
    // Matched against the end of the diagnostic, with the leading space included so that the whole
    // field is compared.
    QString closeCode;
  };
  // 1006 is reserved and must not be sent in a close frame, so the second case drops the
  // connection instead. 1001 is the number behind CloseCodeGoingAway.
  const Case cases[] = {
      {"close frame",
       [](test::WebSocketPeer& peer) { peer.close(QWebSocketProtocol::CloseCodeGoingAway); },
       QStringLiteral(" close_code=1001")},
      {"dropped connection", [](test::WebSocketPeer& peer) { peer.drop(); },
       QStringLiteral(" close_code=1006")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LoopbackService service;
    service.acceptWebSockets(kStreamPath);
    service.respondJson("GET", QStringLiteral("/api/client/v1/capabilities"), 200,
                        R"({"release":"r1","capabilities":[{"id":"voice_transcription",)"
                        R"("status":"available","constraints":{"hotwords":true,"streaming":true,)"
                        R"("stream_protocol":"voice-pcm-v1"}}]})");
    test::FakeScheduler scheduler;
    test::FakeClock clock{scheduler};
    ApiClient client{QStringLiteral("2.0.1"), ClientApiConfig(service.baseUrl()), scheduler};
    test::FakeAudioCaptureSession capture{AudioFileFormat::wavPcm16Mono16k,
                                          RecordingMode::singleSpeaker, QString(), true};
    CloudVoiceRunRequest request;
    request.client = &client;
    request.deviceCredential = credential;
    request.onAvailability = [](CloudVoiceAvailability) {};
    request.onPartialText = [](const QString&) {};
    request.batchTranscriber = noBatch;
    request.capture = &capture;
    request.scheduler = &scheduler;
    request.clock = &clock;
    const std::shared_ptr<CloudVoiceRun> run = CloudVoiceRun::start(std::move(request));
    std::exception_ptr error;
    bool done = false;
    auto observing = observe(run->task(), error, done);

    // The service may list the peer before the run has seen its side of the socket open, so both
    // are awaited before ready is sent.
    ASSERT_TRUE(testing::runEventsUntil([&] {
      return !service.webSocketPeers().empty() && run->phase() == CloudVoicePhase::awaitReady;
    }));
    test::WebSocketPeer& peer = *service.webSocketPeers()[0];
    peer.sendText(test::voice_pcm_double::ready());
    ASSERT_TRUE(
        testing::runEventsUntil([&] { return run->phase() == CloudVoicePhase::streaming; }));
    c.end(peer);
    ASSERT_TRUE(testing::runEventsUntil([&] { return done; }));
    // Has to come before the rethrow, because std::rethrow_exception must not be given a null
    // pointer.
    ASSERT_TRUE(error);
    try {
      std::rethrow_exception(error);
    } catch (const CloudVoiceException& failure) {
      EXPECT_EQ(failure.reason(), QStringLiteral("socket_closed"));
      EXPECT_TRUE(failure.messageText().endsWith(c.closeCode))
          << failure.messageText().toStdString();
    } catch (...) {
      ADD_FAILURE() << "not a CloudVoiceException";
    }
    // Called after the checks, when the run has already ended and its error has been recorded.
    test::runTask(run->cancel());
  }
}

}  // namespace
}  // namespace orvane
