/*
 * Recognises speech through a worker, one sentence at a time, from live streams and from files.
 * Both entry points pass through serialized(), which queues the runs; each run then prepares the
 * worker and gives its audio to decode(), which feeds it in frames and collects the text. The runs
 * share the worker, its preparation and the model directory. A run cancelled while the worker owes
 * an answer retires that worker, and the next run starts another. dispose() ends the current
 * worker and waits for the retired ones.
 */
#include "speech/src/native_zeph_speech_recognizer.h"

#include <QFile>

#include "core/src/ports/speech_recognition_exception.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "core/src/util/until_cancelled.h"
#include "speech/src/pcm_chunk_queue.h"
#include "speech/src/pcm_framer.h"
#include "speech/src/state_error.h"
#include "speech/src/wav_pcm_conversion.h"
#include "speech/src/worker/spawned_zeph_worker.h"
#include "speech/src/zeph_hotword_encoder.h"

namespace orvane {

namespace {

using std::chrono::microseconds;

// 16000 samples of 2 bytes make 32000 bytes a second, so a tenth of a second is 3200.
constexpr qsizetype kFrameBytes = 3200;  // 100 ms of 16 kHz 16-bit mono

Logger logger() {
  return Logger(QStringLiteral("orvane.asr"));
}

QString errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const OrvaneException& failure) {
    return failure.toString();
  } catch (const std::exception& failure) {
    return QString::fromLocal8Bit(failure.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

bool isRecognitionFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const SpeechRecognitionException&) {
    return true;
  } catch (...) {
    return false;
  }
}

SpeechRecognitionException cancelledRun() {
  return SpeechRecognitionException(SpeechRecognitionFailure::cancelled,
                                    QStringLiteral("local ASR run cancelled"));
}

void throwIfCancelled(const CancellationToken& token) {
  if (token.isCancelled())
    throw cancelledRun();
}

// Awaits a worker's answer unless the run is cancelled first. A request left in flight by the
// cancel may never be answered (the worker may hang): `abandoned` then tells the run to give
// the worker up rather than queue more requests behind it.
template <typename T>
QCoro::Task<T> answerOf(QCoro::Task<T> request, CancellationToken token, bool* abandoned) {
  // The flag lives in the caller's frame, so the caller must await this task to its end. Failures
  // other than the cancel pass through unchanged and leave the flag alone.
  try {
    co_return co_await untilCancelled(std::move(request), token);
  } catch (const OperationCancelledException&) {
    *abandoned = true;
  }
  throw cancelledRun();
}

// The guard sets the latch even when shutdown() throws; otherwise dispose(), which waits for it,
// would hang.
QCoro::Task<void> shutDownRetired(std::shared_ptr<ZephEngineWorker> worker, AsyncLatch done) {
  struct Done {
    AsyncLatch latch;
    ~Done() { latch.set(); }
  } guard{done};
  co_await worker->shutdown();
}

// Takes its arguments by value, so they live in the coroutine's own frame while the spawn is
// suspended, whatever happens to the factory that called it.
QCoro::Task<std::shared_ptr<ZephEngineWorker>> spawnWorker(std::optional<QString> libraryDir,
                                                           Scheduler* scheduler, QString program) {
  SpawnedZephWorker::Options options;
  options.program = std::move(program);
  options.libraryDir = std::move(libraryDir);
  options.scheduler = scheduler;
  co_return co_await SpawnedZephWorker::spawn(std::move(options));
}

}  // namespace

// One attempt at preparing, shared by the callers that wait for it. The error is written before
// done is set, so it may be read only after the latch.
struct NativeZephSpeechRecognizer::Preparation {
  AsyncLatch done;
  std::exception_ptr error;
  bool succeeded() const { return done.isSet() && !error; }
};

NativeZephSpeechRecognizer::LatencySink NativeZephSpeechRecognizer::latencySinkInto(
    VoiceInputLatencyDiagnostics& diagnostics) {
  // Holds the diagnostics by reference, so they must outlive the sink.
  return [&diagnostics](const SpeechRecognitionLatency& latency) {
    diagnostics.recordASRBreakdown(toASRLatencyBreakdown(latency));
  };
}

