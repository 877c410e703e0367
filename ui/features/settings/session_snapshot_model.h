#pragma once

#include <QObject>
#include <optional>

#include "core/src/auth/session_state.h"

namespace orvane {

class SessionManager;

// The session as the settings views follow it: none without a session manager; otherwise the
// manager's current state, then every snapshot it publishes, as published. The subscription
// ends with the model.
class SessionSnapshotModel : public QObject {
  Q_OBJECT

 public:
  explicit SessionSnapshotModel(SessionManager* manager, QObject* parent = nullptr);

  const std::optional<SessionState>& snapshot() const { return snapshot_; }

 signals:
  void changed();

 private:
  std::optional<SessionState> snapshot_;
};

}  // namespace orvane
