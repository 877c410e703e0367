/*
 * Follows the desktop's reachability on a worker thread and calls the listener when the network
 * comes up. The worker emits `loaded` and `reachability`; queued connections carry them to the
 * thread of QtNetworkNotices, where `edges_` picks out the readings that count. So `edges_` and
 * `up_` are used on that one thread and need no lock.
 */
#include "core/src/api/qt_network_notices.h"

#include <QDeadlineTimer>
#include <QNetworkInformation>

namespace orvane {

namespace {

bool isOnline(QNetworkInformation::Reachability reachability) {
  // Local, site and unknown reachability all count as offline, so a step from local to online is
  // the network coming up.
  return reachability == QNetworkInformation::Reachability::Online;
}

}  // namespace

void NetworkInformationThread::run() {
  if (!QNetworkInformation::loadDefaultBackend() || QNetworkInformation::instance() == nullptr) {
    emit loaded(false);
    return;
  }
  // The change signal is connected before the first reading is taken, so no change falls between
  // the two. The direct connection is needed because this QThread object belongs to the thread
  // that made it, and the lambda would otherwise run there.
  QNetworkInformation* information = QNetworkInformation::instance();
  // Emitted on this thread; the receivers live on the application's.
  connect(
      information, &QNetworkInformation::reachabilityChanged, this,
      [this](QNetworkInformation::Reachability now) { emit reachability(isOnline(now)); },
      Qt::DirectConnection);
  emit loaded(true);
  emit reachability(isOnline(information->reachability()));
  // The event loop keeps the thread alive to receive changes until quit() ends it.
  exec();
}

QtNetworkNotices::QtNetworkNotices() : thread_(std::make_unique<NetworkInformationThread>()) {
  thread_->setObjectName(QStringLiteral("network notices"));
  connect(thread_.get(), &NetworkInformationThread::loaded, this, [this](bool available) {
    log_.info(available ? QStringLiteral("the desktop's network notices are followed")
                        : QStringLiteral("no network notices on this desktop (no NetworkManager)"));
  });
  connect(thread_.get(), &NetworkInformationThread::reachability, this,
          [this](bool online) { read(online); });
  thread_->start();
}

QtNetworkNotices::~QtNetworkNotices() {
  // The listener and the connections go first, so nothing is told while the thread is being
  // stopped.
  up_ = nullptr;
  thread_->disconnect(this);
  thread_->quit();
  if (thread_->wait(QDeadlineTimer(kStopBound.count())))
    return;
  // Still waiting for D-Bus: the thread ends with the process; it tells nobody now.
  log_.warning(QStringLiteral("the network notices did not stop in time"));
  // Ownership is given up because destroying a QThread that still runs aborts the process.
  NetworkInformationThread* stuck = thread_.release();
  connect(stuck, &QThread::finished, stuck, &QObject::deleteLater);
}

// A rise that came before the listener was set is not told again.
void QtNetworkNotices::setOnUp(std::function<void()> up) {
  up_ = std::move(up);
}

void QtNetworkNotices::read(bool online) {
  log_.fine(online ? QStringLiteral("the network reaches beyond this machine")
                   : QStringLiteral("the network does not reach beyond this machine"));
  // The readings offline, online, online call the listener once, at the second.
  if (!edges_.read(online))
    return;
  log_.info(QStringLiteral("the network came up"));
  if (up_)
    up_();
}

}  // namespace orvane
