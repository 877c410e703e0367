/*
 * Carries one dictation from the start of recording to a transcript or an error. connectSteps()
 * gets a credential, asks what the service offers, and then either opens a WebSocket or switches
 * to batch mode. Captured audio collects in window_, and pump() sends whatever the present state
 * allows; it runs again after each accepted chunk, Ready, acknowledgement and stop. The first call
 * of succeed() or fail() decides the outcome, closes the socket and timers, and wakes the callers
 * waiting in task(). Later outcomes are ignored, so any callback may report a failure without
 * checking first.
 */
#include "core/src/voice/cloud_voice_run.h"

#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <QWebSocket>

#include "core/src/api/api_client.h"
#include "core/src/api/api_error_envelope.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/capabilities_api.h"
#include "core/src/api/client_uuid.h"
#include "core/src/api/transport_error.h"
#include "core/src/api/transport_failure.h"
#include "core/src/ports/audio_capture_session.h"
#include "core/src/ports/secure_store_exception.h"
#include "core/src/text/text_trimming.h"
#include "core/src/util/clock.h"
#include "core/src/util/invalid_argument_exception.h"
#include "core/src/util/with_timeout.h"
#include "core/src/voice/cloud_voice_exception.h"

namespace orvane {
namespace {

// Bytes a service text frame may take as UTF-8 (its length limit is in characters).
constexpr qint64 kMaxIncomingMessageBytes = 4 * voice_pcm::kMaxServerTextLength;

QString boolText(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Recognises a timeout by its type or, for errors that tell it only in words, by their lowercased
// text: "Connection Timed Out" matches "timed out".
bool isTimeout(const std::exception& error) {
  if (dynamic_cast<const TimeoutException*>(&error))
    return true;
  const QString text = failureText(error).toLower();
  return text.contains(u"timeout") || text.contains(u"timed out");
}

// Deletion is left to the event loop, because a run can close its socket inside one of that
// socket's own signals.
void deleteSocketLater(QWebSocket* socket) {
  socket->deleteLater();
}

// The status of a WebSocket handshake the service refused. Qt 6.4 tells it only in the socket's
// error text ("...: Unhandled http status code: 401 (Unauthorized)."); none when the handshake
// failed otherwise (no connection, TLS) or the answer is no refusal.
std::optional<int> refusedHandshakeStatus(const QString& socketError) {
  // Only three-digit 4xx and 5xx codes count: "status code: 401 (Unauthorized)" gives 401, while
  // 302 gives none. The \b keeps a longer number such as 4011 from being read as 401.
  static const QRegularExpression pattern(QStringLiteral("status code: ([45][0-9][0-9])\\b"));
  const QRegularExpressionMatch match = pattern.match(socketError);
  if (!match.hasMatch())
    return std::nullopt;
  return match.captured(1).toInt();
}

// The refusal as the request layer reads an error answer. The handshake's body is not handed
// over, so the status speaks for itself: 401 is the service's "unauthenticated" (the device
// credential was refused), any other status takes that status's defaults.
ApiException handshakeRefusal(int status) {
  ApiErrorEnvelope envelope = ApiErrorEnvelope::defaultsFor(status);
  if (status == 401)
    envelope.code = QStringLiteral("unauthenticated");
  return envelope.toException(status);
}

void require(bool present, const char* what) {
  if (!present)
    throw InvalidArgumentException(QStringLiteral("CloudVoiceRun needs ") + QLatin1String(what));
}

}  // namespace

// Wraps a callback so that it holds the run only weakly: a timer or signal does not keep the run
// alive, and one that fires after the run is gone does nothing. While the body executes, the
// locked pointer keeps the run alive, even if the body makes the last outside owner let go.
template <typename Body>
auto CloudVoiceRun::weakly(Body body) {
  return [weak = weak_from_this(), body](auto&&... args) {
    if (const std::shared_ptr<CloudVoiceRun> self = weak.lock())
      body(*self, std::forward<decltype(args)>(args)...);
  };
}

std::shared_ptr<CloudVoiceRun> CloudVoiceRun::start(CloudVoiceRunRequest request) {
  // Missing parts are refused before a run exists. onPartialText is not checked here because it is
  // optional; the handler for partials tests it before the call.
  require(request.client, "an API client");
  require(bool(request.deviceCredential), "a credential provider");
  require(bool(request.onAvailability), "an availability callback");
  require(bool(request.batchTranscriber), "a batch transcriber");
  require(request.capture, "a capture session");
  require(request.scheduler, "a scheduler");
  require(request.clock, "a clock");

  std::shared_ptr<CloudVoiceRun> run(new CloudVoiceRun(std::move(request)));
  // Subscribing and arming the timer have to wait until the shared pointer exists, since weakly()
  // builds on weak_from_this() and would yield callbacks that do nothing inside the constructor.
  run->subscribeToCapture();
  // One timer spans the credential, the capabilities, the handshake and the wait for Ready. It is
  // cancelled by Ready, by the switch to batch mode or by close().
  run->connectTimer_.arm(run->request_.scheduler->after(
      kConnectTimeout,
      run->weakly([](CloudVoiceRun& self) { self.failWith(QStringLiteral("connect_timeout")); })));
  connect(run);  // holds the run until it has connected or failed
  return run;
}

// startedAt_ reads the clock through request_, so request_ has to be declared ahead of it in the
// class.
CloudVoiceRun::CloudVoiceRun(CloudVoiceRunRequest request)
    : request_(std::move(request)),
      startedAt_(request_.clock->monotonic()),
      requestId_(newClientRequestId()) {}

CloudVoiceRun::~CloudVoiceRun() {
  unsubscribeFromCapture();
  close();
}

// ---- outcome ----

QCoro::Task<SpeechRecognitionResult> CloudVoiceRun::task() {
  // The local pointer keeps the outcome alive across the wait, so the resumed coroutine no longer
  // touches the run, which may be gone by then.
  const std::shared_ptr<Outcome> outcome = outcome_;
  co_await outcome->done.wait();
  if (outcome->error)
    std::rethrow_exception(outcome->error);
  co_return SpeechRecognitionResult(*outcome->result);  // a copy: co_return moves an lvalue
}

void CloudVoiceRun::succeed(SpeechRecognitionResult result) {
  if (completed_)
    return;
  log_.info(QStringLiteral("cloud_voice_stream_completed request_id=%1 finalize_ms=%2")
                .arg(requestId_)
                .arg(stopMs_ ? elapsedMs() - *stopMs_ : 0));
  outcome_->result = std::move(result);
  complete();
}

void CloudVoiceRun::fail(std::exception_ptr error) {
  if (completed_)
    return;
  // An exception_ptr can be inspected only by rethrowing it. A CloudVoiceException already has the
  // full diagnostic line as its text. Other errors get a shorter line with the reason "cancelled"
  // or "request_failed", and their own text stays out of the log.
  try {
    std::rethrow_exception(error);
  } catch (const CloudVoiceException& e) {
    log_.warning(QStringLiteral("cloud_voice_stream_failed ") + e.messageText());
  } catch (...) {
    bool cancelled = false;
    try {
      std::rethrow_exception(error);
    } catch (const OperationCancelledException&) {
      cancelled = true;
    } catch (...) {
    }
    log_.warning(
        QStringLiteral("cloud_voice_stream_failed request_id=%1 phase=%2 reason=%3 "
                       "elapsed_ms=%4 ready=%5 stopped=%6")
            .arg(requestId_, toWireName(phase_),
                 cancelled ? QStringLiteral("cancelled") : QStringLiteral("request_failed"))
            .arg(elapsedMs())
            .arg(boolText(ready_), boolText(stopped_)));
  }
  outcome_->error = std::move(error);
  complete();
}

void CloudVoiceRun::failWith(const QString& reason, qint64 incomingBytes,
                             std::optional<int> statusCode, std::optional<QString> code) {
  if (completed_)
    return;
  // The diagnostic is built before complete() clears the window and timers, so it describes the
  // moment of the failure.
  fail(std::make_exception_ptr(CloudVoiceException(reason, diagnostic(reason, incomingBytes),
                                                   requestId_, statusCode, std::move(code))));
}

// Closes everything before the awaiting callers resume, so that none of them sees a run that
// has ended but still holds its socket or timers.
void CloudVoiceRun::complete() {
  // The flag comes first because close() cancels the token and wakes a pending connect; whatever
  // resumes then has to find the run ended.
  completed_ = true;
  close();
  // A resumed caller may drop the run, so the latch is set through a pointer of its own.
  const std::shared_ptr<Outcome> outcome = outcome_;
  outcome->done.set();
}

// May run more than once: complete(), cancel() and the destructor all call it, and a second call
// finds socket_ already null.
void CloudVoiceRun::close() {
  connectTimer_.cancel();
  finalTimer_.cancel();
  ackTimer_.cancel();
  pingTimer_.cancel();
  token_.cancel();
  window_.clear();
  if (QWebSocket* socket = std::exchange(socket_, nullptr)) {
    // The signals are cut before the socket closes, so that the close does not come back through
    // onSocketClosed() as a failure.
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->close();
    retiredSockets_.emplace_back(socket, &deleteSocketLater);
  }
  socketOpened_.set();  // a connect still waiting for the socket sees the run has ended
}

// ---- capture ----

void CloudVoiceRun::subscribeToCapture() {
  AudioCaptureSession* capture = request_.capture;
  // These connections have no receiver object that would end them, so their handles are kept and
  // unsubscribeFromCapture() disconnects them.
  captureConnections_ = {QObject::connect(capture, &AudioCaptureSession::pcmChunk,
                                          weakly([](CloudVoiceRun& self, const QByteArray& chunk) {
                                            self.onAudio(chunk);
                                          })),
                         QObject::connect(capture, &AudioCaptureSession::pcmFailed,
                                          weakly([](CloudVoiceRun& self, const QString&) {
                                            self.failWith(QStringLiteral("audio_capture_error"));
                                          }))};
}

void CloudVoiceRun::unsubscribeFromCapture() {
  // The exchange empties the list first, which makes a repeated call harmless: finish(), cancel()
  // and the destructor each unsubscribe.
  for (const QMetaObject::Connection& connection : std::exchange(captureConnections_, {}))
    QObject::disconnect(connection);
}

void CloudVoiceRun::onAudio(const QByteArray& chunk) {
  // Audio that arrives before Ready is kept, not dropped, and goes out once the service is ready.
  // Batch mode ignores the chunks because it uploads the recorded file.
  if (completed_ || stopped_ || batchMode_ || chunk.isEmpty())
    return;
  // Audio has to come in whole two-byte units, so a chunk of 641 bytes ends the run.
  if (chunk.size() % 2 != 0) {
    failWith(QStringLiteral("invalid_audio_frame"), chunk.size());
    return;
  }
  // The check precedes the append, so the outstanding audio stays within the limit. Too much audio
  // fails the run rather than leaving a gap in the speech.
  if (window_.outstandingBytes() + chunk.size() > bufferLimit()) {
    failWith(ready_ ? QStringLiteral("audio_buffer_overflow")
                    : QStringLiteral("startup_buffer_overflow"),
             chunk.size());
    return;
  }
  window_.append(chunk);
  pump();
}

// After Ready, the audio collected during startup is allowed on top of the normal limit, and the
// allowance shrinks as that audio is acknowledged. With a backlog of 100000 bytes and 30000
// acknowledged, 70000 are added; from 100000 acknowledged on, nothing is. Without it, a large
// backlog could make the first chunk after Ready overflow.
qint64 CloudVoiceRun::bufferLimit() const {
  if (!ready_)
    return voice_pcm::kStartupBufferLimitBytes;
  return voice_pcm::kBufferLimitBytes + std::max<qint64>(0, backlogAtReady_ - window_.ackedBytes());
}

// ---- finish and cancel ----

QCoro::Task<void> CloudVoiceRun::finish() {
  // Only the first call has an effect. The method does not wait for the transcript, which arrives
  // through task().
  if (finishCalled_)
    co_return;
  finishCalled_ = true;
  // Capture is cut off before the tail is flushed, so that no chunk can follow the tail.
  unsubscribeFromCapture();
  stopped_ = true;
  window_.flushTail();
  stopMs_ = elapsedMs();
  if (completed_)
    co_return;
  // A run stopped before Ready keeps its connecting phase; the Ready handler then moves it to
  // audioDrain.
  if (ready_)
    phase_ = CloudVoicePhase::audioDrain;
  // A single timeout covers the rest of the audio and the wait for the answer. The reason is
  // chosen when it expires: once the finish message is sent, or in batch mode, only the answer is
  // outstanding; before that, audio was still held up.
  finalTimer_.arm(request_.scheduler->after(
      kFinalTimeout, weakly([](CloudVoiceRun& self) {
        self.failWith(self.finishSent_ || self.batchMode_ ? QStringLiteral("final_timeout")
                                                          : QStringLiteral("audio_drain_timeout"));
      })));
  // If all audio is already acknowledged, no further event would send the finish message; in batch
  // mode this call starts the upload.
  pump();
}

QCoro::Task<void> CloudVoiceRun::cancel() {
  if (!completed_) {
    // The cancel message has to go out before fail(), which closes the socket.
    if (socket_ && socketOpen_)
      socket_->sendTextMessage(QString::fromUtf8(voice_pcm::cancelMessage()));  // best effort
    fail(std::make_exception_ptr(OperationCancelledException()));
  }
  unsubscribeFromCapture();
  close();
  co_return;
}

// ---- connecting ----

QCoro::Task<void> CloudVoiceRun::connect(std::shared_ptr<CloudVoiceRun> self) {
  // The pointer parameter lives in this coroutine's frame and so keeps the run alive while
  // connectSteps(), which has only a plain this, is suspended.
  try {
    co_await self->connectSteps();
  } catch (...) {
    self->failConnect(std::current_exception());
  }
}

QCoro::Task<void> CloudVoiceRun::connectSteps() {
  const QString credential =
      co_await withTimeout(*request_.scheduler, request_.deviceCredential(), kConnectTimeout);
  // The run can end during any wait, by a timeout, a capture failure or cancel(), so completed_ is
  // checked after each one before more work starts.
  if (completed_)
    co_return;

  phase_ = CloudVoicePhase::capabilities;
  CapabilitiesApi capabilities(*request_.client);
  const CapabilitiesResponse answer = co_await capabilities.fetch(credential, token_);
  if (completed_)
    co_return;

  CloudVoiceAvailability availability = answer.cloudVoiceAvailability();
  // The caller is told a definite answer; an unknown one counts as no recognition and ends the run
  // below.
  if (availability == CloudVoiceAvailability::unknown)
    availability = CloudVoiceAvailability::unavailable;
  // The callback may itself cancel the run, hence the check that follows.
  request_.onAvailability(availability);
  if (completed_)
    co_return;

  if (availability == CloudVoiceAvailability::unavailable) {
    failWith(QStringLiteral("capability_unavailable"));
    co_return;
  }
  if (availability == CloudVoiceAvailability::batch) {
    log_.info(QStringLiteral("cloud_voice_batch_compatibility"));
    // From here onAudio() drops chunks, and the audio collected so far is discarded, as the batch
    // transcriber works from the whole recording. The pump() call matters when the recording has
    // already stopped: finish() has then run and would not start the upload again.
    batchMode_ = true;
    phase_ = CloudVoicePhase::batch;
    window_.clear();
    connectTimer_.cancel();
    pump();
    co_return;
  }

  QUrl url = request_.client->config().resolvePath(QLatin1String(voice_pcm::kPath));
  // The WebSocket scheme follows the API's, so https gives wss and http gives ws.
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) {
    url.setScheme(QStringLiteral("wss"));
  } else if (scheme == QLatin1String("http")) {
    url.setScheme(QStringLiteral("ws"));
  } else {
    failWith(QStringLiteral("invalid_endpoint"));
    co_return;
  }

