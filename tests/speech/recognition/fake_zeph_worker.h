#pragma once

#include <QStringList>
#include <exception>
#include <memory>

#include "speech/src/worker/zeph_engine_worker.h"

namespace orvane::test {

// A recognition worker that answers at once and records what it was asked.
class FakeZephWorker final : public ZephEngineWorker {
 public:
  QCoro::Task<void> prepare(QString modelKey) override {
    calls << QStringLiteral("prepare ") + modelKey;
    co_return;
  }
  QCoro::Task<bool> startSentence(QString hotwordText, QString, bool emitPartials) override {
    calls << QStringLiteral("start %1 %2").arg(hotwordText, emitPartials ? "partials" : "quiet");
    co_return acceptHotwords;
  }
  QCoro::Task<QString> acceptChunk(QByteArray pcm) override {
    calls << QStringLiteral("chunk %1").arg(pcm.size());
    ++chunks;
    co_return partials ? QStringLiteral("partial %1").arg(chunks) : QString();
  }
  QCoro::Task<QString> finish() override {
    calls << QStringLiteral("finish");
    co_return QStringLiteral("final %1").arg(chunks);
  }
  QCoro::Task<void> abort() override {
    calls << QStringLiteral("abort");
    co_return;
  }
  QCoro::Task<void> shutdown() override {
    calls << QStringLiteral("shutdown");
    dead = true;
    co_return;
  }
  bool isDead() const override { return dead; }

  QStringList calls;
  int chunks = 0;
  bool partials = true;
  bool acceptHotwords = true;
  bool dead = false;
};

}  // namespace orvane::test
