#pragma once

#include <QList>
#include <QString>

#include "core/src/agent/agent_answer.h"

namespace orvane {

// One button of the answer view: its message key, the action it sends (empty for delete,
// which goes to the answer controller) and whether it is enabled.
struct AnswerButton {
  QString key;
  QString action;
  bool enabled = true;
  bool operator==(const AnswerButton&) const = default;
};

// The buttons an answer shows, in order: copy and save always (copy enabled with text, save
// once completed), stop while running, recover when stopped and recoverable, retry after a
// failure or cancellation, delete always.
QList<AnswerButton> answerButtons(const AgentAnswer& answer);

}  // namespace orvane