  phase_ = CloudVoicePhase::websocketConnect;
  openSocket(url, credential);
  // The latch is copied after openSocket(), which puts a new one in place; a copy taken earlier
  // would wait on the wrong latch.
  const AsyncLatch opened = socketOpened_;
  co_await opened.wait();
  if (completed_)
    co_return;
  // The latch is set on success, on a failed handshake and by close(). With completed_ ruled out
  // above, socketOpen_ tells the first two apart.
  if (!socketOpen_) {
    if (const std::optional<int> status = refusedHandshakeStatus(openError_)) {
      // A refused credential is checked by the session, as any refused request's is.
      request_.client->reportUnauthorized(*status, ApiAuth::device(credential));
      throw handshakeRefusal(*status);
    }
    throw TransportFailure(openError_);
  }

  phase_ = CloudVoicePhase::awaitReady;
  // Pings continue until close(), also while no audio flows.
  pingTimer_.arm(request_.scheduler->periodic(kPingInterval, weakly([](CloudVoiceRun& self) {
                                                if (self.socket_)
                                                  self.socket_->ping();
                                              })));
  // The service gets the start message before any audio, since pump() holds frames back until
  // Ready. The request id sent here has to come back in the final message.
  send(voice_pcm::startMessage(requestId_, request_.hotWords));
}

void CloudVoiceRun::failConnect(std::exception_ptr error) {
  if (completed_)
    return;
  // The order of the handlers matters: CloudVoiceException is an ApiException, so it must be
  // caught before it. Errors that already say what went wrong pass through unchanged, and the rest
  // become connect_timeout or connect_error.
  try {
    std::rethrow_exception(error);
  } catch (const CloudVoiceException&) {
    fail(error);
  } catch (const OperationCancelledException&) {
    fail(error);
  } catch (const ApiLocalizedException&) {
    // The device credential could not be had (a device the service has not registered): that
    // is the failure to report, not a connection error.
    fail(error);
  } catch (const SecureStoreException&) {
    fail(error);
  } catch (const ApiException& e) {
    if (e.kind() == ApiErrorKind::decoding || e.kind() == ApiErrorKind::notSignedIn) {
      fail(error);
      return;
    }
    // The service's answer travels on: an HTTP failure keeps its status and code.
    const bool http = e.kind() == ApiErrorKind::http;
    // An HTTP 503 becomes connect_error with status 503 and its code, so the person sees the
    // service's message. A transport failure carries no status and leads to errorNetwork.
    failWith(isTimeout(e) ? QStringLiteral("connect_timeout") : QStringLiteral("connect_error"), 0,
             http ? e.statusCode() : std::nullopt, http ? e.code() : std::nullopt);
  } catch (const std::exception& e) {
    failWith(isTimeout(e) ? QStringLiteral("connect_timeout") : QStringLiteral("connect_error"));
  } catch (...) {
    failWith(QStringLiteral("connect_error"));
  }
}

void CloudVoiceRun::openSocket(const QUrl& url, const QString& credential) {
  auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest);
  socket_ = socket;
  socketOpened_ = AsyncLatch();
  socket->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);
  // The socket is the context of each connection, so the handlers end with it, and close() can cut
  // them all by disconnecting the socket.
  QObject::connect(socket, &QWebSocket::connected, socket, weakly([](CloudVoiceRun& self) {
                     self.socketOpen_ = true;
                     self.socketOpened_.set();
                   }));
  QObject::connect(
      socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
      weakly([](CloudVoiceRun& self, QAbstractSocket::SocketError) { self.onSocketError(); }));
  // A close frame from the service starts the closing handshake, which announces itself; a
  // connection that simply drops never does.
  QObject::connect(socket, &QWebSocket::aboutToClose, socket,
                   weakly([](CloudVoiceRun& self) { self.closeFrameSeen_ = true; }));
  QObject::connect(socket, &QWebSocket::disconnected, socket,
                   weakly([](CloudVoiceRun& self) { self.onSocketClosed(); }));
  QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                   weakly([](CloudVoiceRun& self, const QString& text) { self.onText(text); }));
  QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                   weakly([](CloudVoiceRun& self, const QByteArray& bytes) {
                     self.failWith(QStringLiteral("invalid_server_frame"), bytes.size());
                   }));

  QNetworkRequest request(url);
  request.setRawHeader("Authorization", (QStringLiteral("Bearer ") + credential).toUtf8());
  request.setRawHeader("X-Schema-Version", "1");
  request.setRawHeader("User-Agent", request_.client->userAgent().toUtf8());
  // Opening comes last, when the handlers are connected and the headers set, so no signal of the
  // handshake is missed.
  socket->open(request);
}

