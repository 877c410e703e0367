/*
 * Derives the row of buttons from the answer alone, keeping no state between calls.
 */
#include "ui/features/agent/answer_actions.h"

namespace orvane {

QList<AnswerButton> answerButtons(const AgentAnswer& answer) {
  const bool running = answer.isRunning();
  QList<AnswerButton> buttons{
      {QStringLiteral("agentCopy"), QStringLiteral("copy"), !answer.text.isEmpty()},
      {QStringLiteral("agentSave"), QStringLiteral("save"),
       answer.status == AnswerStatus::completed}};
  if (running)
    buttons.append({QStringLiteral("agentStop"), QStringLiteral("cancel"), true});
  if (!running && answer.recoverable)
    buttons.append({QStringLiteral("agentRecover"), QStringLiteral("recover"), true});
  // Independent of recover: a failed answer that has text, is recoverable and no longer runs gets
  // copy, a disabled save, recover, retry and delete, in that order.
  if (answer.status == AnswerStatus::failed || answer.status == AnswerStatus::cancelled)
    buttons.append({QStringLiteral("agentRetry"), QStringLiteral("retry"), true});
  buttons.append({QStringLiteral("agentDelete"), QString(), true});
  return buttons;
}

}  // namespace orvane
