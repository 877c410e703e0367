#pragma once

#include <QString>
#include <QUrl>
#include <optional>

#include "core/src/api/api_exception.h"
#include "core/src/auth/google_auth_browser.h"
#include "core/src/util/async_latch.h"

namespace orvane::test {

// A Google browser step without a browser: it calls the begin step with a loopback return
// address, keeps the authorization address it was given to open, and answers `callback` (set by
// the test) at once, or when the test calls deliver() while `waitForDelivery` is set. cancel()
// fails a waiting call as the real receiver does.
class FakeGoogleAuthBrowser final : public GoogleAuthBrowser {
 public:
  QCoro::Task<QUrl> authenticate(BeginStep begin) override {
    ++calls;
    gate_ = AsyncLatch();
    cancelled_ = false;
    running_ = true;
    opened = co_await begin(returnAddress);
    if (waitForDelivery && !cancelled_) {
      const AsyncLatch gate = gate_;
      co_await gate.wait();
    }
    running_ = false;
    if (cancelled_)
      throw ApiException::transport(QStringLiteral("Google sign-in cancelled"), true);
    co_return QUrl(callback);
  }

  void cancel() override {
    ++cancels;
    if (!running_)
      return;
    cancelled_ = true;
    gate_.set();
  }

  // Answers a call waiting because of `waitForDelivery`.
  void deliver() { gate_.set(); }

  QUrl returnAddress{QStringLiteral(
      "http://127.0.0.1:45123/oauth/google/AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde")};
  QUrl callback;
  bool waitForDelivery = false;

  std::optional<QUrl> opened;  // the authorization address of the last call
  int calls = 0;
  int cancels = 0;

 private:
  AsyncLatch gate_;
  bool cancelled_ = false;
  bool running_ = false;
};

}  // namespace orvane::test
