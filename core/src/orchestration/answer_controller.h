#pragma once

#include <QCoroTask>
#include <QObject>
#include <memory>

#include "core/src/ports/overlay_agent_answer.h"

namespace orvane {

// The agent's answers to quick-capture questions, and the one the overlay presents.
class AnswerController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~AnswerController() override = default;

  // A question is being answered.
  virtual bool hasActiveAnswer() const = 0;
  // The answer the overlay's card shows, as the card shows it; null when none.
  virtual std::shared_ptr<const OverlayAgentAnswer> presentedAnswer() const = 0;

  virtual QCoro::Task<void> load() = 0;
  // Presents the active answer again.
  virtual void presentActiveAnswer() = 0;
  virtual void hidePresentedAnswer() = 0;
  // Forgets which answer the history screen has open.
  virtual void clearSelection() = 0;
  // Starts the request quick capture left pending.
  virtual void startPendingAnswer() = 0;
  virtual QCoro::Task<void> cancelActiveAnswer() = 0;
  virtual QCoro::Task<void> dispose() = 0;

 signals:
  void changed();
};

}  // namespace orvane