void CloudVoiceRun::onSocketError() {
  if (!socket_)
    return;
  // During the handshake the error is only noted and the latch set; connectSteps() then reads
  // openError_ and decides which failure to raise.
  if (!socketOpen_) {
    openError_ = socket_->errorString();
    socketOpened_.set();
    return;
  }
  // The service ending the connection is the end of the socket, not an error of it.
  if (socket_->error() == QAbstractSocket::RemoteHostClosedError)
    return;
  failWith(QStringLiteral("socket_error"));
}

void CloudVoiceRun::onSocketClosed() {
  if (!socket_)
    return;
  if (!socketOpen_) {
    // An error text recorded earlier is kept, because connectSteps() looks in it for the status of
    // a refusal.
    if (openError_.isEmpty())
      openError_ = QStringLiteral("connection closed during the WebSocket handshake");
    socketOpened_.set();
    return;
  }
  // Without a close frame the connection ended abnormally (RFC 6455, 1006), whatever code the
  // socket still holds.
  closeCode_ = closeFrameSeen_
                   ? static_cast<int>(socket_->closeCode())
                   : static_cast<int>(QWebSocketProtocol::CloseCodeAbnormalDisconnection);
  // closeCode_ is set before this call because the diagnostic prints it. A close is a failure here
  // even with a proper close frame: a finished run has already disconnected these signals.
  failWith(QStringLiteral("socket_closed"));
}

