/*
 * Drives CloudVoiceRun against a loopback service and checks how captured audio ends as text or as
 * a failure with a reason. Audio enters through the fake capture session and reaches the service
 * as binary frames, and the test answers with scripted text messages. An observer coroutine stores
 * how the run ended in the fixture and then raises a counter, which the tests wait for while they
 * pump the event loop. Timeouts are reached by advancing the fake scheduler. The capability route
 * has to be scripted before a run starts, because its answer picks streaming, batch or failure.
 */
#include "core/src/voice/cloud_voice_run.h"

#include <gtest/gtest.h>

#include "core/src/api/api_client.h"
#include "core/src/voice/cloud_voice_exception.h"
#include "tests/support/captured_log.h"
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

using namespace std::chrono_literals;
using test::WebSocketPeer;
namespace wire = test::voice_pcm_double;

const QString kStreamPath = QStringLiteral("/api/client/v1/voice/transcription-stream");
const QString kCapabilitiesPath = QStringLiteral("/api/client/v1/capabilities");

// The argument has to be a complete JSON object: it is pasted in as the value of "constraints",
// and the suffix closes the entry, the array and the outer object in that order.
QByteArray capabilities(const char* constraints) {
  return QByteArray(R"({"release":"r1","capabilities":[{"id":"voice_transcription",)"
                    R"("status":"available","constraints":)") +
         constraints + "}]}";
}
const QByteArray kStreaming =
    capabilities(R"({"hotwords":true,"streaming":true,"stream_protocol":"voice-pcm-v1"})");
const QByteArray kBatch = capabilities(R"({"hotwords":true,"streaming":false})");
// The status still says "available" here; it is the absence of "streaming" that leaves a run with
// no path. An explicit false, as in kBatch, selects batch instead.
const QByteArray kUnavailable = capabilities(R"({"hotwords":false})");

bool logged(const test::CapturedLog& log, const QString& text) {
  return log.lines().join(u'\n').contains(text);
}

QCoro::Task<QString> credential() {
  co_return QStringLiteral("device-secret");
}

// Holds how a run ended, as either a result or an exception. With neither set, reason() also
// yields "success", so read it only after done has been raised.
struct Outcome {
  std::optional<SpeechRecognitionResult> result;
  std::exception_ptr error;

  // Rethrows the stored exception to sort it by type, since an exception_ptr cannot be inspected
  // directly. Any type other than the two named ones, such as an ApiException from the batch path,
  // comes back as "other".
  QString reason() const {
    try {
      if (error)
        std::rethrow_exception(error);
    } catch (const CloudVoiceException& e) {
      return e.reason();
    } catch (const OperationCancelledException&) {
      return QStringLiteral("cancelled");
    } catch (...) {
      return QStringLiteral("other");
    }
    return QStringLiteral("success");
  }
  // Returns a copy so that callers can query several properties. When the run ended in another
  // way, it records a test failure and returns an exception with empty strings, so the caller's
  // remaining checks still run.
  CloudVoiceException exception() const {
    if (error) {
      try {
        std::rethrow_exception(error);
      } catch (const CloudVoiceException& e) {
        return e;
      } catch (...) {
      }
    }
    ADD_FAILURE() << "the run did not fail with a CloudVoiceException";
    return CloudVoiceException(QString(), QString(), QString());
  }
};

// The order of the members matters: the clock and the client are built from the scheduler and the
// service, so those come first. The run is declared after everything it points to, so the
// fixture's hold on it is released before they are destroyed.
class CloudVoiceRunTest : public ::testing::Test {
 protected:
  // Sets up the streaming path as the default. A test that needs another path scripts the
  // capability route again before it calls startRun().
  void SetUp() override {
    service.acceptWebSockets(kStreamPath);
    service.respondJson("GET", kCapabilitiesPath, 200, kStreaming);
  }

  // The request carries raw pointers to fixture members and callbacks that capture the fixture, so
  // a run started here must not be used beyond the test. Observing begins at once, so that an
  // early failure is recorded too.
  std::shared_ptr<CloudVoiceRun> startRun() {
    CloudVoiceRunRequest request;
    request.client = &client;
    request.deviceCredential = credential;
    request.hotWords = {"Orvane", "语音"};
    request.onAvailability = [this](CloudVoiceAvailability a) { availability.append(a); };
    request.onPartialText = [this](const QString& text) { partials.append(text); };
    request.batchTranscriber = [this](CancellationToken token) { return batch(token); };
    request.capture = &capture;
    request.scheduler = &scheduler;
    request.clock = &clock;
    run = CloudVoiceRun::start(std::move(request));
    observe(run->task(), outcome, done);
    return run;
  }

