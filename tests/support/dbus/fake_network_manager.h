#pragma once

#include <QDBusConnection>
#include <QObject>

namespace orvane::test {

// NetworkManager as a desktop's network notices reach its programs: it owns
// "org.freedesktop.NetworkManager" on the test's private bus (which the program under test is
// given as its system bus), answers the properties of its manager object and announces each
// change of its state with "PropertiesChanged", as the real one does.
class FakeNetworkManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
  Q_PROPERTY(uint State READ state)
  Q_PROPERTY(uint Connectivity READ connectivity)

 public:
  // NetworkManager's NMState values.
  static constexpr uint kDisconnected = 20;
  static constexpr uint kConnectedGlobal = 70;

  explicit FakeNetworkManager(uint state = kDisconnected);
  ~FakeNetworkManager() override;

  // Whether it owns the name.
  bool running() const { return running_; }

  uint state() const { return state_; }
  // Full connectivity while globally connected, none otherwise.
  uint connectivity() const { return state_ == kConnectedGlobal ? 4 : 1; }
  // Changes the state and announces it.
  void setState(uint state);

 private:
  QDBusConnection connection_;
  bool running_ = false;
  uint state_;
};

}  // namespace orvane::test