// ---- service messages ----

void CloudVoiceRun::onText(const QString& text) {
  if (completed_)
    return;
  voice_pcm::ParsedServerMessage parsed = voice_pcm::parseServerMessage(text);
  if (!parsed.message) {
    failWith(parsed.failureReason, text.toUtf8().size());
    return;
  }
  // The handlers receive only the message, so its size in UTF-8 bytes is left here for their
  // diagnostics and reset afterwards. The reset is valid even if a handler ended the run, since
  // weakly() still holds it.
  incomingBytes_ = text.toUtf8().size();
  std::visit([this](const auto& message) { handle(message); }, *parsed.message);
  incomingBytes_ = 0;
}

void CloudVoiceRun::handle(const voice_pcm::Ready& message) {
  // Ready is accepted once and only in version 1.
  if (ready_ || message.version != 1) {
    failWith(QStringLiteral("invalid_ready"), incomingBytes_);
    return;
  }
  // Recorded before pump() starts sending, as the allowance that bufferLimit() adds.
  backlogAtReady_ = window_.outstandingBytes();
  ready_ = true;
  readyMs_ = elapsedMs();
  // The recording may have stopped while the run was still connecting.
  phase_ = stopped_ ? CloudVoicePhase::audioDrain : CloudVoicePhase::streaming;
  log_.info(QStringLiteral("cloud_voice_stream_ready request_id=%1 connect_ms=%2")
                .arg(requestId_)
                .arg(*readyMs_));
  connectTimer_.cancel();
  pump();
}

