/*
 * Serves recognition requests that arrive as frames on one file descriptor and answers them in
 * order on another. The loop cuts the input into requests, the worker runs each one and turns its
 * result or exception into a reply carrying the same id. Sessions rest in a pool under their model
 * key, and at most one is checked out as the active sentence. When the library cannot be bound the
 * worker keeps running and reports the stored reason whenever a session is requested.
 */
#include "speech/src/worker/zeph_worker.h"

#include <errno.h>
#include <unistd.h>

#include <exception>

#include "core/src/ports/speech_recognition_exception.h"
#include "core/src/util/logger.h"
#include "speech/src/state_error.h"
#include "speech/src/worker/sherpa_library_binding.h"
#include "speech/src/worker/worker_frame_codec.h"
#include "speech/src/worker/worker_protocol_error.h"
#include "speech/src/worker/zeph_worker_protocol.h"

namespace orvane {

namespace {

Logger logger() {
  return Logger(QStringLiteral("orvane.asr"));
}

// Index 0 is the id and 1 the op, so the message counts from the op: a missing index 2 is reported
// as argument 1. Callers pass at least 1, so the subtraction does not wrap.
const WorkerValue& argument(const WorkerList& request, std::size_t index) {
  if (index >= request.size())
    throw WorkerProtocolError(QStringLiteral("missing argument %1").arg(index - 1));
  return request[index];
}

// Rethrows the error to sort it by type. The speech failure must stay ahead of the broader
// handlers, because only its branch keeps the failure kind and the missing file's name.
WorkerList failureOf(std::int64_t id, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const SpeechRecognitionException& failure) {
    return zephFailureReply(id, failure.message(), failure.kind(), failure.missingFile());
  } catch (const OrvaneException& failure) {
    return zephFailureReply(id, failure.toString(), SpeechRecognitionFailure::unknown, {});
  } catch (const std::exception& failure) {
    return zephFailureReply(id, QString::fromLocal8Bit(failure.what()),
                            SpeechRecognitionFailure::unknown, {});
  } catch (...) {
    return zephFailureReply(id, QStringLiteral("unknown error"), SpeechRecognitionFailure::unknown,
                            {});
  }
}

}  // namespace

// The pool's factory captures this object and reads library_ when it runs, so the worker must stay
// at its address. Each session receives its own shared reference to the library.
ZephWorker::ZephWorker(std::shared_ptr<const SherpaOnnxLibrary> library, QString bindingError,
                       std::optional<QString> libraryDir)
    : library_(std::move(library)),
      bindingError_(std::move(bindingError)),
      libraryDir_(std::move(libraryDir)),
      pool_([this](const QString& key) { return WorkerSession::create(library_, key); }) {}

ZephWorker::~ZephWorker() {
  active_.reset();
  pool_.clear();
}

WorkerList ZephWorker::handle(const WorkerList& request) {
  // Without an id there is nothing to address a reply to, so this error leaves handle() and ends
  // the loop in runZephWorker. Later errors, including missing arguments, become failure replies.
  if (request.empty() || !request[0].isInt())
    throw WorkerProtocolError(QStringLiteral("request without an id"));
  const std::int64_t id = request[0].toInt();
  // Declared outside the try block so the handler can see it; it is still empty if reading the op
  // failed.
  QString op;
  try {
    op = argument(request, 1).toString();
    return zephSuccessReply(id, run(op, request));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    // A failure in one of these ops ends the sentence, so later chunks yield empty texts until the
    // next start. A failed prepare leaves an open sentence alone.
    if (op == zeph_op::start || op == zeph_op::chunk || op == zeph_op::finish)
      returnActiveToPool();
    return failureOf(id, error);
  }
}

WorkerValue ZephWorker::run(const QString& op, const WorkerList& request) {
  if (op == zeph_op::prepare) {
    const QString& key = argument(request, 2).toString();
    // The session is checked out and put straight back, which leaves it in the pool for a later
    // start with the same key.
    pool_.checkin(key, checkout(key));
    return {};
  }
  if (op == zeph_op::start) {
    const QString& key = argument(request, 2).toString();
    const QString& hotwords = argument(request, 3).toString();
    // Remembered for the whole sentence, since chunk requests carry only audio.
    emitPartials_ = argument(request, 4).toBool();
    // An unfinished sentence is dropped first, which puts its session back in the pool before the
    // new checkout.
    returnActiveToPool();
    active_ = checkout(key);
    activeKey_ = key;
    return active_->startSentence(hotwords);
  }
  if (op == zeph_op::chunk) {
    const QByteArray& pcm = argument(request, 2).toBytes();
    return active_ ? active_->acceptChunk(pcm, emitPartials_) : QString();
  }
  if (op == zeph_op::finish) {
    if (!active_)
      return QString();
    QString text = active_->finish();
    returnActiveToPool();
    return text;
  }
  if (op == zeph_op::abort) {
    returnActiveToPool();
    return {};
  }
  if (op == zeph_op::shutdown) {
    returnActiveToPool();
    pool_.clear();
    // The loop looks at this flag only after writing the reply, so the shutdown request itself is
    // still answered.
    shutDown_ = true;
    return {};
  }
  throw StateError(QStringLiteral("unknown ASR worker op: ") + op);
}

