#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/api/api_auth.h"
#include "core/src/api/api_request_options.h"
#include "core/src/api/client_api_config.h"
#include "core/src/api/decode_json_body.h"
#include "core/src/api/multipart_form.h"
#include "core/src/api/raw_response.h"
#include "core/src/api/server_sent_event.h"
#include "core/src/util/cancellation_token.h"
#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"

namespace orvane {

class HttpTransport;
class ReplyReader;
struct HttpRequest;

// The one client of the cloud service. Turns an operation into an HTTPS request with the fixed
// header set, sends it with a time-out and cooperative cancellation, maps every failure to an
// ApiException and reads success answers with the record's reader. Keeps nothing between
// requests: no cache, no cookies, no retries (a request whose connection ends before the
// answer fails; it is never sent again). Runs on the event loop of its thread.
//
// Destruction order: the client fails the requests still in flight when it goes, resuming
// their callers at once. The composition root therefore stops and destroys the client's users
// first (the content upload queue after stop(), the session manager after dispose(), the
// endpoint clients, uploaders and meeting transcription clients), then closes and destroys the
// client. Those users also check an alive token after every await, so a caller resumed after
// its owner went touches nothing of it.
class ApiClient {
 public:
  using Millis = std::chrono::milliseconds;
  // Gives a new random UUID in upper case (multipart boundaries).
  using UuidSource = std::function<QString()>;
  using UnauthorizedHook = std::function<void(const ApiAuth&)>;
  using ReachedHook = std::function<void()>;

  // `appVersion` is trimmed; a blank one becomes "unknown". Timers go through `scheduler`,
  // which must outlive the client.
  ApiClient(const QString& appVersion, ClientApiConfig config, Scheduler& scheduler,
            UuidSource newUuid = {});
  ApiClient(const ApiClient&) = delete;
  ApiClient& operator=(const ApiClient&) = delete;
  ~ApiClient();

  const ClientApiConfig& config() const { return config_; }
  const QString& appVersion() const { return appVersion_; }
  // "Orvane/<app version>".
  QString userAgent() const { return QStringLiteral("Orvane/") + appVersion_; }

  // Called with the credential of every request that was refused with 401 and carried a
  // token; set once, after the session manager exists. What it throws is ignored.
  void setOnUnauthorized(UnauthorizedHook hook) { onUnauthorized_ = std::move(hook); }
  // Called after every answer of the service with a success status (the service can be
  // reached); set once, after the session manager exists. What it throws is ignored.
  void setOnServiceReached(ReachedHook hook) { onServiceReached_ = std::move(hook); }

  // One JSON request; `fromJson(const nlohmann::json& object)` reads the answer object.
  // `method` is one of GET, POST, PUT, PATCH, DELETE; `path` is relative to the base address.
  template <typename FromJson>
  auto request(QString method, QString path, ApiAuth auth, FromJson fromJson,
               ApiRequestOptions options = {})
      -> QCoro::Task<std::invoke_result_t<FromJson&, const nlohmann::json&>> {
    const QByteArray bytes = co_await requestBytes(std::move(method), std::move(path),
                                                   std::move(auth), std::move(options));
    co_return decodeJsonBody(bytes, fromJson);
  }

  // A POST whose answer body is checked but not read.
  QCoro::Task<void> requestVoid(QString path, ApiAuth auth,
                                std::optional<nlohmann::ordered_json> body);

  // A request with raw body bytes whose success answer is returned undecoded.
  QCoro::Task<RawResponse> requestRaw(QString method, QString path, ApiAuth auth,
                                      ApiRawOptions options = {});

  // Sends `fields` and the file as a multipart form (the file streamed from disk) with the
  // fixed upload time-out, and reads the JSON answer. Cancelling the token aborts the transfer.
  template <typename FromJson>
  auto uploadMultipart(QString path, ApiAuth auth, QMap<QString, QString> fields,
                       MultipartFilePart file, FromJson fromJson, ApiUploadOptions options = {})
      -> QCoro::Task<std::invoke_result_t<FromJson&, const nlohmann::json&>> {
    const QByteArray bytes = co_await uploadMultipartBytes(
        std::move(path), std::move(auth), std::move(fields), std::move(file), std::move(options));
    co_return decodeJsonBody(bytes, fromJson);
  }

  // PUTs the file's bytes to an address handed out by the service, with exactly `headers`
  // and none of this layer's (no credential of the service).
  QCoro::Task<void> putDirect(QUrl url, QString filePath, QMap<QString, QString> headers,
                              std::optional<CancellationToken> cancellation = std::nullopt);

  // POSTs the JSON body and hands every server-sent event of the answer to `onEvent`, one at a
  // time and in order, awaiting each; returns when the answer has ended.
  QCoro::Task<void> stream(QString path, ApiStreamOptions options);

  // Requests made afterwards fail as transport errors.
  void close() { closed_ = true; }

  // A 401 answer with a token goes to the unauthorized hook; for answers that reach the
  // service without this client's requests (the voice stream's WebSocket handshake).
  void reportUnauthorized(int status, const ApiAuth& auth) const;

 private:
  struct Outgoing;
  struct SendOptions;

  QCoro::Task<QByteArray> requestBytes(QString method, QString path, ApiAuth auth,
                                       ApiRequestOptions options);
  QCoro::Task<QByteArray> uploadMultipartBytes(QString path, ApiAuth auth,
                                               QMap<QString, QString> fields,
                                               MultipartFilePart file, ApiUploadOptions options);

  HttpRequest buildRequest(const QUrl& url, const QByteArray& method, const ApiAuth& auth,
                           bool eventStream, const std::optional<QString>& idempotencyKey,
                           const std::optional<QString>& contentType) const;
  QCoro::Task<std::unique_ptr<ReplyReader>> send(Outgoing outgoing, SendOptions options);
  QCoro::Task<QByteArray> collect(ReplyReader& reader, Millis timeout,
                                  std::optional<CancellationToken> cancellation,
                                  std::optional<qsizetype> limit = std::nullopt);
  // The answer's body: whole for a success status (at most kMaxJsonBodyBytes), otherwise its
  // first kStreamErrorBodyLimit bytes.
  QCoro::Task<QByteArray> collectAnswer(ReplyReader& reader, Millis timeout,
                                        std::optional<CancellationToken> cancellation);
  // Passes a success status (and reports it); otherwise reports a 401 and throws the envelope's
  // ApiException.
  void throwIfHttpError(int status, const QByteArray& body, const ApiAuth& auth) const;
  void reportReached() const;
  QCoro::Task<void> deliverEvents(ReplyReader& reader, const ApiStreamOptions& options);

  ClientApiConfig config_;
  QString appVersion_;
  Scheduler& scheduler_;
  UuidSource newUuid_;
  UnauthorizedHook onUnauthorized_;
  ReachedHook onServiceReached_;
  std::unique_ptr<HttpTransport> transport_;
  bool closed_ = false;
  Logger log_{QStringLiteral("orvane.api")};
};

}  // namespace orvane
