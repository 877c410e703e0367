#pragma once

#include <QCoroTask>
#include <QUrl>
#include <functional>

namespace orvane {

// The browser side of Google sign-in: a one-time loopback receiver. `authenticate` binds it,
// calls `begin` with its return address, opens the address `begin` answers in the default
// browser and answers the full address of the one callback request. A cancel fails the wait
// with ApiException transport "Google sign-in cancelled" (cancelled); a failure of `begin` is
// passed on unchanged.
class GoogleAuthBrowser {
 public:
  // Given the return address, answers the authorization address to open.
  using BeginStep = std::function<QCoro::Task<QUrl>(QUrl returnAddress)>;

  virtual ~GoogleAuthBrowser() = default;

  virtual QCoro::Task<QUrl> authenticate(BeginStep begin) = 0;
  // Ends a running sign-in's wait; nothing when none runs.
  virtual void cancel() = 0;
};

}  // namespace orvane
