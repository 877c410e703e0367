#pragma once

#include <QObject>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>

#include "core/src/api/network_up_edges.h"
#include "core/src/ports/network_notices.h"
#include "core/src/util/logger.h"

namespace orvane {

class NetworkInformationThread;

// The desktop's network notices through QNetworkInformation (NetworkManager on the system bus).
// Loading its backend asks NetworkManager over D-Bus and waits for the answer, so the backend is
// loaded, and its changes received, on a thread of its own; they reach the listener on the
// thread that made this object. Without NetworkManager nothing is ever told.
class QtNetworkNotices final : public QObject, public NetworkNotices {
  Q_OBJECT

 public:
  // How long the end waits for the thread; one still held up by D-Bus is left to the process's
  // end.
  static constexpr std::chrono::milliseconds kStopBound{2000};

  QtNetworkNotices();
  ~QtNetworkNotices() override;

  void setOnUp(std::function<void()> up) override;

 private:
  void read(bool online);

  std::unique_ptr<NetworkInformationThread> thread_;
  NetworkUpEdges edges_;
  std::function<void()> up_;
  Logger log_{QStringLiteral("orvane.network")};
};

// Loads QNetworkInformation's default backend on this thread and tells, from it, whether the
// network reaches beyond this machine: once as it loaded and at every change.
class NetworkInformationThread final : public QThread {
  Q_OBJECT

 signals:
  void loaded(bool available);
  void reachability(bool online);

 protected:
  void run() override;
};

}  // namespace orvane
