#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace orvane {

// The application's handle on the recognition worker. Requests are answered in the order
// they are sent; failures are SpeechRecognitionException (ZephWorkerDeadException once the
// worker is gone).
class ZephEngineWorker {
 public:
  virtual ~ZephEngineWorker() = default;

  // Completes when the worker holds a warm recogniser for the model folder `modelKey`.
  virtual QCoro::Task<void> prepare(QString modelKey) = 0;
  // Opens a sentence; yields whether the hot words were accepted.
  virtual QCoro::Task<bool> startSentence(QString hotwordText, QString modelKey,
                                          bool emitPartials) = 0;
  // Feeds 16 kHz 16-bit PCM; yields the partial text (empty unless partials were asked for).
  virtual QCoro::Task<QString> acceptChunk(QByteArray pcm) = 0;
  virtual QCoro::Task<QString> finish() = 0;
  // Drops the open sentence; never fails.
  virtual QCoro::Task<void> abort() = 0;
  // Ends the worker: asks it to stop, waits at most 5 s for its answer, then kills it.
  virtual QCoro::Task<void> shutdown() = 0;
  // True once the worker is gone; such a handle never comes back to life.
  virtual bool isDead() const = 0;
};

}  // namespace orvane