  // Counts the call and keeps the token before it suspends, so a test can check both while the
  // answer is still held back. batchError is read only after the latch opens, which lets a test
  // choose the failure after the call was made.
  QCoro::Task<SpeechRecognitionResult> batch(CancellationToken token) {
    ++batchCalls;
    batchToken = token;
    co_await batchAnswer.wait();
    if (batchError)
      std::rethrow_exception(batchError);
    co_return SpeechRecognitionResult{QStringLiteral("batch text")};
  }

  // Writes through references, so outcome and done must outlive the coroutine.
  static QCoro::Task<void> observe(QCoro::Task<SpeechRecognitionResult> task, Outcome& outcome,
                                   int& done) {
    try {
      outcome.result = co_await task;
    } catch (...) {
      outcome.error = std::current_exception();
    }
    // Raised last, so whoever sees a non-zero count can already read the outcome.
    ++done;
  }

  bool waitFor(const std::function<bool()>& condition) {
    return testing::runEventsUntil(condition);
  }

  // Starts a run and waits until the service has its start message.
  WebSocketPeer& startStreaming() {
    startRun();
    // EXPECT is used because the ASSERT macros need a function that returns void, and this one
    // returns the peer.
    EXPECT_TRUE(waitFor([&] {
      return !service.webSocketPeers().empty() && !service.webSocketPeers()[0]->texts().isEmpty();
    }));
    return *service.webSocketPeers()[0];
  }

  WebSocketPeer& startReady() {
    WebSocketPeer& peer = startStreaming();
    peer.sendText(wire::ready());
    // Also stops waiting when the run has ended, so that a run which fails on the ready message
    // does not use up the whole wait.
    EXPECT_TRUE(waitFor([&] { return run->phase() == CloudVoicePhase::streaming || done; }));
    return peer;
  }

  // Emits the bytes as one chunk. The count must be even, because samples are 16 bits wide and an
  // odd chunk ends the run.
  void feed(qsizetype bytes, char fill = 'a') { capture.emitPcm(QByteArray(bytes, fill)); }

  QString finishAndWait() {
    test::runTask(run->finish());
    EXPECT_TRUE(waitFor([&] { return done > 0; }));
    return outcome.reason();
  }

  QString waitForEnd() {
    EXPECT_TRUE(waitFor([&] { return done > 0; }));
    return outcome.reason();
  }

  test::LoopbackService service;
  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler};
  ApiClient client{QStringLiteral("2.0.1"), ClientApiConfig(service.baseUrl()), scheduler};
  test::FakeAudioCaptureSession capture{AudioFileFormat::wavPcm16Mono16k,
                                        RecordingMode::singleSpeaker, QString(), true};
  QList<CloudVoiceAvailability> availability;
  QStringList partials;
  int batchCalls = 0;
  CancellationToken batchToken;
  // Holds the batch transcriber back until a test sets it; a second run in the same test needs a
  // fresh one.
  AsyncLatch batchAnswer;
  std::exception_ptr batchError;
  std::shared_ptr<CloudVoiceRun> run;
  Outcome outcome;
  int done = 0;
};

