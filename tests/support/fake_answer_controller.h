#pragma once

#include "core/src/orchestration/answer_controller.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// Agent answers: `active` tells whether a question is being answered; presenting the active
// answer makes `activeAnswer` the presented one.
class FakeAnswerController final : public AnswerController {
  Q_OBJECT

 public:
  explicit FakeAnswerController(CallLog& log) : log_(log) {}

  bool hasActiveAnswer() const override { return active; }
  std::shared_ptr<const OverlayAgentAnswer> presentedAnswer() const override { return presented; }

  QCoro::Task<void> load() override {
    log_.add(QStringLiteral("answers.load"));
    co_await loadOutcome.pass();
  }
  void presentActiveAnswer() override {
    log_.add(QStringLiteral("answers.presentActiveAnswer"));
    presented = activeAnswer;
  }
  void hidePresentedAnswer() override {
    log_.add(QStringLiteral("answers.hidePresentedAnswer"));
    presented.reset();
  }
  void clearSelection() override { log_.add(QStringLiteral("answers.clearSelection")); }
  void startPendingAnswer() override { log_.add(QStringLiteral("answers.startPendingAnswer")); }
  QCoro::Task<void> cancelActiveAnswer() override {
    log_.add(QStringLiteral("answers.cancelActiveAnswer"));
    co_return;
  }
  QCoro::Task<void> dispose() override {
    log_.add(QStringLiteral("answers.dispose"));
    co_return;
  }

  void emitChanged() { emit changed(); }

  bool active = false;
  std::shared_ptr<const OverlayAgentAnswer> activeAnswer =
      std::make_shared<const OverlayAgentAnswer>(OverlayAgentAnswer{.id = QStringLiteral("A1")});
  std::shared_ptr<const OverlayAgentAnswer> presented;
  FakeOutcome loadOutcome;

 private:
  CallLog& log_;
};

}  // namespace orvane::test
