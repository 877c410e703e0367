#pragma once

#include <QObject>

#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/settings/nav_section.h"

namespace orvane {

class CoordinatorApi;

// The coordinator's published state for the views: every state in publish order, and the
// active section separately so that views about navigation wake only when it changes.
class CoordinatorStateModel : public QObject {
  Q_OBJECT

 public:
  explicit CoordinatorStateModel(CoordinatorApi& coordinator, QObject* parent = nullptr);

  const CoordinatorStatePtr& state() const { return state_; }
  NavSection activeSection() const { return state_->activeSection; }

 signals:
  void stateChanged(const orvane::CoordinatorStatePtr& previous,
                    const orvane::CoordinatorStatePtr& next);
  void activeSectionChanged(orvane::NavSection section);

 private:
  void adopt(const CoordinatorStatePtr& next);

  CoordinatorStatePtr state_;
};

}  // namespace orvane
