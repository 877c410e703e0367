/*
 * Runs the recogniser as a child process and turns its framed messages into awaitable calls. A
 * request gets an id and a slot in pending_, is written to the child's input, and its caller waits
 * on the slot's latch. Output from the child is cut into messages, matched to slots by id, and the
 * result is delivered through the event loop. The first message has to be the handshake, which
 * spawn awaits before handing out the worker. Once dead_ is set it stays set, and new requests are
 * refused.
 */
#include "speech/src/worker/spawned_zeph_worker.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <cstring>

#include "core/src/util/async_latch.h"
#include "core/src/util/logger.h"
#include "core/src/util/with_timeout.h"
#include "speech/src/worker/worker_protocol_error.h"
#include "speech/src/worker/zeph_worker_dead_exception.h"
#include "speech/src/worker/zeph_worker_protocol.h"

namespace orvane {

namespace {

// Five seconds, for the shutdown answer only; the other requests wait here without a limit.
constexpr Millis kShutdownAnswerTimeout{5000};

}  // namespace

// One request waiting for its answer.
struct SpawnedZephWorker::ReplySlot {
  ReplyKind kind = ReplyKind::none;
  AsyncLatch done;
  std::optional<WorkerValue> value;
  std::exception_ptr error;

  // The first outcome wins and later ones are dropped. The value is stored before the latch is
  // set, because the waiter reads it as soon as it resumes.
  void succeed(WorkerValue answer) {
    if (done.isSet())
      return;
    value = std::move(answer);
    done.set();
  }
  void fail(std::exception_ptr failure) {
    if (done.isSet())
      return;
    error = std::move(failure);
    done.set();
  }
};

namespace {

// Answers reach their callers through the event loop, so that a resumed caller never runs
// inside the process object's signal handling (where it might kill or release the process).
template <typename Slot>
void succeedLater(std::shared_ptr<Slot> slot, WorkerValue answer) {
  // The queued call shares ownership of the slot, so it can still deliver after the worker object
  // is gone.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [slot = std::move(slot), answer = std::move(answer)]() mutable {
        slot->succeed(std::move(answer));
      },
      Qt::QueuedConnection);
}

// A template because ReplySlot is private to the worker and cannot be named in a free function.
template <typename Slot>
void failLater(std::shared_ptr<Slot> slot, std::exception_ptr error) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [slot = std::move(slot), error] { slot->fail(error); },
      Qt::QueuedConnection);
}

}  // namespace

// A program in /opt/app/bin gives /opt/app/libexec/orvane-asr-worker.
QString SpawnedZephWorker::defaultProgram() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/../libexec/orvane-asr-worker"));
}

SpawnedZephWorker::SpawnedZephWorker(Options options)
    : options_(std::move(options)), process_(std::make_unique<QProcess>()) {}

SpawnedZephWorker::~SpawnedZephWorker() {
  // Signals are cut off first: their handlers call shared_from_this, which throws once the last
  // shared pointer is gone.
  process_->disconnect();
  dead_ = true;
  failAllPending(QStringLiteral("the ASR worker was shut down"));
  killProcess();
  releaseProcess();
}

QCoro::Task<std::shared_ptr<SpawnedZephWorker>> SpawnedZephWorker::spawn(Options options) {
  Q_ASSERT(options.scheduler);
  // The handlers connected below need a shared owner to exist already. The constructor is private,
  // so make_shared cannot be used.
  std::shared_ptr<SpawnedZephWorker> worker(new SpawnedZephWorker(std::move(options)));
  // Set before the process starts, so that even an immediate start failure finds a slot to report
  // to.
  worker->handshake_ = std::make_shared<ReplySlot>();
  QProcess& process = *worker->process_;
  QStringList arguments;
  if (worker->options_.libraryDir)
    arguments << QStringLiteral("--library-dir") << *worker->options_.libraryDir;
  process.setProgram(worker->options_.program);
  process.setArguments(arguments);
  // The speech library logs to standard error; it goes where the application's goes.
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);

  // The handlers capture a plain pointer: a shared one, held by a process that the worker owns,
  // would form a cycle and keep both alive forever.
  SpawnedZephWorker* self = worker.get();
  QObject::connect(&process, &QProcess::readyReadStandardOutput, [self] { self->onReadable(); });
  QObject::connect(&process, &QProcess::finished, [self](int code, QProcess::ExitStatus status) {
    self->onFinished(code, status);
  });
  QObject::connect(&process, &QProcess::errorOccurred, [self](QProcess::ProcessError error) {
    // Other errors are left alone here; a crash also arrives through finished, which is not
    // emitted when the start fails.
    if (error == QProcess::FailedToStart)
      self->onStartFailed();
  });
  process.start(QIODevice::ReadWrite);

  // A separate reference is needed because the member is reset as soon as the handshake arrives or
  // fails.
  std::shared_ptr<ReplySlot> handshake = worker->handshake_;
  co_await handshake->done.wait();
  worker->handshake_.reset();
  if (handshake->error)
    std::rethrow_exception(handshake->error);
  co_return worker;
}

