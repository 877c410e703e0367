/*
 * Republishes each non-null coordinator state as Qt signals and starts from the coordinator's
 * current state, so a view can read one before the first publication.
 */
#include "ui/kit/state/coordinator_state_model.h"

#include "core/src/orchestration/coordinator_state_stream.h"
#include "ui/kit/state/coordinator_api.h"

namespace orvane {

CoordinatorStateModel::CoordinatorStateModel(CoordinatorApi& coordinator, QObject* parent)
    : QObject(parent), state_(coordinator.state()) {
  connect(&coordinator.states(), &CoordinatorStateStream::published, this,
          [this](const CoordinatorStatePtr& next) { adopt(next); });
}

void CoordinatorStateModel::adopt(const CoordinatorStatePtr& next) {
  if (!next)
    return;
  // The new state is stored before either signal goes out, so a slot that calls state() already
  // sees it.
  const CoordinatorStatePtr previous = std::exchange(state_, next);
  emit stateChanged(previous, next);
  if (!previous || previous->activeSection != next->activeSection)
    emit activeSectionChanged(next->activeSection);
}

}  // namespace orvane