// Walks the whole protocol once: start, ready, audio, acknowledgements, partials, finish, final,
// close. The 5,000 bytes fed split into one full 3,200-byte frame and a tail of 1,800 bytes that
// stays behind until finish.
TEST_F(CloudVoiceRunTest, StreamsAScriptedSessionToItsFinalText) {
  test::CapturedLog log(LogLevel::fine);
  WebSocketPeer& peer = startStreaming();
  EXPECT_EQ(availability, QList{CloudVoiceAvailability::streaming});

  const test::RecordedRequest& upgrade = peer.upgrade();
  EXPECT_EQ(upgrade.header("authorization"), "Bearer device-secret");
  EXPECT_EQ(upgrade.header("x-schema-version"), "1");
  EXPECT_EQ(upgrade.header("user-agent"), "Orvane/2.0.1");
  // Compared as a whole string, so the order of the keys and the absence of spaces are part of
  // what is checked.
  EXPECT_EQ(peer.texts().at(0), QString(R"({"type":"start","version":1,"client_request_id":")") +
                                    run->clientRequestId() +
                                    R"(","format":"pcm_s16le","sample_rate":16000,"channels":1,)"
                                    R"("language":"zh-CN","hotwords":["Orvane","语音"]})");
  EXPECT_EQ(run->phase(), CloudVoicePhase::awaitReady);

  feed(5000);  // buffered until ready
  EXPECT_EQ(run->sentBytes(), 0);
  peer.sendText(wire::ready());
  // Only the full frame may go out now, since more audio could still fill up the other 1,800
  // bytes.
  ASSERT_TRUE(waitFor([&] { return peer.binaryBytes() == 3200; }));
  EXPECT_EQ(run->phase(), CloudVoicePhase::streaming);

  peer.sendText(wire::ack(3200));
  // An empty partial is passed on like any other, hence two entries below.
  peer.sendText(wire::partial(""));
  peer.sendText(wire::partial(QStringLiteral("你好")));
  ASSERT_TRUE(waitFor([&] { return partials.size() == 2; }));
  EXPECT_EQ(partials, (QStringList{"", "你好"}));

  test::runTask(run->finish());  // the 1,800-byte tail goes out as the last frame
  ASSERT_TRUE(waitFor([&] { return peer.binaryBytes() == 5000; }));
  EXPECT_EQ(peer.binaryMessages().last().size(), 1800);
  // The one text so far is the start message. Only 3,200 of the 5,000 bytes are acknowledged, so
  // the finish message has to wait.
  EXPECT_EQ(peer.texts().size(), 1) << "finish waits for the acknowledgement of every byte";

  peer.sendText(wire::ack(5000));
  ASSERT_TRUE(waitFor([&] { return peer.texts().size() == 2; }));
  EXPECT_EQ(peer.texts().at(1), R"({"type":"finish","audio_bytes":5000})");
  EXPECT_EQ(run->phase(), CloudVoicePhase::awaitFinal);

  // The spaces, the ideographic space U+3000 and the line break around the text must be trimmed
  // from the result.
  peer.sendText(wire::final(run->clientRequestId(), QStringLiteral("  你好，世界\u3000\n")));
  EXPECT_EQ(waitForEnd(), "success");
  EXPECT_EQ(outcome.result->text, QStringLiteral("你好，世界"));
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(logged(log, QStringLiteral("cloud_voice_stream_ready request_id=")));
  EXPECT_TRUE(logged(log, QStringLiteral("cloud_voice_stream_first_result")));
  EXPECT_TRUE(logged(log, QStringLiteral("cloud_voice_stream_completed")));
  // The credential travels in the upgrade header, so it must not show up in the log even at the
  // fine level.
  EXPECT_FALSE(logged(log, QStringLiteral("device-secret")));
  EXPECT_TRUE(waitFor([&] { return !peer.isConnected(); })) << "the run closes its socket";
}