void CloudVoiceRun::handle(const voice_pcm::AudioAck& message) {
  // An acknowledgement is a running total that may neither fall nor pass what was sent. With 3200
  // bytes acknowledged and 9600 sent, 6400 is accepted, while 1600 and 12800 end the run.
  if (!ready_ || !message.audioBytes || *message.audioBytes < window_.ackedBytes() ||
      *message.audioBytes > window_.sentBytes()) {
    failWith(QStringLiteral("invalid_audio_ack"), incomingBytes_);
    return;
  }
  // Only progress stops the timer; a repeated total leaves it running. If sent audio is still
  // unacknowledged, pump() arms it anew, so the timeout runs from the last progress.
  if (*message.audioBytes > window_.ackedBytes()) {
    lastAckMs_ = elapsedMs();
    ackTimer_.cancel();
  }
  window_.acknowledge(*message.audioBytes);
  pump();
}

void CloudVoiceRun::handle(const voice_pcm::Partial& message) {
  if (!ready_ || !message.text) {
    failWith(QStringLiteral("invalid_partial"), incomingBytes_);
    return;
  }
  // An empty partial is passed on but does not count as the first result in the log.
  if (!firstResultLogged_ && !message.text->isEmpty()) {
    firstResultLogged_ = true;
    log_.info(QStringLiteral("cloud_voice_stream_first_result request_id=%1 elapsed_ms=%2")
                  .arg(requestId_)
                  .arg(elapsedMs()));
  }
  if (request_.onPartialText)
    request_.onPartialText(*message.text);
}

