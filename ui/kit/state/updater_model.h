#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "ui/kit/state/updater_host.h"

namespace orvane {

// The updater's state for the update entries and the sidebar badge: not configured until the
// host answers its first read, then every state the host announces. A first read that answers
// after a state was announced is dropped: the announced state is newer. Nothing here raises;
// failures are logged on "orvane.app.updater" and the state stays as it was.
class UpdaterModel : public QObject {
  Q_OBJECT

 public:
  // `betaChoice` reads the beta choice from the application's settings; the updater is told of
  // it as soon as it reports itself configured, since the settings are the one place that holds
  // it (later changes are told through `channelDidChange`).
  explicit UpdaterModel(UpdaterHost& host, std::function<bool()> betaChoice = {},
                        QObject* parent = nullptr);

  const UpdaterState& state() const { return state_; }

  // A check the user asked for; only while the updater is configured and can check.
  void checkNow();
  // Tells a configured updater that the beta choice changed.
  void channelDidChange(bool betaEnabled);

 signals:
  void changed(const orvane::UpdaterState& state);

 private:
  void adopt(const UpdaterState& state);
  QCoro::Task<void> readFirst(quint64 announcedBefore);
  QCoro::Task<void> send(QCoro::Task<void> request, QString failure);

  UpdaterHost& host_;
  std::function<bool()> betaChoice_;
  bool choiceTold_ = false;
  UpdaterState state_;
  // States announced so far; a read answers only when none came after it began.
  quint64 announced_ = 0;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
