#pragma once

#include <QCoroTask>
#include <QObject>
#include <memory>
#include <optional>

#include "core/src/agent/agent_answer.h"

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

  // What the answer operations of the screens and the overlay's card act on.
  virtual std::optional<AgentAnswer> byId(const QString& id) const = 0;
  virtual const std::optional<QString>& activeId() const = 0;
  // Opens the answer on the answers screen (none closes it).
  virtual void select(std::optional<QString> id) = 0;
  // Runs a failed or cancelled answer again; `recover` replays the same request.
  virtual QCoro::Task<void> retry(QString id, bool recover) = 0;
  virtual QCoro::Task<void> saveAsRecord(QString id) = 0;
  virtual QCoro::Task<void> dispose() = 0;

 signals:
  void changed();
};

}  // namespace orvane
