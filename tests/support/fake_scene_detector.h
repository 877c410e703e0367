/*
 * Hands out a scene selection that each completed refreshForeground() replaces with a new one.
 * Refreshing does not emit `changed`; a test does that with emitChanged().
 */
#pragma once

#include "core/src/orchestration/scene_detector.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_answers.h"
#include "tests/support/opaque_values.h"

namespace orvane::test {

// A scene detector whose selection changes (to a new identity) at every foreground refresh.
class FakeSceneDetector final : public SceneDetector {
  Q_OBJECT

 public:
  explicit FakeSceneDetector(CallLog& log) : log_(log) {}

  Shared<SceneSelection> selection() const override { return current; }
  QCoro::Task<void> start() override {
    log_.add(QStringLiteral("scenes.start"));
    co_await startOutcome.pass();
  }
  QCoro::Task<void> refreshForeground() override {
    log_.add(QStringLiteral("scenes.refreshForeground"));
    co_await refreshOutcome.pass();
    // Replaced after the wait, so selection() answers the old one while a refresh is pending.
    // Whoever took the earlier selection can tell by identity that it is outdated.
    current = opaqueShared<SceneSelection>();
  }
  QCoro::Task<void> dispose() override {
    log_.add(QStringLiteral("scenes.dispose"));
    co_return;
  }

  void emitChanged() { emit changed(); }

  Shared<SceneSelection> current = opaqueShared<SceneSelection>();
  FakeOutcome startOutcome;
  FakeOutcome refreshOutcome;

 private:
  CallLog& log_;
};

}  // namespace orvane::test