qint64 SpawnedZephWorker::processId() const {
  return process_->state() == QProcess::NotRunning ? 0 : process_->processId();
}

// Arguments of an awaited call are named values, never temporaries made in the co_await
// expression: GCC 12 rejects braced lists there and leaks some other temporaries.
QCoro::Task<void> SpawnedZephWorker::prepare(QString modelKey) {
  WorkerList arguments{std::move(modelKey)};
  co_await send(zeph_op::prepare, std::move(arguments), ReplyKind::none);
}

QCoro::Task<bool> SpawnedZephWorker::startSentence(QString hotwordText, QString modelKey,
                                                   bool emitPartials) {
  // The message order differs from the parameter order: the model key goes first, then the
  // hotwords.
  WorkerList arguments{std::move(modelKey), std::move(hotwordText), emitPartials};
  const WorkerValue accepted =
      co_await send(zeph_op::start, std::move(arguments), ReplyKind::boolean);
  co_return accepted.toBool();
}

QCoro::Task<QString> SpawnedZephWorker::acceptChunk(QByteArray pcm) {
  WorkerList arguments{std::move(pcm)};
  const WorkerValue text = co_await send(zeph_op::chunk, std::move(arguments), ReplyKind::text);
  co_return text.toString();
}

QCoro::Task<QString> SpawnedZephWorker::finish() {
  WorkerList none;
  const WorkerValue text = co_await send(zeph_op::finish, std::move(none), ReplyKind::text);
  co_return text.toString();
}

QCoro::Task<void> SpawnedZephWorker::abort() {
  // Without this test the request would throw inside send; aborting on a dead worker simply does
  // nothing.
  if (dead_)
    co_return;
  try {
    WorkerList none;
    co_await send(zeph_op::abort, std::move(none), ReplyKind::none);
  } catch (...) {
    // Nothing to undo: a worker that cannot abort has no sentence worth keeping.
  }
}

QCoro::Task<void> SpawnedZephWorker::shutdown() {
  // The caller may drop its pointer during the wait, and members are still used after it.
  auto keepAlive = shared_from_this();
  if (!dead_) {
    std::shared_ptr<ReplySlot> slot = post(zeph_op::shutdown, WorkerList(), ReplyKind::none);
    try {
      QCoro::Task<WorkerValue> answer = awaitReply(std::move(slot));
      QCoro::Task<WorkerValue> bounded =
          withTimeout(*options_.scheduler, std::move(answer), kShutdownAnswerTimeout);
      co_await bounded;
    } catch (...) {
      // No answer, a late one or a failure: the worker is killed all the same.
    }
  }
  dead_ = true;
  // After a time-out the shutdown slot is still in pending_, so it is failed here along with any
  // other request, which ends the wait on it.
  failAllPending(QStringLiteral("the ASR worker was shut down"));
  killProcess();
}

std::shared_ptr<SpawnedZephWorker::ReplySlot> SpawnedZephWorker::post(const QString& op,
                                                                      WorkerList arguments,
                                                                      ReplyKind kind) {
  // Thrown before an id or slot is made, so a refused request leaves nothing behind.
  if (dead_)
    throw ZephWorkerDeadException(QStringLiteral("the ASR worker is not running"));
  const std::int64_t id = nextId_++;
  auto slot = std::make_shared<ReplySlot>();
  slot->kind = kind;
  // Registered before the write, so the slot is there whenever the reply is read.
  pending_.emplace(id, slot);
  // Frame layout is id, operation, then the arguments: a fourth request that starts a sentence is
  // sent as 3, op, model key, hotwords, partials flag.
  WorkerList message{id, op};
  for (WorkerValue& argument : arguments)
    message.push_back(std::move(argument));
  process_->write(encodeWorkerFrame(message));
  return slot;
}

QCoro::Task<WorkerValue> SpawnedZephWorker::send(QString op, WorkerList arguments, ReplyKind kind) {
  std::shared_ptr<ReplySlot> slot = post(op, std::move(arguments), kind);
  co_return co_await awaitReply(std::move(slot));
}

// Static, touching only the slot, so a wait does not depend on the worker object still existing.
QCoro::Task<WorkerValue> SpawnedZephWorker::awaitReply(std::shared_ptr<ReplySlot> slot) {
  co_await slot->done.wait();
  if (slot->error)
    std::rethrow_exception(slot->error);
  // With no error set, the latch can only have been opened by succeed, so a value is present.
  co_return std::move(*slot->value);
}

void SpawnedZephWorker::onReadable() {
  auto keepAlive = shared_from_this();
  // One signal may bring part of a message or several. The reader keeps the bytes between calls,
  // and the loop takes out messages until it has none to give.
  reader_.append(process_->readAllStandardOutput());
  try {
    while (std::optional<WorkerList> message = reader_.next()) {
      handleMessage(std::move(*message));
      if (dead_)
        return;
    }
  } catch (const WorkerProtocolError& error) {
    breakDown(QStringLiteral("the ASR worker crashed: ") + error.message());
  }
}