void CloudVoiceRun::handle(const voice_pcm::Final& message) {
  // A final text is valid only after the finish message and only with this run's request id. A
  // blank transcript is still a success, with its whitespace trimmed.
  if (!finishSent_ || message.clientRequestId != requestId_ || !message.text) {
    failWith(QStringLiteral("invalid_final"), incomingBytes_);
    return;
  }
  succeed(SpeechRecognitionResult{trimWhitespaceAndNewlines(*message.text)});
}

void CloudVoiceRun::handle(const voice_pcm::Error& message) {
  // The status is dereferenced below, so the message has to pass this check first. Passing the
  // status on makes the exception one of kind http.
  if (!voice_pcm::isValidServerError(message)) {
    failWith(QStringLiteral("invalid_server_error"), incomingBytes_);
    return;
  }
  failWith(QStringLiteral("server_error"), incomingBytes_, static_cast<int>(*message.status),
           message.code);
}

void CloudVoiceRun::handle(const voice_pcm::Unknown&) {
  failWith(QStringLiteral("unexpected_server_event"), incomingBytes_);
}

// ---- sending ----

void CloudVoiceRun::pump() {
  if (completed_)
    return;
  if (batchMode_) {
    if (stopped_ && !batchStarted_) {
      // Both connectSteps() and finish() can get here, in either order; the flag lets the upload
      // start once.
      batchStarted_ = true;
      runBatch(shared_from_this());
    }
    return;
  }
  if (!ready_ || !socket_)
    return;
  // Sends until the window hands out no more frames; the next acknowledgement calls pump() again.
  while (std::optional<QByteArray> frame = window_.takeSendable()) {
    if (socket_->sendBinaryMessage(*frame) != frame->size()) {
      failWith(QStringLiteral("socket_write_error"));
      return;
    }
  }
  // The timer is armed only when idle, so that new frames cannot keep postponing the deadline for
  // older ones.
  if (window_.ackedBytes() < window_.sentBytes() && !ackTimer_.isArmed()) {
    ackTimer_.arm(request_.scheduler->after(kAckTimeout, weakly([](CloudVoiceRun& self) {
                                              self.failWith(QStringLiteral("audio_ack_timeout"));
                                            })));
  }
  // The finish message waits until all audio is acknowledged. With 64000 bytes sent and 60800
  // acknowledged nothing happens; the acknowledgement of 64000 brings pump() back here, and the
  // message states 64000. A recording without audio finishes at once with 0.
  if (stopped_ && !window_.hasQueuedFrames() && window_.unacknowledgedBytes() == 0 &&
      !finishSent_) {
    finishSent_ = true;
    phase_ = CloudVoicePhase::awaitFinal;
    send(voice_pcm::finishMessage(window_.sentBytes()));
  }
}

