#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/auth/auth_providers.h"
#include "core/src/auth/google_auth_browser.h"

namespace orvane {

class ApiClient;

// The service side of Google sign-in, linking and re-authentication. The service runs the Google
// protocol and hands the application a one-time ticket through the browser's loopback address;
// a PKCE verifier (S256) proves the ticket belongs to the transaction started here.
class GoogleAuthApi {
 public:
  explicit GoogleAuthApi(ApiClient& client) : client_(client) {}

  // GET api/client/v1/auth/providers; a service without the endpoint (404) offers neither.
  QCoro::Task<AuthProviders> providers();

  // Runs one exchange for `purpose` ("login", "link", "reauthenticate") and answers the service's
  // object: a UserSessionIssued for "login", else an object whose "user" is a UserProfile.
  QCoro::Task<nlohmann::json> authenticate(std::optional<QString> accessToken,
                                           GoogleAuthBrowser& browser, QString clientInstanceId,
                                           QString inviteCode, QString purpose);

  // The authorization address is followed only on the service's own origin, at its start path,
  // without user info, over https (plain http only to 127.0.0.1).
  static bool isAcceptedAuthorizationUrl(const QUrl& url, const QUrl& serviceBase);

 private:
  struct Transaction;

  QCoro::Task<QUrl> begin(std::shared_ptr<Transaction> transaction, QUrl returnAddress);

  ApiClient& client_;
};

}  // namespace orvane
