/*
 * Carries out what the user or the agent does with an answer. Card buttons go through one handler,
 * which looks the answer up, runs the action and turns a failure into a toast. A finished answer
 * is announced by a toast that can open it in the history section, and an agent's decision can
 * become a stored entry shown on the overlay. The answer controller, the URL opener and the window
 * callback may be absent, and are checked before use.
 */
#include "core/src/orchestration/answer_operations.h"

#include <algorithm>

#include "core/src/agent/agent_answer.h"
#include "core/src/capture/capture_decision.h"
#include "core/src/capture/capture_rules.h"
#include "core/src/capture/entry_completion.h"
#include "core/src/orchestration/answer_controller.h"
#include "core/src/orchestration/entry_controller.h"
#include "core/src/orchestration/quick_capture_session.h"
#include "core/src/orchestration/record_operations.h"
#include "core/src/orchestration/recorder_state.h"
#include "core/src/orchestration/settings_operations.h"
#include "core/src/orchestration/web_url_policy.h"

namespace orvane {
namespace {

// The user's own words go in as literal text, while the title is a message key.
ToastItem questionToast(const AgentAnswer& answer, const QString& title) {
  return ToastItem(LocalizedMessage::literal(answer.request.transcript),
                   LocalizedMessage::keyed(title));
}

}  // namespace

QCoro::Task<void> AnswerOperations::handleAnswerAction(OverlayAnswerAction action) {
  if (!c_.answers)
    co_return;
  // This is a copy, so later changes in the controller do not affect the action while it waits.
  std::optional<AgentAnswer> answer = c_.answers->byId(action.answerId);
  if (!answer)
    co_return;
  try {
    // Failures inside the action surface at this await, so every action shares the handler below.
    co_await runAction(std::move(action), std::move(*answer));
  } catch (const std::exception& error) {
    c_.log.warning(QStringLiteral("Answer action failed"), QString::fromUtf8(error.what()));
    host_.presentToast(ToastItem(LocalizedMessage::keyed(QStringLiteral("agentStorageFailed")),
                                 LocalizedMessage::keyed(QStringLiteral("agentFailed"))),
                       std::nullopt);
  }
}

QCoro::Task<void> AnswerOperations::runAction(OverlayAnswerAction action, AgentAnswer answer) {
  // Refers to the by-value parameter, which lives in the coroutine frame and so stays valid across
  // the awaits. A name that matches no branch does nothing.
  const QString& name = action.action;
  if (name == QLatin1String("copy")) {
    co_await records_.copy(answer.text);
  } else if (name == QLatin1String("save")) {
    // The toast follows the await, so a failed save shows the failure toast instead of
    // "agentSaved".
    co_await c_.answers->saveAsRecord(answer.id);
    host_.presentToast(questionToast(answer, QStringLiteral("agentSaved")), std::nullopt);
  } else if (name == QLatin1String("open")) {
    openAnswer(answer.id);
  } else if (name == QLatin1String("retry") || name == QLatin1String("recover")) {
    co_await c_.answers->retry(answer.id, name == QLatin1String("recover"));
  } else if (name == QLatin1String("cancel")) {
    // A card may still show an older answer; the id check keeps its button from cancelling a
    // different one that is now active.
    if (c_.answers->activeId() == answer.id)
      co_await c_.answers->cancelActiveAnswer();
  } else if (name == QLatin1String("source")) {
    const QString url = action.url.value_or(QString());
    // The requested address must equal one of this answer's sources exactly, before any trimming;
    // an action cannot bring in an address of its own.
    const bool listed = std::any_of(answer.sources.begin(), answer.sources.end(),
                                    [&](const AnswerSource& source) { return source.url == url; });
    if (!listed || !c_.ports.openUrl)
      co_return;
    // The address came from the service: only a web address reaches the browser, and the
    // browser gets exactly the text that was checked.
    const QString target = url.trimmed();
    if (!isOpenableWebUrl(target)) {
      c_.log.warning(QStringLiteral("Refused to open an answer source that is not a web address"));
      co_return;
    }
    co_await c_.ports.openUrl(target);
  }
}

void AnswerOperations::openAnswer(const QString& id) {
  if (c_.answers)
    c_.answers->select(id);
  // The section is chosen even when there is no window callback to call.
  preferences_.selectSection(NavSection::history);
  if (c_.onOpenMainWindow)
    c_.onOpenMainWindow(NavSection::history);
}

void AnswerOperations::answerReady(const AgentAnswer& answer) {
  const auto presented = c_.answers ? c_.answers->presentedAnswer() : nullptr;
  // No toast is needed when the overlay already shows this answer, unless a recording or other
  // active work is going on; then the toast is shown anyway.
  if (presented && presented->id == answer.id && !isActiveWork(c_.state()->recorderState))
    return;
  // The toast's action runs later, when `answer` may be gone, so it holds its own copy of the id.
  // It also holds `this`, which must still exist then.
  const QString id = answer.id;
  host_.presentToast(ToastItem(LocalizedMessage::literal(answer.request.transcript),
                               LocalizedMessage::keyed(QStringLiteral("agentReady")),
                               LocalizedMessage::keyed(QStringLiteral("agentOpen")),
                               [this, id] { openAnswer(id); }),
                     std::nullopt);
}

QCoro::Task<void> AnswerOperations::executeAgentAction(CaptureDecision decision, QString answerId,
                                                       QString question,
                                                       std::function<bool()> isCurrent) {
  // An empty callback means there is nothing to go stale, so the action counts as current.
  const auto current = [&isCurrent] { return !isCurrent || isCurrent(); };
  const std::optional<QString> statedKind = capture_rules::captureIntent(question);
  if (!current() || !decision.actionable() || decision.content().trimmed().isEmpty())
    co_return;
  // When the question itself states a kind, a decision of another kind is dropped; when it states
  // none, any kind passes.
  if (statedKind && *statedKind != decision.kind())
    co_return;
  // The reminder time must be strictly later than now: a missing time, or one equal to now, stores
  // nothing.
  if (decision.kind() == capture_kind::reminder &&
      !(decision.remindAt() && *decision.remindAt() > c_.ports.clock.now()))
    co_return;

  // Taken before the await, because `c_` itself may be gone afterwards.
  const std::weak_ptr<const bool> alive = c_.alive;
  const EntryItem entry = decision.entry(answerId, c_.ports.clock.now());
  const EntryItem stored = co_await c_.entries->create(entry, isCurrent);
  // The alive test stands first so that nothing else is touched after the owner is gone. `create`
  // has already finished, so returning here skips only the announcement.
  if (alive.expired() || !current())
    co_return;
  // A dictation or meeting keeps the overlay; the entry is announced only when it is free or
  // quick capture itself holds it.
  if (isActiveWork(c_.state()->recorderState) && !c_.quickCapture->isBusy())
    co_return;
  c_.quickCapture->markPresenting();
  // The clock is read again, since time has passed while the entry was being stored.
  host_.showOverlay(overlayCaptureCompleted(completionOf(stored, c_.ports.clock.now())));
}

}  // namespace orvane
