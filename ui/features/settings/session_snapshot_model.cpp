#include "ui/features/settings/session_snapshot_model.h"

#include "core/src/auth/session_manager.h"

namespace orvane {

SessionSnapshotModel::SessionSnapshotModel(SessionManager* manager, QObject* parent)
    : QObject(parent) {
  if (!manager)
    return;
  snapshot_ = manager->state();
  // The connection goes with this model, which is the receiver.
  connect(manager, &SessionManager::stateChanged, this, [this](const SessionState& state) {
    snapshot_ = state;
    emit changed();
  });
}

}  // namespace orvane
