/*
 * Runs Google sign-in as two service calls joined by one shared transaction record. authenticate
 * makes a verifier, gives the browser a step that runs begin, and waits for the callback address.
 * begin posts the challenge, stores the transaction id the service answers and returns the page
 * address once it is checked. That id has to be stored before the callback can be compared with
 * it, and the verifier itself is sent only in the final exchange.
 */
#include "core/src/auth/google_auth_api.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include "core/src/api/api_client.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/api/transport_error.h"
#include "core/src/auth/google_proof.h"
#include "core/src/util/json_qt.h"

namespace orvane {

// Held by shared pointer because both authenticate and the browser's step use it: begin writes
// transactionId here and authenticate reads it after the callback.
struct GoogleAuthApi::Transaction {
  std::optional<QString> accessToken;
  QString purpose;
  QString codeChallenge;
  QString clientInstanceId;
  QString inviteCode;
  QString transactionId;  // set by the begin step
};

namespace {

int effectivePort(const QUrl& url) {
  return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

// Serves as the parse function for request where the caller wants the raw object.
nlohmann::json objectAsIs(const nlohmann::json& object) {
  return object;
}

}  // namespace

bool GoogleAuthApi::isAcceptedAuthorizationUrl(const QUrl& url, const QUrl& serviceBase) {
  if (!url.isValid() || !url.userInfo().isEmpty())
    return false;
  const QString scheme = url.scheme().toLower();
  const QString host = url.host().toLower();
  const bool secure = scheme == QLatin1String("https") ||
                      (scheme == QLatin1String("http") && host == QLatin1String("127.0.0.1"));
  return secure && scheme == serviceBase.scheme().toLower() &&
         host == serviceBase.host().toLower() && effectivePort(url) == effectivePort(serviceBase) &&
         url.path() == QLatin1String("/login/google/start");
}

QCoro::Task<AuthProviders> GoogleAuthApi::providers() {
  try {
    co_return co_await client_.request(QStringLiteral("GET"),
                                       QStringLiteral("api/client/v1/auth/providers"),
                                       ApiAuth::none(), &AuthProviders::fromJson);
  } catch (const ApiException& error) {
    if (error.statusCode() == 404)
      co_return AuthProviders{};
    throw;
  }
}

QCoro::Task<nlohmann::json> GoogleAuthApi::authenticate(std::optional<QString> accessToken,
                                                        GoogleAuthBrowser& browser,
                                                        QString clientInstanceId,
                                                        QString inviteCode, QString purpose) {
  // The verifier stays in this coroutine; only its hash goes into the transaction, so begin has no
  // way to send it.
  const QString verifier = googleProof();
  auto transaction = std::make_shared<Transaction>();
  transaction->accessToken = std::move(accessToken);
  transaction->purpose = std::move(purpose);
  transaction->codeChallenge = googleCodeChallenge(verifier);
  transaction->clientInstanceId = std::move(clientInstanceId);
  transaction->inviteCode = inviteCode.trimmed();

  // The step calls a member coroutine with its values as parameters: a capturing lambda that
  // is itself a coroutine would lose its captures while suspended.
  GoogleAuthBrowser::BeginStep step = [this, transaction](QUrl returnAddress) {
    return begin(transaction, std::move(returnAddress));
  };
  // The browser runs the step before it answers, so transactionId is filled once this resumes
  // without an exception.
  const QUrl callback = co_await browser.authenticate(std::move(step));

  const QUrlQuery query(callback);
  // An error item refuses the callback even if a ticket came with it. Comparing the id ties the
  // callback to this transaction and not to another one.
  if (query.hasQueryItem(QStringLiteral("error")) ||
      !query.hasQueryItem(QStringLiteral("transaction_id")) ||
      query.queryItemValue(QStringLiteral("transaction_id"), QUrl::FullyDecoded) !=
          transaction->transactionId)
    throw ApiLocalizedException(QStringLiteral("googleSignInFailed"));

  static const QRegularExpression kTicket(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
  const QString ticket = query.queryItemValue(QStringLiteral("ticket"), QUrl::FullyDecoded);
  // A missing ticket and an ill-formed one fail alike, before any exchange request is sent.
  if (!query.hasQueryItem(QStringLiteral("ticket")) || !kTicket.match(ticket).hasMatch())
    throw ApiException::decoding(QStringLiteral("Missing Google sign-in ticket"));

  // The exchange carries no access token for any purpose: the transaction id, ticket and verifier
  // identify it.
  ApiRequestOptions options;
  options.body = nlohmann::ordered_json{{"transaction_id", transaction->transactionId},
                                        {"ticket", ticket},
                                        {"code_verifier", verifier},
                                        {"client_instance_id", transaction->clientInstanceId}};
  co_return co_await client_.request(QStringLiteral("POST"),
                                     QStringLiteral("api/client/v1/auth/google/exchange"),
                                     ApiAuth::none(), &objectAsIs, std::move(options));
}

QCoro::Task<QUrl> GoogleAuthApi::begin(std::shared_ptr<Transaction> transaction,
                                       QUrl returnAddress) {
  // "login" posts to api/client/v1/auth/google/transactions; every other purpose posts to
  // api/client/v1/me/google/transactions.
  const QString area = transaction->purpose == QLatin1String("login") ? QStringLiteral("auth")
                                                                      : QStringLiteral("me");
  ApiRequestOptions options;
  options.body = nlohmann::ordered_json{{"purpose", transaction->purpose},
                                        {"code_challenge", transaction->codeChallenge},
                                        {"return_uri", returnAddress.toString(QUrl::FullyEncoded)},
                                        {"client_instance_id", transaction->clientInstanceId},
                                        {"invite_code", transaction->inviteCode}};
  // The presence of a token decides the authorization, independently of the purpose.
  const ApiAuth auth =
      transaction->accessToken ? ApiAuth::access(*transaction->accessToken) : ApiAuth::none();
  const nlohmann::json answer = co_await client_.request(
      QStringLiteral("POST"),
      QStringLiteral("api/client/v1/") + area + QStringLiteral("/google/transactions"), auth,
      &objectAsIs, std::move(options));

  QString authorizationUrl;
  try {
    // Whatever the reader throws for an unusable field leaves as a decoding failure, so callers
    // see one kind of error for a bad answer.
    const JsonMapReader reader(answer);
    transaction->transactionId = reader.requireString("transaction_id");
    authorizationUrl = reader.requireString("authorization_url");
  } catch (const std::exception& error) {
    throw ApiException::decoding(failureText(error));
  }
  // Strict parsing leaves a malformed address invalid instead of repairing it, and the check below
  // then refuses it.
  const QUrl url(authorizationUrl, QUrl::StrictMode);
  if (!isAcceptedAuthorizationUrl(url, client_.config().baseUrl()))
    throw ApiException::decoding(QStringLiteral("Invalid Google authorization URL"));
  co_return url;
}

}  // namespace orvane
