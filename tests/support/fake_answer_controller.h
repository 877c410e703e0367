/*
 * Commands write their name to the shared log before doing anything else, while queries answer
 * from public fields and leave no trace there. load() ends as loadOutcome says; cancelling,
 * retrying and saving share actionOutcome, so a failure queued there hits whichever of them runs
 * next.
 */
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
    // Does not look at `active`: the flag and the answer are independent, and a test that changes
    // one must set the other itself.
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
    co_await actionOutcome.pass();
  }
  QCoro::Task<void> dispose() override {
    log_.add(QStringLiteral("answers.dispose"));
    co_return;
  }

  std::optional<AgentAnswer> byId(const QString& id) const override {
    // The first match wins if ids repeat, and the caller gets a copy.
    for (const AgentAnswer& answer : answers)
      if (answer.id == id)
        return answer;
    return std::nullopt;
  }
  const std::optional<QString>& activeId() const override { return activeAnswerId; }
  void select(std::optional<QString> id) override {
    // The selection is only logged, as "answers.select.none" for no id; activeId() keeps giving
    // what the test put in activeAnswerId.
    log_.add(QStringLiteral("answers.select.") + id.value_or(QStringLiteral("none")));
  }
  QCoro::Task<void> retry(QString id, bool recover) override {
    // For id "A1" this logs "answers.recover.A1" or "answers.retry.A1". It is logged before the
    // wait, so a held or failing call shows up too.
    log_.add(QStringLiteral("answers.%1.%2").arg(recover ? "recover" : "retry", id));
    co_await actionOutcome.pass();
  }
  QCoro::Task<void> saveAsRecord(QString id) override {
    log_.add(QStringLiteral("answers.saveAsRecord.") + id);
    co_await actionOutcome.pass();
  }

  // No method here emits changed() by itself, so a test calls this after altering the fields.
  void emitChanged() { emit changed(); }

  bool active = false;
  std::shared_ptr<const OverlayAgentAnswer> activeAnswer =
      std::make_shared<const OverlayAgentAnswer>(OverlayAgentAnswer{.id = QStringLiteral("A1")});
  std::shared_ptr<const OverlayAgentAnswer> presented;
  FakeOutcome loadOutcome;
  // The stored answers byId() finds, the active one's id, and how retry/save end.
  QList<AgentAnswer> answers;
  std::optional<QString> activeAnswerId;
  FakeOutcome actionOutcome;

 private:
  // Held by reference: the log must outlive this controller.
  CallLog& log_;
};

}  // namespace orvane::test
