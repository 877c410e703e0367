#pragma once

#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

#include "speech/src/worker/zeph_engine_worker.h"
#include "speech/src/worker/zeph_worker_dead_exception.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// A recognition worker that answers at once and records what it was asked. Its preparation
// and chunks can be held to play a worker that stops answering; shutting it down fails what
// is still held, as the real worker's handle does.
class FakeZephWorker final : public ZephEngineWorker {
 public:
  QCoro::Task<void> prepare(QString modelKey) override {
    calls << QStringLiteral("prepare ") + modelKey;
    co_await prepareOutcome.pass();
    throwIfDead();
  }
  QCoro::Task<bool> startSentence(QString hotwordText, QString, bool emitPartials) override {
    calls << QStringLiteral("start %1 %2").arg(hotwordText, emitPartials ? "partials" : "quiet");
    co_return acceptHotwords;
  }
  QCoro::Task<QString> acceptChunk(QByteArray pcm) override {
    calls << QStringLiteral("chunk %1").arg(pcm.size());
    ++chunks;
    co_await chunkOutcome.pass();
    throwIfDead();
    co_return partials ? QStringLiteral("partial %1").arg(chunks) : QString();
  }
  QCoro::Task<QString> finish() override {
    calls << QStringLiteral("finish");
    if (beforeFinalText)
      beforeFinalText();
    co_return QStringLiteral("final %1").arg(chunks);
  }
  QCoro::Task<void> abort() override {
    calls << QStringLiteral("abort");
    co_return;
  }
  QCoro::Task<void> shutdown() override {
    calls << QStringLiteral("shutdown");
    dead = true;
    prepareOutcome.release();
    chunkOutcome.release();
    co_return;
  }
  bool isDead() const override { return dead; }

  QStringList calls;
  int chunks = 0;
  bool partials = true;
  bool acceptHotwords = true;
  bool dead = false;
  FakeOutcome prepareOutcome;
  FakeOutcome chunkOutcome;
  // Runs while the final text is computed (a test advances its clock there).
  std::function<void()> beforeFinalText;

 private:
  void throwIfDead() const {
    if (dead)
      throw ZephWorkerDeadException(QStringLiteral("the ASR worker was shut down"));
  }
};

}  // namespace orvane::test
