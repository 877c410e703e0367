#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/src/diagnostics/voice_input_latency_diagnostics.h"
#include "core/src/ports/speech_recognizer.h"
#include "core/src/util/async_latch.h"
#include "core/src/util/clock.h"
#include "core/src/util/scheduler.h"
#include "speech/src/speech_recognition_latency.h"
#include "speech/src/worker/zeph_engine_worker.h"
#include "speech/src/zeph_hotword_vocabulary.h"
#include "speech/src/zeph_model_locator.h"

namespace orvane {

class PcmChunkQueue;

// On-device recognition with the Zeph engine: finds the model folder, starts the recognition
// worker on first use (and again when the previous one died), runs one recognition at a time,
// feeds the audio in 100 ms frames, reports partial texts and measures each run. Every
// failure is a SpeechRecognitionException, except a StateError after dispose().
// Lives on the main thread; dispose it before destroying it.
class NativeZephSpeechRecognizer final : public SpeechRecognizer {
 public:
  using WorkerFactory = std::function<QCoro::Task<std::shared_ptr<ZephEngineWorker>>()>;
  using LatencySink = std::function<void(const SpeechRecognitionLatency&)>;

  struct Dependencies {
    ZephModelLocator locator;
    WorkerFactory startWorker;
    const Clock* clock = nullptr;  // its monotonic time measures the runs; required
    LatencySink latencySink;       // receives each run's timing (latencySinkInto); optional
  };

  // The sink that hands each run's timing to the dictation's latency diagnostics, which the
  // voice input session reads after recognition; `diagnostics` must outlive the recogniser.
  static LatencySink latencySinkInto(VoiceInputLatencyDiagnostics& diagnostics);

  // Starts SpawnedZephWorker processes of `program` with the library folder (none: the
  // bundled library), bounding their shutdown with `scheduler`.
  static WorkerFactory spawningWorkers(std::optional<QString> libraryDir, Scheduler& scheduler,
                                       QString program);
  static WorkerFactory spawningWorkers(std::optional<QString> libraryDir, Scheduler& scheduler);

  explicit NativeZephSpeechRecognizer(Dependencies dependencies);
  ~NativeZephSpeechRecognizer() override;

  QCoro::Task<void> prepare() override;
  QCoro::Task<SpeechRecognitionResult> transcribeStream(QCoro::AsyncGenerator<QByteArray> pcm,
                                                        CancellationToken token,
                                                        QStringList hotWords,
                                                        PartialTextCallback onPartial) override;
  QCoro::Task<SpeechRecognitionResult> transcribeFile(QString path, CancellationToken token,
                                                      QStringList hotWords) override;
  bool isHotwordEncodable(const QString& term) const override;
  QCoro::Task<void> dispose() override;

  // The worker of the last preparation, for diagnostics and tests; null before the first.
  std::shared_ptr<ZephEngineWorker> worker() const { return worker_; }

 private:
  struct Preparation;

  QCoro::Task<void> runPreparation(std::shared_ptr<Preparation> preparation);
  QCoro::Task<void> doPrepare(std::shared_ptr<Preparation> preparation);
  // prepare(), given up when the token is cancelled first; a preparation still running then
  // is forgotten and its worker retired.
  QCoro::Task<void> prepareUntilCancelled(CancellationToken token);
  // Gives a worker up: forgotten here, so that the next run starts a new one, and shut down in
  // the background.
  void retire(std::shared_ptr<ZephEngineWorker> worker);
  QCoro::Task<SpeechRecognitionResult> serialized(
      std::function<QCoro::Task<SpeechRecognitionResult>()> run);
  QCoro::Task<SpeechRecognitionResult> streamRun(std::shared_ptr<PcmChunkQueue> queue,
                                                 CancellationToken token, QStringList hotWords,
                                                 PartialTextCallback onPartial);
  QCoro::Task<SpeechRecognitionResult> fileRun(QString path, CancellationToken token,
                                               QStringList hotWords);
  QCoro::Task<SpeechRecognitionResult> decode(std::shared_ptr<PcmChunkQueue> queue,
                                              std::chrono::microseconds pcmConversion,
                                              QStringList hotWords, PartialTextCallback onPartial,
                                              std::optional<std::chrono::microseconds> start,
                                              CancellationToken token);
  std::chrono::microseconds now() const { return dependencies_.clock->monotonic(); }

  Dependencies dependencies_;
  std::optional<ZephModelDirectory> modelDirectory_;
  std::shared_ptr<ZephEngineWorker> worker_;
  std::shared_ptr<Preparation> preparation_;
  mutable std::optional<ZephHotwordVocabulary> vocabulary_;
  mutable bool vocabularyLoaded_ = false;
  bool disposed_ = false;
  AsyncLatch tail_;
  // Each completes once a retired worker has been shut down; dispose() waits for them.
  std::vector<AsyncLatch> retiring_;
};

}  // namespace orvane