NativeZephSpeechRecognizer::WorkerFactory NativeZephSpeechRecognizer::spawningWorkers(
    std::optional<QString> libraryDir, Scheduler& scheduler, QString program) {
  // The scheduler is kept as a plain pointer and must outlive the factory's use.
  return [libraryDir = std::move(libraryDir), scheduler = &scheduler,
          program = std::move(program)] { return spawnWorker(libraryDir, scheduler, program); };
}

NativeZephSpeechRecognizer::WorkerFactory NativeZephSpeechRecognizer::spawningWorkers(
    std::optional<QString> libraryDir, Scheduler& scheduler) {
  return spawningWorkers(std::move(libraryDir), scheduler, SpawnedZephWorker::defaultProgram());
}

NativeZephSpeechRecognizer::NativeZephSpeechRecognizer(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {
  Q_ASSERT(dependencies_.clock);
  // The first run waits on this latch like any later one, so it has to start out set.
  tail_.set();
}

NativeZephSpeechRecognizer::~NativeZephSpeechRecognizer() = default;

QCoro::Task<void> NativeZephSpeechRecognizer::prepare() {
  if (disposed_)
    throw StateError(QStringLiteral("NativeZephSpeechRecognizer has been disposed"));
  // Only a completed preparation is dropped here. One still under way has not succeeded yet and
  // may rightly have no worker, so callers join it instead.
  if (preparation_ && preparation_->succeeded() && (!worker_ || worker_->isDead())) {
    logger().warning(
        QStringLiteral("Lumeth NativeZEPH: the recognition worker is gone; "
                       "starting a new one"));
    preparation_.reset();
  }
  // A local copy, because retire(), dispose() or a failure may clear preparation_ during the wait;
  // the caller still gets the outcome of the attempt it joined.
  std::shared_ptr<Preparation> preparation = preparation_;
  if (!preparation) {
    preparation = std::make_shared<Preparation>();
    // Stored before the attempt runs, since doPrepare() and the clean-up after a failure compare
    // preparation_ with their own attempt.
    preparation_ = preparation;
    runPreparation(preparation);  // finishes on its own (maybe at once); never fails
  }
  co_await preparation->done.wait();
  if (preparation->error)
    std::rethrow_exception(preparation->error);
}

// Stores a failure instead of throwing it, because prepare() does not await this task. The
// comparison with preparation_ keeps an abandoned attempt from clearing the one that replaced it.
QCoro::Task<void> NativeZephSpeechRecognizer::runPreparation(
    std::shared_ptr<Preparation> preparation) {
  try {
    co_await doPrepare(preparation);
  } catch (...) {
    preparation->error = std::current_exception();
  }
  // A failed preparation is forgotten, so that the next run tries again.
  if (preparation->error && preparation_ == preparation)
    preparation_.reset();
  // Set last, so that a waiter resumed here finds the error stored and the failed attempt already
  // forgotten.
  preparation->done.set();
}

QCoro::Task<void> NativeZephSpeechRecognizer::doPrepare(std::shared_ptr<Preparation> preparation) {
  const ZephModelDirectory directory = dependencies_.locator.resolve();
  // Kept for decode(), which sends the key with the sentence, and for isHotwordEncodable(), which
  // reads the vocabulary file from there.
  modelDirectory_ = directory;
  if (!worker_ || worker_->isDead()) {
    worker_.reset();
    std::shared_ptr<ZephEngineWorker> started;
    std::exception_ptr failure;
    try {
      started = co_await dependencies_.startWorker();
    } catch (...) {
      failure = std::current_exception();
    }
    // Recognition failures keep their own reason; anything else is wrapped as
    // recognizerCreationFailed with the original text.
    if (failure && !isRecognitionFailure(failure))
      throw SpeechRecognitionException(
          SpeechRecognitionFailure::recognizerCreationFailed,
          QStringLiteral("the ASR worker could not be started: ") + errorText(failure));
    if (failure)
      std::rethrow_exception(failure);
    // dispose() ran while the worker was starting and could not see it, so it has to be shut down
    // here.
    if (disposed_) {
      co_await started->shutdown();
      throw StateError(QStringLiteral("NativeZephSpeechRecognizer has been disposed"));
    }
    if (preparation_ != preparation) {
      // Given up while the worker started: a later preparation owns the next worker.
      retire(started);
      throw cancelledRun();
    }
    worker_ = started;
  }
  // The copy keeps the worker alive while its answer is awaited, even if worker_ is cleared
  // meanwhile.
  std::shared_ptr<ZephEngineWorker> worker = worker_;
  co_await worker->prepare(directory.key);
}

// Runs one at a time, in call order: each run puts its own unset latch in tail_ and waits for the
// one it found there. With runs A, B and C, A finds the latch set by the constructor, B waits for
// A's and C for B's. The swap comes before the first suspension, so two runs cannot pick up the
// same latch.
QCoro::Task<SpeechRecognitionResult> NativeZephSpeechRecognizer::serialized(
    std::function<QCoro::Task<SpeechRecognitionResult>()> run) {
  AsyncLatch previous = tail_;
  AsyncLatch mine;
  tail_ = mine;
  co_await previous.wait();
  std::optional<SpeechRecognitionResult> result;
  std::exception_ptr failure;
  try {
    result = co_await run();
  } catch (...) {
    failure = std::current_exception();
  }
  // Set after a failure too and before the rethrow, or the runs queued behind would wait forever.
  mine.set();
  if (failure)
    std::rethrow_exception(failure);
  co_return std::move(*result);
}

// A cancel ends the wait, not the preparation itself, so the handler decides what becomes of the
// unfinished attempt.
QCoro::Task<void> NativeZephSpeechRecognizer::prepareUntilCancelled(CancellationToken token) {
  try {
    QCoro::Task<void> preparing = prepare();
    co_await untilCancelled(std::move(preparing), token);
  } catch (const OperationCancelledException&) {
    // The worker may hang in its preparation: the next run starts over with a new one.
    if (preparation_ && !preparation_->done.isSet()) {
      // If worker_ is still null, the worker is only being started: doPrepare() later sees that
      // preparation_ has changed and retires the newcomer itself.
      preparation_.reset();
      if (std::shared_ptr<ZephEngineWorker> worker = worker_)
        retire(worker);
    }
    throw cancelledRun();
  }
}

// Gives a worker up without waiting for its shutdown. If it is still the current one, the
// preparation goes with it, so that the next prepare() starts afresh; a newer worker that has
// taken its place is left alone. The latch in retiring_ lets dispose() wait for the shutdown.
void NativeZephSpeechRecognizer::retire(std::shared_ptr<ZephEngineWorker> worker) {
  if (!worker)
    return;
  if (worker_ == worker) {
    worker_.reset();
    preparation_.reset();
  }
  logger().warning(
      QStringLiteral("Lumeth NativeZEPH: a run was cancelled while the recognition worker had "
                     "not answered; it is shut down and replaced at the next run"));
  const AsyncLatch done;
  retiring_.push_back(done);
  detach(shutDownRetired(std::move(worker), done), logger(),
         QStringLiteral("shutting down a replaced recognition worker"));
}

QCoro::Task<SpeechRecognitionResult> NativeZephSpeechRecognizer::transcribeStream(
    QCoro::AsyncGenerator<QByteArray> pcm, CancellationToken token, QStringList hotWords,
    PartialTextCallback onPartial) {
  // Read from now on, so that audio arriving while an earlier run decodes is kept.
  std::shared_ptr<PcmChunkQueue> queue = PcmChunkQueue::reading(std::move(pcm));
  // Arguments of an awaited call are named values, never temporaries made in the co_await
  // expression: GCC 12 leaks some of those and destroys a converted lambda twice.
  std::function<QCoro::Task<SpeechRecognitionResult>()> run = [this, queue, token, hotWords,
                                                               onPartial] {
    return streamRun(queue, token, hotWords, onPartial);
  };
  co_return co_await serialized(std::move(run));
}

QCoro::Task<SpeechRecognitionResult> NativeZephSpeechRecognizer::streamRun(
    std::shared_ptr<PcmChunkQueue> queue, CancellationToken token, QStringList hotWords,
    PartialTextCallback onPartial) {
  std::exception_ptr failure;
  try {
    co_await prepareUntilCancelled(token);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // decode() will not be reached, so the queue it would have cancelled is cancelled here.
    queue->cancel();
    std::rethrow_exception(failure);
  }
  // Live audio needs no conversion, hence zero, and a stream passes no start time.
  co_return co_await decode(queue, microseconds(0), std::move(hotWords), std::move(onPartial),
                            std::nullopt, std::move(token));
}

QCoro::Task<SpeechRecognitionResult> NativeZephSpeechRecognizer::transcribeFile(
    QString path, CancellationToken token, QStringList hotWords) {
  std::function<QCoro::Task<SpeechRecognitionResult>()> run = [this, path, token, hotWords] {
    return fileRun(path, token, hotWords);
  };
  co_return co_await serialized(std::move(run));
}

QCoro::Task<SpeechRecognitionResult> NativeZephSpeechRecognizer::fileRun(QString path,
                                                                         CancellationToken token,
                                                                         QStringList hotWords) {
  // Taken when the run's turn comes, so time spent queued behind other runs is not counted.
  const microseconds start = now();
  co_await prepareUntilCancelled(token);
  const microseconds prepared = now();

  QByteArray pcm;
  // A file that cannot be opened or read ends as audioConversionFailed with its path, while a
  // SpeechRecognitionException from the conversion keeps its own reason.
  try {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      throw OrvaneException(file.errorString());
    pcm = wavBytesToPcm16kMono(file.readAll());
  } catch (const SpeechRecognitionException&) {
    throw;
  } catch (...) {
    throw SpeechRecognitionException(
        SpeechRecognitionFailure::audioConversionFailed,
        QStringLiteral("unable to read %1: %2").arg(path, errorText(std::current_exception())));
  }
  // Leaves the preparation out: if the worker was ready at 400 ms and the PCM at 450 ms, the
  // conversion took 50 ms.
  const microseconds conversion = now() - prepared;
  std::shared_ptr<PcmChunkQueue> queue = PcmChunkQueue::of(chunkBytes(pcm, kFrameBytes));
  PartialTextCallback noPartials;
  co_return co_await decode(std::move(queue), conversion, std::move(hotWords),
                            std::move(noPartials), start, std::move(token));
}

QCoro::Task<SpeechRecognitionResult> NativeZephSpeechRecognizer::decode(
    std::shared_ptr<PcmChunkQueue> queue, microseconds pcmConversion, QStringList hotWords,
    PartialTextCallback onPartial, std::optional<microseconds> start, CancellationToken token) {
  // Local copies, because dispose() or retire() may clear the members while this run is suspended,
  // and the clean-up must reach the worker that this sentence was started on.
  const std::shared_ptr<ZephEngineWorker> worker = worker_;
  const std::optional<ZephModelDirectory> directory = modelDirectory_;
  if (!worker || !directory) {
    queue->cancel();
    throw SpeechRecognitionException(
        SpeechRecognitionFailure::cancelled,
        QStringLiteral("the recognizer was disposed before decoding started"));
  }
  const QString hotwordText = ZephHotwordEncoder::sherpaHotwordsText(hotWords);
  logger().info(ZephHotwordEncoder::injectionLogLine(hotWords));

  bool finished = false;
  bool abandoned = false;  // a request was still in flight when the run was cancelled
  std::exception_ptr failure;
  try {
    throwIfCancelled(token);
    // The last argument is true only when there is a callback for partial texts; file runs pass
    // false.
    QCoro::Task<bool> starting =
        worker->startSentence(hotwordText, directory->key, bool(onPartial));
    // A refusal does not end the sentence: with hot words it is logged, and decoding goes on
    // without them.
    const bool accepted = co_await answerOf(std::move(starting), token, &abandoned);
    if (!hotwordText.isEmpty()) {
      logger().info(accepted
                        ? ZephHotwordEncoder::hotwordStreamSucceededLogLine(hotwordText)
                        : QStringLiteral("Lumeth NativeZEPH: 带热词建流失败，本句退回无热词解码"));
    }
    // Read after the worker has answered the start request, so that wait is not counted as
    // feeding.
    const microseconds feedStart = now();

    PcmFramer framer(kFrameBytes);
    // Sends one frame and waits for its answer, so frames do not pile up at the worker. The
    // lambda's captures are references into this frame, which is sound because its calls are
    // awaited here.
    auto feed = [&](QByteArray frame) -> QCoro::Task<void> {
      QCoro::Task<QString> accepting = worker->acceptChunk(std::move(frame));
      const QString partial = co_await answerOf(std::move(accepting), token, &abandoned);
      if (token.isCancelled() || partial.isEmpty() || !onPartial)
        co_return;
      // An exception from the preview callback costs only that preview; the sentence goes on.
      try {
        onPartial(partial);
      } catch (...) {
        logger().log(LogLevel::warning,
                     QStringLiteral("Lumeth NativeZEPH: 实时预览回调抛错，本句继续解码"),
                     errorText(std::current_exception()));
      }
    };
    for (;;) {
      throwIfCancelled(token);
      std::optional<QByteArray> chunk = co_await queue->next(token);
      // Checked before the result is read, so that a cancel during the wait is not mistaken for
      // the end of the audio.
      throwIfCancelled(token);
      if (!chunk)
        break;
      if (chunk->isEmpty())
        continue;
      // Chunks need not match the frame size. Two chunks of 2000 bytes give no frame after the
      // first and one of 3200 after the second, with 800 bytes left over.
      framer.append(*chunk);
      while (std::optional<QByteArray> frame = framer.takeFrame()) {
        throwIfCancelled(token);
        co_await feed(std::move(*frame));
      }
    }
    // The leftover, such as those 800 bytes (25 ms), goes out as a short last frame; without it
    // the end of the speech would be lost.
    if (framer.pendingBytes() > 0) {
      throwIfCancelled(token);
      QByteArray rest = framer.takeRest();
      co_await feed(std::move(rest));
    }

    const microseconds inputEnd = now();
    QCoro::Task<QString> finishing = worker->finish();
    const QString text = co_await answerOf(std::move(finishing), token, &abandoned);
    // Set before the cancel check: a cancel noticed now still fails the run, but the worker has
    // closed the sentence and needs no abort().
    finished = true;
    const microseconds final = now();
    throwIfCancelled(token);

    const SpeechRecognitionLatency latency =
        SpeechRecognitionLatency::build(pcmConversion, feedStart, inputEnd, final, start);
    logger().info(QStringLiteral("Lumeth NativeZEPH: ") + toString(latency));
    if (dependencies_.latencySink)
      dependencies_.latencySink(latency);
    queue->cancel();
    co_return SpeechRecognitionResult{text};
  } catch (...) {
    // Stored because a catch handler may not contain co_await, and abort() is awaited below.
    failure = std::current_exception();
  }
  queue->cancel();
  // An unanswered request means the worker may hang, so it is replaced. If the sentence is merely
  // open, as after a cancel while waiting for audio, abort() ends it and the worker is kept. A
  // finished sentence needs neither.
  if (abandoned)
    retire(worker);
  else if (!finished)
    co_await worker->abort();
  std::rethrow_exception(failure);
}

// Loads the vocabulary on first use. Until a preparation has chosen a model directory, the locator
// is asked; if it finds none, nothing is marked as loaded and the next call looks again.
bool NativeZephSpeechRecognizer::isHotwordEncodable(const QString& term) const {
  if (!vocabularyLoaded_) {
    std::optional<ZephModelDirectory> directory = modelDirectory_;
    if (!directory)
      directory = dependencies_.locator.locate();
    if (directory) {
      vocabularyLoaded_ = true;
      vocabulary_ = ZephHotwordVocabulary::fromFile(directory->bpeVocabPath());
    }
  }
  // With no vocabulary no term can be ruled out, so the answer is true.
  return !vocabulary_ || vocabulary_->isEncodable(term);
}

// The flag is set first, so that new preparations are refused and one still starting a worker
// shuts it down itself. The members are cleared before the first wait, so a run resumed meanwhile
// finds no worker.
QCoro::Task<void> NativeZephSpeechRecognizer::dispose() {
  disposed_ = true;
  std::shared_ptr<ZephEngineWorker> worker = std::move(worker_);
  worker_.reset();
  preparation_.reset();
  if (worker)
    co_await worker->shutdown();
  // Workers given up earlier end too (each shutdown is bounded by the worker itself).
  const std::vector<AsyncLatch> retiring = std::exchange(retiring_, {});
  for (const AsyncLatch& done : retiring)
    co_await done.wait();
}

}  // namespace orvane