// At most 64,000 bytes, or 20 frames of 3,200, may be sent and not yet acknowledged. The 21st
// frame waits although it is complete.
TEST_F(CloudVoiceRunTest, WindowHoldsTheNextFrameUntilAnAcknowledgement) {
  WebSocketPeer& peer = startReady();
  feed(64'000 + 3'200);  // 21 frames; 20 fill the window
  ASSERT_TRUE(waitFor([&] { return peer.binaryBytes() == 64'000; }));
  EXPECT_EQ(run->sentBytes(), 64'000);

  // An acknowledgement that does not advance is accepted but does not reset the timer.
  scheduler.advance(6s);
  peer.sendText(wire::ack(0));
  testing::drainEvents();
  EXPECT_FALSE(done);
  EXPECT_EQ(run->sentBytes(), 64'000);

  // Brings the unacknowledged bytes from 64,000 down to 60,800, which leaves room for exactly one
  // more frame: 64,000 + 3,200 = 67,200 sent.
  peer.sendText(wire::ack(3'200));
  ASSERT_TRUE(waitFor([&] { return peer.binaryBytes() == 67'200; }));
  EXPECT_EQ(run->sentBytes(), 67'200);

  // The advancing acknowledgement restarted the 10 s: 9 s more pass, then 10 s without one.
  scheduler.advance(9s);
  // Without the restart, the 10 s would have run out 4 s into these 9, because 6 s had already
  // passed when the acknowledgement came.
  testing::drainEvents();
  EXPECT_FALSE(done);
  scheduler.advance(1s);
  EXPECT_EQ(waitForEnd(), "audio_ack_timeout");
}

// The acknowledgement of 0 bytes arrives halfway through the 10 s. If it restarted the timer, 5 s
// would still be left when the test expects the end.
TEST_F(CloudVoiceRunTest, AckTimeoutCountsFromTheLastAdvancingAcknowledgement) {
  WebSocketPeer& peer = startReady();
  feed(3'200);
  ASSERT_TRUE(waitFor([&] { return peer.binaryBytes() == 3'200; }));
  scheduler.advance(5s);
  peer.sendText(wire::ack(0));  // no progress
  testing::drainEvents();
  scheduler.advance(5s);
  EXPECT_EQ(waitForEnd(), "audio_ack_timeout");
  const QString diagnostic = outcome.exception().messageText();
  EXPECT_TRUE(diagnostic.startsWith(QStringLiteral("reason=audio_ack_timeout phase=streaming ")))
      << diagnostic.toStdString();
  // The spaces on both sides make the match cover whole values, so 3200 cannot match the beginning
  // of 32000.
  EXPECT_TRUE(diagnostic.contains(QStringLiteral(" sent_bytes=3200 acked_bytes=0 ")));
  // The value stays at -1 although an acknowledgement did arrive, because it did not advance.
  EXPECT_TRUE(diagnostic.contains(QStringLiteral(" last_ack_age_ms=-1 ")));
  // A timeout is not caused by any incoming data, hence 0 bytes, and no close code has been
  // received, hence -1.
  EXPECT_TRUE(diagnostic.endsWith(QStringLiteral(" incoming_bytes=0 close_code=-1")));
  EXPECT_EQ(outcome.exception().kind(), ApiErrorKind::transport);
  EXPECT_EQ(outcome.exception().requestId(), run->clientRequestId());
  EXPECT_EQ(outcome.exception().errorMessage().key, "errorCloudRecognitionFailed");
}

// Before ready, 384,000 bytes may be held, which is 12 s of 16 kHz mono audio at 32,000 bytes a
// second. 380,000 fit; another 4,002 make 384,002 and break the limit. The diagnostic names the
// size of the chunk that did it.
TEST_F(CloudVoiceRunTest, StartupBufferOverflowBeforeReady) {
  startStreaming();
  feed(380'000);
  testing::drainEvents();
  EXPECT_FALSE(done);
  feed(4'002);  // 384,002 bytes outstanding
  EXPECT_EQ(waitForEnd(), "startup_buffer_overflow");
  EXPECT_TRUE(outcome.exception().messageText().contains(
      QStringLiteral(" buffer_limit_bytes=384000 incoming_bytes=4002 ")));
}

// Once ready, the limit is 960,000 bytes plus whatever is still unacknowledged of the audio
// buffered before ready. Sent bytes count as outstanding until they are acknowledged, so sending
// alone frees nothing.
TEST_F(CloudVoiceRunTest, BufferLimitAfterReadyGrowsByTheUnacknowledgedBacklog) {
  WebSocketPeer& peer = startStreaming();
  feed(300'000);
  peer.sendText(wire::ready());
  ASSERT_TRUE(waitFor([&] { return peer.binaryBytes() == 64'000; }));
  // Limit 960,000 + 300,000: 1,260,000 bytes may be outstanding.
  feed(960'000);
  // 300,000 + 960,000 is exactly the limit, and reaching it is still allowed.
  testing::drainEvents();
  EXPECT_FALSE(done);
  peer.sendText(wire::ack(64'000));  // the backlog part still unacknowledged shrinks
  // The second window going out shows that the acknowledgement was handled. It leaves 236,000
  // bytes of backlog, so the limit drops to 1,196,000, the same as what is outstanding, and the
  // next two bytes are too many.
  ASSERT_TRUE(waitFor([&] { return peer.binaryBytes() == 128'000; }));
  feed(2);  // 1,196,002 outstanding against 1,196,000
  EXPECT_EQ(waitForEnd(), "audio_buffer_overflow");
  EXPECT_TRUE(outcome.exception().messageText().contains(
      QStringLiteral(" buffer_limit_bytes=1196000 incoming_bytes=2 ")));
}

TEST_F(CloudVoiceRunTest, OddChunkFailsAsInvalidAudio) {
  startReady();
  feed(3);
  EXPECT_EQ(waitForEnd(), "invalid_audio_frame");
}

// One message that the service must not send, with the state in which it arrives. The two rows
// with finished set have ready set as well.
struct MessageCase {
  const char* name;
  bool ready;          // the service said ready before
  bool finished;       // the finish message went out before
  QByteArray message;  // "<id>" stands for the run's request id
  const char* reason;
};

class CloudVoiceMessages : public CloudVoiceRunTest,
                           public ::testing::WithParamInterface<MessageCase> {};

TEST_P(CloudVoiceMessages, EachBadMessageEndsTheRunWithItsReason) {
  const MessageCase& c = GetParam();
  WebSocketPeer& peer = c.ready ? startReady() : startStreaming();
  if (c.finished) {
    test::runTask(run->finish());
    // No audio was fed, so there is nothing to acknowledge and the finish message follows the
    // start message directly.
    ASSERT_TRUE(waitFor([&] { return peer.texts().size() == 2; }));
  }
  QByteArray message = c.message;
  // The request id exists only once the run has started, long after the table was built. The size
  // is checked below against the message after this replacement.
  message.replace("<id>", run->clientRequestId().toUtf8());
  peer.sendText(message);
  EXPECT_EQ(waitForEnd(), c.reason);
  EXPECT_TRUE(outcome.exception().messageText().contains(
      QStringLiteral(" incoming_bytes=%1 ").arg(message.size())));
}

// Several rows are wrong in one respect only. Version 1.0 is refused although it equals 1 as a
// number, ackBeforeReady acknowledges 0 bytes and is merely too early, ackAboveSent claims 2 bytes
// when none were sent, and finalBeforeFinish carries the right request id but comes before finish.
INSTANTIATE_TEST_SUITE_P(
    Table, CloudVoiceMessages,
    ::testing::Values(
        MessageCase{"secondReady", true, false, wire::ready(), "invalid_ready"},
        MessageCase{"readyVersion2", false, false, wire::ready(2), "invalid_ready"},
        MessageCase{"readyVersionReal", false, false, R"({"type":"ready","version":1.0})",
                    "invalid_ready"},
        MessageCase{"ackBeforeReady", false, false, wire::ack(0), "invalid_audio_ack"},
        MessageCase{"ackAboveSent", true, false, wire::ack(2), "invalid_audio_ack"},
        MessageCase{"ackNotInteger", true, false, R"({"type":"audio_ack","audio_bytes":"0"})",
                    "invalid_audio_ack"},
        MessageCase{"partialBeforeReady", false, false, wire::partial("x"), "invalid_partial"},
        MessageCase{"partialWithoutText", true, false, R"({"type":"partial","text":3})",
                    "invalid_partial"},
        MessageCase{"finalBeforeFinish", true, false,
                    R"({"type":"final","client_request_id":"<id>","text":"x"})", "invalid_final"},
        MessageCase{"finalOfAnotherRun", true, true, wire::final("other", "x"), "invalid_final"},
        MessageCase{"finalWithoutText", true, true,
                    R"({"type":"final","client_request_id":"<id>"})", "invalid_final"},
        MessageCase{"errorStatusOutOfRange", true, false, wire::error(200, "bad"),
                    "invalid_server_error"},
        MessageCase{"errorCodeNotSnakeCase", true, false, wire::error(500, "Bad-Code"),
                    "invalid_server_error"},
        MessageCase{"unknownType", true, false, R"({"type":"hello"})", "unexpected_server_event"},
        MessageCase{"notAnObject", true, false, "[1,2]", "invalid_server_frame"},
        MessageCase{"notJson", true, false, "{oops", "invalid_server_frame"},
        MessageCase{"typeMissing", true, false, R"({"text":"x"})", "invalid_server_message"}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// The error came as a socket message, yet it is reported with kind http, so callers can treat its
// status and code like those of a refused request.
TEST_F(CloudVoiceRunTest, ServiceErrorCarriesItsStatusAndCode) {
  WebSocketPeer& peer = startReady();
  peer.sendText(wire::error(429, "rate_limited"));
  EXPECT_EQ(waitForEnd(), "server_error");
  const CloudVoiceException error = outcome.exception();
  EXPECT_EQ(error.kind(), ApiErrorKind::http);
  EXPECT_EQ(error.statusCode(), 429);
  EXPECT_EQ(error.code(), "rate_limited");
  EXPECT_TRUE(error.messageText().startsWith(QStringLiteral("reason=server_error ")));
}

TEST_F(CloudVoiceRunTest, BinaryFromTheServiceIsAnInvalidFrame) {
  WebSocketPeer& peer = startReady();
  peer.sendBinary(QByteArray(7, 'x'));
  EXPECT_EQ(waitForEnd(), "invalid_server_frame");
  EXPECT_TRUE(outcome.exception().messageText().contains(QStringLiteral(" incoming_bytes=7 ")));
}

// 1003 is the number behind CloseCodeDatatypeNotSupported.
TEST_F(CloudVoiceRunTest, ServiceClosingEndsTheRunWithItsCloseCode) {
  WebSocketPeer& peer = startReady();
  peer.close(QWebSocketProtocol::CloseCodeDatatypeNotSupported, QStringLiteral("bye"));
  EXPECT_EQ(waitForEnd(), "socket_closed");
  EXPECT_TRUE(outcome.exception().messageText().endsWith(QStringLiteral(" close_code=1003")))
      << outcome.exception().messageText().toStdString();
}

// The socket is open and the start message was delivered, but the connect timeout keeps running
// until ready arrives. It is due at 10,000 ms, so 9,999 ms must not end the run.
TEST_F(CloudVoiceRunTest, SilentServiceTimesOutBeforeReady) {
  startStreaming();
  scheduler.advance(9'999ms);
  testing::drainEvents();
  EXPECT_FALSE(done);
  scheduler.advance(1ms);
  EXPECT_EQ(waitForEnd(), "connect_timeout");
}

TEST_F(CloudVoiceRunTest, SilentServiceAfterFinishTimesOutWaitingForTheFinal) {
  WebSocketPeer& peer = startReady();
  test::runTask(run->finish());
  ASSERT_TRUE(waitFor([&] { return peer.texts().size() == 2; }));
  scheduler.advance(30s);
  EXPECT_EQ(waitForEnd(), "final_timeout");
}

// The drain has its own limit of 30 s, counted from finish, which steady acknowledgements do not
// extend. Of the 96,000 bytes, or 30 frames, one frame is acknowledged every 5 s, so only five are
// through, 16,000 bytes, when the sixth step reaches 30 s.
TEST_F(CloudVoiceRunTest, SlowAcknowledgementsAfterFinishEndInADrainTimeout) {
  WebSocketPeer& peer = startReady();
  feed(96'000);
  ASSERT_TRUE(waitFor([&] { return peer.binaryBytes() == 64'000; }));
  test::runTask(run->finish());
  // 32,000 bytes are still unsent and 64,000 unacknowledged, so finish cannot go out yet.
  EXPECT_EQ(run->phase(), CloudVoicePhase::audioDrain);
  // Each acknowledgement advances within 10 s, but the audio is not through after 30 s.
  for (qint64 acked = 3'200; acked <= 96'000; acked += 3'200) {
    scheduler.advance(5s);
    if (done)
      break;
    peer.sendText(wire::ack(acked));
    // Waits until each acknowledgement is taken in before time moves on; otherwise the 10 s
    // acknowledgement timer could run out first and give another reason.
    ASSERT_TRUE(waitFor([&] { return run->ackedBytes() == acked || done; }));
  }
  EXPECT_EQ(waitForEnd(), "audio_drain_timeout");
  EXPECT_EQ(peer.texts().size(), 1) << "no finish message";
}

// The capability answer offers streaming, so the run gets past that check and fails at the
// handshake itself.
TEST_F(CloudVoiceRunTest, RefusedHandshakeIsAConnectError) {
  service.respondJson("GET", kCapabilitiesPath, 200, kStreaming);
  test::LoopbackService other;  // no WebSocket route: the handshake gets a 404
  other.respondJson("GET", kCapabilitiesPath, 200, kStreaming);
  ApiClient otherClient{QStringLiteral("2.0.1"), ClientApiConfig(other.baseUrl()), scheduler};
  CloudVoiceRunRequest request;
  request.client = &otherClient;
  request.deviceCredential = credential;
  request.onAvailability = [](CloudVoiceAvailability) {};
  request.batchTranscriber = [this](CancellationToken token) { return batch(token); };
  request.capture = &capture;
  request.scheduler = &scheduler;
  request.clock = &clock;
  run = CloudVoiceRun::start(std::move(request));
  observe(run->task(), outcome, done);
  EXPECT_EQ(waitForEnd(), "connect_error");
}

// The service refuses the stream's handshake with an HTTP status: the failure is that answer,
// read as the request layer reads one, not a connection that could not be made.
struct RefusalCase {
  const char* name;
  int status;
  const char* code;
  const char* messageKey;
  bool reportedAsUnauthorized;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it, the struct would be shown as raw bytes.
void PrintTo(const RefusalCase& row, std::ostream* out) {
  *out << row.name;
}

class HandshakeRefusalTest : public CloudVoiceRunTest,
                             public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HandshakeRefusalTest, IsTheServicesAnswer) {
  const RefusalCase& row = GetParam();
  test::LoopbackService refusing;  // no WebSocket route: the handshake gets the scripted answer
  refusing.respondJson("GET", kCapabilitiesPath, 200, kStreaming);
  refusing.respondJson("GET", kStreamPath, row.status,
                       R"({"error":{"code":"unauthenticated","message":"credential revoked"}})");
  ApiClient refusingClient{QStringLiteral("2.0.1"), ClientApiConfig(refusing.baseUrl()), scheduler};
  QList<ApiAuth> reported;
  refusingClient.setOnUnauthorized([&](const ApiAuth& auth) { reported << auth; });
  CloudVoiceRunRequest request;
  request.client = &refusingClient;
  request.deviceCredential = credential;
  request.onAvailability = [](CloudVoiceAvailability) {};
  request.batchTranscriber = [this](CancellationToken token) { return batch(token); };
  request.capture = &capture;
  request.scheduler = &scheduler;
  request.clock = &clock;
  run = CloudVoiceRun::start(std::move(request));
  observe(run->task(), outcome, done);

  EXPECT_EQ(waitForEnd(), "connect_error");
  EXPECT_EQ(outcome.exception().kind(), ApiErrorKind::http);
  EXPECT_EQ(outcome.exception().statusCode(), row.status);
  EXPECT_EQ(outcome.exception().code(), QString::fromLatin1(row.code));
  EXPECT_EQ(outcome.exception().errorMessage().key, QString::fromLatin1(row.messageKey));
  // Comparing the whole list checks that a 401 is reported exactly once, with the device
  // credential that was refused, and that the other statuses are not reported at all.
  const QList<ApiAuth> expected = row.reportedAsUnauthorized
                                      ? QList{ApiAuth::device(QStringLiteral("device-secret"))}
                                      : QList<ApiAuth>{};
  EXPECT_EQ(reported, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, HandshakeRefusalTest,
    ::testing::Values(RefusalCase{"credential_refused", 401, "unauthenticated", "errorNotSignedIn",
                                  true},
                      RefusalCase{"forbidden", 403, "internal_error", "errorInternal", false},
                      RefusalCase{"service_down", 503, "internal_error", "errorInternal", false}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(CloudVoiceRunTest, CapabilityAnswersDecideThePath) {
  service.respondJson("GET", kCapabilitiesPath, 200, kUnavailable);
  startRun();
  EXPECT_EQ(waitForEnd(), "capability_unavailable");
  EXPECT_EQ(availability, QList{CloudVoiceAvailability::unavailable});
  EXPECT_EQ(outcome.exception().errorMessage().key, "errorCloudRecognitionUnavailable");
  EXPECT_TRUE(service.webSocketPeers().empty());
}

// The reason is the same as for a failed handshake, but status and code come from the body of the
// capability answer.
TEST_F(CloudVoiceRunTest, CapabilityHttpFailureIsAConnectErrorWithTheServiceAnswer) {
  service.respondJson("GET", kCapabilitiesPath, 503,
                      R"({"error":{"code":"service_unavailable","message":"down"}})");
  startRun();
  EXPECT_EQ(waitForEnd(), "connect_error");
  EXPECT_EQ(outcome.exception().kind(), ApiErrorKind::http);
  EXPECT_EQ(outcome.exception().statusCode(), 503);
  EXPECT_EQ(outcome.exception().code(), "service_unavailable");
}

// In batch mode no socket is opened and the transcriber is not called before finish. The run then
// stays open until the latch lets the transcriber answer.
TEST_F(CloudVoiceRunTest, BatchServiceRecognisesTheFileAfterFinish) {
  test::CapturedLog log(LogLevel::fine);
  service.respondJson("GET", kCapabilitiesPath, 200, kBatch);
  startRun();
  ASSERT_TRUE(waitFor([&] { return run->phase() == CloudVoicePhase::batch; }));
  EXPECT_TRUE(logged(log, QStringLiteral("cloud_voice_batch_compatibility")));
  EXPECT_EQ(availability, QList{CloudVoiceAvailability::batch});
  feed(6'400);  // ignored
  EXPECT_EQ(batchCalls, 0);
  scheduler.advance(20s);  // no connect time-out in batch mode
  EXPECT_FALSE(done);

  test::runTask(run->finish());
  EXPECT_EQ(batchCalls, 1);
  batchAnswer.set();
  EXPECT_EQ(waitForEnd(), "success");
  EXPECT_EQ(outcome.result->text, "batch text");
  EXPECT_TRUE(service.webSocketPeers().empty());
}

// Covers two endings of the batch path in turn: the transcriber's own exception, which reaches the
// caller unwrapped and therefore counts as "other", and a transcriber that does not answer.
TEST_F(CloudVoiceRunTest, BatchFailurePassesThroughAndSilenceTimesOut) {
  service.respondJson("GET", kCapabilitiesPath, 200, kBatch);
  startRun();
  test::runTask(run->finish());  // stopped before the capability answer came
  ASSERT_TRUE(waitFor([&] { return batchCalls == 1; }));
  // Has to be set before the latch, because batch() reads it as soon as it resumes.
  batchError = std::make_exception_ptr(ApiException::transport(QStringLiteral("upload broke")));
  batchAnswer.set();
  EXPECT_EQ(waitForEnd(), "other");
  try {
    std::rethrow_exception(outcome.error);
  } catch (const ApiException& e) {
    EXPECT_EQ(e.messageText(), "upload broke");
  }

  // done must return to 0, or the next wait would be over at once, and the latch must be new, or
  // the second call would answer immediately. batchCalls is not reset, so the second call makes it
  // 2.
  done = 0;
  outcome = {};
  batchAnswer = AsyncLatch();
  batchError = nullptr;
  startRun();
  test::runTask(run->finish());
  ASSERT_TRUE(waitFor([&] { return batchCalls == 2; }));
  scheduler.advance(30s);
  EXPECT_EQ(waitForEnd(), "final_timeout");
  EXPECT_TRUE(batchToken.isCancelled()) << "the batch transcriber is told to stop";
}

// The run ends once, whatever order finish, cancel and the service's answers come in.
enum class Step { finish, cancel, ack, finalText, secondFinish, secondCancel };

struct Interleaving {
  const char* name;
  std::vector<Step> steps;
  const char* reason;
};

class CloudVoiceEndings : public CloudVoiceRunTest,
                          public ::testing::WithParamInterface<Interleaving> {};

// One 3,200-byte frame is sent and left unacknowledged first, so that finish has something to wait
// for and the ack step has an effect.
TEST_P(CloudVoiceEndings, EndsExactlyOnce) {
  WebSocketPeer& peer = startReady();
  feed(3'200);
  ASSERT_TRUE(waitFor([&] { return peer.binaryBytes() == 3'200; }));
  for (Step step : GetParam().steps) {
    switch (step) {
      case Step::finish:
      case Step::secondFinish:
        test::runTask(run->finish());
        break;
      case Step::cancel:
      case Step::secondCancel:
        test::runTask(run->cancel());
        break;
      case Step::ack:
        peer.sendText(wire::ack(3'200));
        // Lets the run take in the acknowledgement before the next step, since a final that
        // arrives ahead of its finish message would be invalid. After a cancel the count may not
        // move any more, so done is accepted as well.
        ASSERT_TRUE(waitFor([&] { return done || run->ackedBytes() == 3'200; }));
        break;
      case Step::finalText:
        peer.sendText(wire::final(run->clientRequestId(), QStringLiteral("done")));
        ASSERT_TRUE(waitFor([&] { return done > 0; }));
        break;
    }
  }
  EXPECT_EQ(waitForEnd(), GetParam().reason);
  // Longer than the 10 s and 30 s timeouts, so a timer that was still armed would fire here.
  scheduler.advance(60s);
  testing::drainEvents();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(scheduler.pendingCount(), 0u) << "every timer is gone";
}

// Whatever ends the run first decides the reason: a final taken before cancel stays a success, and
// answers that arrive after cancel change nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, CloudVoiceEndings,
    ::testing::Values(
        Interleaving{"cancelAlone", {Step::cancel}, "cancelled"},
        Interleaving{"cancelThenFinish", {Step::cancel, Step::finish}, "cancelled"},
        Interleaving{"finishThenCancel", {Step::finish, Step::cancel}, "cancelled"},
        Interleaving{"finishAckCancel", {Step::finish, Step::ack, Step::cancel}, "cancelled"},
        Interleaving{"finishAckFinalCancel",
                     {Step::finish, Step::ack, Step::finalText, Step::cancel},
                     "success"},
        Interleaving{"finishAckFinalFinish",
                     {Step::finish, Step::ack, Step::finalText, Step::secondFinish},
                     "success"},
        Interleaving{"cancelTwice", {Step::cancel, Step::secondCancel, Step::finish}, "cancelled"},
        Interleaving{"finishTwiceThenCancel",
                     {Step::finish, Step::secondFinish, Step::ack, Step::cancel, Step::finalText},
                     "cancelled"},
        Interleaving{
            "cancelThenLateAnswers", {Step::cancel, Step::ack, Step::finalText}, "cancelled"}),
    [](const ::testing::TestParamInfo<Interleaving>& info) {
      // GoogleTest appends this to the test's name, so each row's name must be unique and use only
      // letters, digits and underscores.
      return std::string(info.param.name);
    });

TEST_F(CloudVoiceRunTest, CancelTellsTheServiceBestEffort) {
  WebSocketPeer& peer = startReady();
  test::runTask(run->cancel());
  EXPECT_EQ(waitForEnd(), "cancelled");
  // The run may end before the service has received the message, so its arrival is awaited
  // separately.
  ASSERT_TRUE(waitFor([&] { return peer.texts().size() == 2; }));
  EXPECT_EQ(peer.texts().at(1), R"({"type":"cancel"})");
}

}  // namespace
}  // namespace orvane