// A false result needs no handling by the caller, because the run has already failed by then.
bool CloudVoiceRun::send(const QByteArray& text) {
  if (!socket_ || socket_->sendTextMessage(QString::fromUtf8(text)) <= 0) {
    failWith(QStringLiteral("socket_write_error"));
    return false;
  }
  return true;
}

QCoro::Task<void> CloudVoiceRun::runBatch(std::shared_ptr<CloudVoiceRun> self) {
  try {
    // close() cancels this token, so cancel() or the final timeout also reaches the upload. An
    // error that follows is ignored, as the run is already completed.
    SpeechRecognitionResult result = co_await self->request_.batchTranscriber(self->token_);
    self->succeed(std::move(result));
  } catch (...) {
    self->fail(std::current_exception());
  }
}

// ---- diagnostics ----

qint64 CloudVoiceRun::elapsedMs() const {
  // The monotonic clock keeps the durations right when the system time is changed.
  return std::chrono::duration_cast<Millis>(request_.clock->monotonic() - startedAt_).count();
}

QString CloudVoiceRun::diagnostic(const QString& reason, qint64 incomingBytes) const {
  const qint64 elapsed = elapsedMs();
  // Each arg() call fills the lowest-numbered markers left, so the calls must follow the order of
  // the text. A value of -1 means the event has not happened. With 5000 ms elapsed and the last
  // progress at 4200, last_ack_age_ms is 800.
  return QStringLiteral(
             "reason=%1 phase=%2 request_id=%3 elapsed_ms=%4 ready=%5 stopped=%6 finish_sent=%7 "
             "ready_ms=%8 last_ack_age_ms=%9 queued_bytes=%10 sent_bytes=%11 acked_bytes=%12 "
             "buffer_limit_bytes=%13 incoming_bytes=%14 close_code=%15")
      .arg(reason, toWireName(phase_), requestId_)
      .arg(elapsed)
      .arg(boolText(ready_), boolText(stopped_), boolText(finishSent_))
      .arg(readyMs_.value_or(-1))
      .arg(lastAckMs_ ? elapsed - *lastAckMs_ : -1)
      .arg(window_.queuedBytes() + window_.pendingBytes())
      .arg(window_.sentBytes())
      .arg(window_.ackedBytes())
      .arg(bufferLimit())
      .arg(incomingBytes)
      .arg(closeCode_.value_or(-1));
}

}  // namespace orvane
