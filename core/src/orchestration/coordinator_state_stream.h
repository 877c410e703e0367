#pragma once

#include <QObject>
#include <deque>

#include "core/src/orchestration/orvane_coordinator_state.h"

namespace orvane {

// The broadcast stream of published states. Listeners receive every state, in publish order,
// even when a listener publishes while it is being told of an earlier state: such a state
// waits until every listener has had the earlier one. A listener that connects later receives
// only later states (it reads the current state first).
class CoordinatorStateStream : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  void add(CoordinatorStatePtr state);
  // Nothing is delivered from now on.
  void close();
  bool isClosed() const { return closed_; }

 signals:
  void published(const orvane::CoordinatorStatePtr& state);

 private:
  std::deque<CoordinatorStatePtr> pending_;
  bool delivering_ = false;
  bool closed_ = false;
};

}  // namespace orvane