void SpawnedZephWorker::handleMessage(WorkerList message) {
  if (handshake_) {
    const bool valid = message.size() == 2 && message[0] == WorkerValue(kZephWorkerHandshake) &&
                       message[1] == WorkerValue(kZephWorkerProtocolVersion);
    if (!valid)
      throw WorkerProtocolError(QStringLiteral("unexpected handshake"));
    std::shared_ptr<ReplySlot> handshake = std::move(handshake_);
    handshake_.reset();
    // The empty value is enough, as spawn looks only at the error.
    succeedLater(std::move(handshake), {});
    return;
  }
  // A success is id, true, value; a failure is id, false, text, failure name, missing file. That
  // is why the sizes tested below are 3 and 5.
  if (message.size() < 2 || !message[0].isInt() || !message[1].isBool())
    throw WorkerProtocolError(QStringLiteral("reply without an id"));
  auto found = pending_.find(message[0].toInt());
  if (found == pending_.end())
    return;  // answered already, for example by a time-out
  std::shared_ptr<ReplySlot> slot = found->second;
  pending_.erase(found);
  if (message[1].toBool()) {
    if (message.size() != 3)
      throw WorkerProtocolError(QStringLiteral("malformed success reply"));
    WorkerValue& value = message[2];
    // Kind none accepts any value, since its callers discard it; the other kinds are checked
    // because callers convert the value without testing it.
    const bool fits = slot->kind == ReplyKind::none ||
                      (slot->kind == ReplyKind::boolean && value.isBool()) ||
                      (slot->kind == ReplyKind::text && value.isString());
    if (!fits)
      throw WorkerProtocolError(QStringLiteral("reply of the wrong type"));
    succeedLater(std::move(slot), std::move(value));
    return;
  }
  if (message.size() != 5)
    throw WorkerProtocolError(QStringLiteral("malformed failure reply"));
  const QString text =
      message[2].isString() ? message[2].toString() : QStringLiteral("native worker failed");
  const std::optional<QString> missingFile =
      message[4].isString() ? std::optional<QString>(message[4].toString()) : std::nullopt;
  // This failure belongs to one request: dead_ stays false and the worker can take further
  // requests.
  auto error = std::make_exception_ptr(
      SpeechRecognitionException(speechRecognitionFailureFromName(message[3]), text, missingFile));
  failLater(std::move(slot), std::move(error));
}

// After a crash Qt reports the signal number as the exit code on Unix, so 11 is named as a
// segmentation fault rather than status 11.
void SpawnedZephWorker::onFinished(int exitCode, QProcess::ExitStatus status) {
  auto keepAlive = shared_from_this();
  const QString message =
      status == QProcess::CrashExit
          ? QStringLiteral("the ASR worker crashed: killed by signal %1 (%2)")
                .arg(exitCode)
                .arg(QString::fromLocal8Bit(strsignal(exitCode)))
          : QStringLiteral("the ASR worker exited with status %1").arg(exitCode);
  // Set before the waiters are failed, so a caller that resumes and tries again is refused by
  // post.
  dead_ = true;
  failAllPending(message);
}

void SpawnedZephWorker::onStartFailed() {
  dead_ = true;
  failAllPending(QStringLiteral("the ASR worker could not start: ") + process_->errorString());
}

void SpawnedZephWorker::failAllPending(const QString& message) {
  std::map<std::int64_t, std::shared_ptr<ReplySlot>> pending;
  // Emptying the map first means a second call finds nothing left to fail. The map is ordered by
  // id, so failures are queued in request order, with the handshake last.
  pending.swap(pending_);
  std::vector<std::shared_ptr<ReplySlot>> waiting;
  for (auto& [id, slot] : pending)
    waiting.push_back(slot);
  if (handshake_) {
    waiting.push_back(handshake_);
    handshake_.reset();
  }
  const auto error = std::make_exception_ptr(ZephWorkerDeadException(message));
  for (auto& slot : waiting)
    failLater(std::move(slot), error);
}

// Used when the child's output breaks the protocol: the position in the stream can no longer be
// relied on, so the child is ended instead of read further.
void SpawnedZephWorker::breakDown(const QString& message) {
  Logger(QStringLiteral("orvane.asr")).severe(QStringLiteral("Lumeth NativeZEPH: ") + message);
  dead_ = true;
  failAllPending(message);
  killProcess();
}

void SpawnedZephWorker::killProcess() {
  // Makes repeated calls harmless, for example the destructor running after shutdown.
  if (process_->state() == QProcess::NotRunning)
    return;
  process_->closeWriteChannel();
  process_->kill();
  // Reaped when its end is reported (QProcess::finished), never by blocking the event loop.
}

void SpawnedZephWorker::releaseProcess() {
  if (process_->state() == QProcess::NotRunning)
    return;
  // A process object destroyed while its child runs would wait for it: the killed child's
  // object lives on until the child is reaped. Owned by the application object meanwhile, so
  // that it is still deleted if the event loop ends first.
  QProcess* process = process_.release();
  process->setParent(QCoreApplication::instance());
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  // An idle replacement keeps process_ non-null, as the other members dereference it without a
  // test.
  process_ = std::make_unique<QProcess>();
}

}  // namespace orvane