std::unique_ptr<WorkerSession> ZephWorker::checkout(const QString& modelKey) {
  // Refused before the pool is asked, because creating a session dereferences the library.
  if (!library_) {
    QString message = QStringLiteral("sherpa-onnx native library could not be loaded");
    if (libraryDir_)
      message += QStringLiteral(" from ") + *libraryDir_;
    throw SpeechRecognitionException(SpeechRecognitionFailure::recognizerCreationFailed,
                                     message + QStringLiteral(": ") + bindingError_);
  }
  const QString refused = QStringLiteral(
      "SherpaOnnxCreateOnlineRecognizer rejected the Native ZEPH config (returned NULL): ");
  try {
    return pool_.checkout(modelKey);
  } catch (const SpeechRecognitionException&) {
    throw;  // the model check's own verdict
  } catch (const std::exception& error) {
    // Wrapped so that the reply carries recognizerCreationFailed; failureOf would otherwise report
    // the kind as unknown.
    throw SpeechRecognitionException(SpeechRecognitionFailure::recognizerCreationFailed,
                                     refused + QString::fromLocal8Bit(error.what()));
  } catch (...) {
    throw SpeechRecognitionException(SpeechRecognitionFailure::recognizerCreationFailed,
                                     refused + QStringLiteral("unknown error"));
  }
}

void ZephWorker::returnActiveToPool() {
  // The session is taken out of active_ first, so the worker has no active sentence whatever
  // happens below.
  std::unique_ptr<WorkerSession> session = std::move(active_);
  const std::optional<QString> key = std::move(activeKey_);
  active_.reset();
  // Moving from an optional leaves it engaged, so the key needs this explicit reset.
  activeKey_.reset();
  if (!session || !key)
    return;
  try {
    session->discardStream();
  } catch (...) {
    return;  // a session whose stream cannot be freed is not reused
  }
  // Reached only after the stream was discarded, so no session returns to the pool with an open
  // sentence.
  pool_.checkin(*key, std::move(session));
}

namespace {

// A pipe may take only part of the data: if 60 of 100 bytes are written, the next call sends the
// remaining 40 from offset 60. Interrupted calls are repeated; any other failure returns false.
bool writeAll(int fd, const QByteArray& bytes) {
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t n =
        ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    written += n;
  }
  return true;
}

}  // namespace

// Returns 0 after a shutdown request or when the command stream closes, 1 when reading or writing
// fails, and 2 after a malformed request.
int runZephWorker(int commandFd, int replyFd, const std::optional<QString>& libraryDir) {
  // Sent before the library is bound, so the handshake goes out even when binding fails.
  if (!writeAll(replyFd, encodeWorkerFrame({kZephWorkerHandshake, kZephWorkerProtocolVersion})))
    return 1;

  std::shared_ptr<const SherpaOnnxLibrary> library;
  QString bindingError;
  try {
    library = bindSherpaLibrary(libraryDir);
  } catch (const OrvaneException& error) {
    bindingError = error.message();
  } catch (const std::exception& error) {
    bindingError = QString::fromLocal8Bit(error.what());
  }
  if (!library)
    logger().warning(QStringLiteral("Lumeth NativeZEPH: sherpa-onnx library not bound"),
                     bindingError);

  ZephWorker worker(std::move(library), bindingError, libraryDir);
  WorkerFrameReader reader;
  char buffer[64 * 1024];
  try {
    for (;;) {
      const ssize_t n = ::read(commandFd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR)
        continue;
      if (n == 0)
        return 0;  // the application closed the command stream
      if (n < 0)
        return 1;
      reader.append(QByteArrayView(buffer, n));
      // One read may bring several requests or only part of one. All complete ones are handled
      // before reading again, or they would wait until more bytes arrive.
      while (std::optional<WorkerList> request = reader.next()) {
        if (!writeAll(replyFd, encodeWorkerFrame(worker.handle(*request))))
          return 1;
        if (worker.isShutDown())
          return 0;
      }
    }
  } catch (const WorkerProtocolError& error) {
    logger().severe(QStringLiteral("Lumeth NativeZEPH: bad request from the application"),
                    error.message());
    // After broken framing the start of the next request cannot be found, so the worker ends
    // without a reply.
    return 2;
  }
}

}  // namespace orvane
