#include "core/src/api/api_client.h"

#include <QUuid>
#include <algorithm>

#include "core/src/api/api_client_internal.h"
#include "core/src/api/api_error_envelope.h"
#include "core/src/api/client_uuid.h"
#include "core/src/api/http_reply.h"
#include "core/src/api/http_transport.h"
#include "core/src/api/reply_reader.h"
#include "core/src/api/transport_error.h"
#include "core/src/api/transport_failure.h"
#include "core/src/api/wire_identifiers.h"

namespace orvane {

namespace {

QString randomUpperCaseUuid() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool isSuccess(int status) {
  return status >= 200 && status <= 299;
}

// The address as it may be logged: presigned addresses carry signatures in their query.
QString loggableAddress(const QUrl& url) {
  return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

}  // namespace

ApiClient::ApiClient(const QString& appVersion, ClientApiConfig config, Scheduler& scheduler,
                     UuidSource newUuid)
    : config_(std::move(config)),
      appVersion_(appVersion.trimmed().isEmpty() ? QStringLiteral("unknown")
                                                 : appVersion.trimmed()),
      scheduler_(scheduler),
      newUuid_(newUuid ? std::move(newUuid) : UuidSource(randomUpperCaseUuid)),
      transport_(std::make_unique<HttpTransport>(scheduler)) {}

ApiClient::~ApiClient() {
  // Requests still in flight fail as transport errors while every member is still alive; new
  // ones started by their callers meanwhile fail as those of a closed client.
  closed_ = true;
  transport_.reset();
}

HttpRequest ApiClient::buildRequest(const QUrl& url, const QByteArray& method, const ApiAuth& auth,
                                    bool eventStream, const std::optional<QString>& idempotencyKey,
                                    const std::optional<QString>& contentType) const {
  HttpRequest request;
  request.url = url;
  request.method = method;
  // Exactly these headers: the transport adds only "Host" and the body's length.
  auto& headers = request.headers;
  headers.emplaceBack("User-Agent", userAgent().toUtf8());
  headers.emplaceBack("Accept", eventStream ? "text/event-stream" : "application/json");
  if (eventStream)
    headers.emplaceBack("Accept-Encoding", "identity");
  if (method != "GET")
    headers.emplaceBack("X-Schema-Version", "1");
  if (idempotencyKey)
    headers.emplaceBack("Idempotency-Key", normalizeClientUuid(*idempotencyKey).toUtf8());
  if (const auto authorization = auth.headerValue())
    headers.emplaceBack("Authorization", authorization->toUtf8());
  if (contentType)
    headers.emplaceBack("Content-Type", contentType->toUtf8());
  // A credential never follows a redirect to another origin.
  request.redirectPolicy = auth.hasToken() ? HttpRequest::RedirectPolicy::sameOrigin
                                           : HttpRequest::RedirectPolicy::noLessSafe;
  request.maxRedirects = api_limits::kMaxRedirects;
  // An empty body still announces "Content-Length: 0", as HTTP asks of these methods.
  request.announceEmptyBody = method == "POST" || method == "PUT" || method == "PATCH";
  return request;
}

QCoro::Task<std::unique_ptr<ReplyReader>> ApiClient::send(Outgoing outgoing, SendOptions options) {
  if (options.cancellation)
    options.cancellation->throwIfCancelled();
  const QUrl url = outgoing.request.url;
  const QByteArray method = outgoing.request.method;
  std::unique_ptr<ReplyReader> reader;
  try {
    if (closed_)
      throw TransportFailure(QStringLiteral("the HTTP client is closed"));
    const bool credential =
        std::any_of(outgoing.request.headers.cbegin(), outgoing.request.headers.cend(),
                    [](const auto& header) { return header.first == "Authorization"; });
    if (credential && !isSecureOrLoopbackUrl(url))
      throw TransportFailure(
          QStringLiteral("refusing to send a credential over an unencrypted connection"));
    HttpReply* reply = nullptr;
    if (auto* device = std::get_if<std::unique_ptr<UploadBodyDevice>>(&outgoing.body)) {
      outgoing.request.body = static_cast<QIODevice*>(device->get());
      reply = transport_->send(std::move(outgoing.request));
      (*device)->setParent(reply);  // lives as long as the transfer
      device->release();
    } else {
      if (auto* bytes = std::get_if<QByteArray>(&outgoing.body))
        outgoing.request.body = *bytes;
      reply = transport_->send(std::move(outgoing.request));
    }
    reader = std::make_unique<ReplyReader>(reply, scheduler_, options.cancellation,
                                           options.abortOnCancel);
    co_await reader->waitForHead(options.timeout);
  } catch (const OperationCancelledException&) {
    // Left to finish by itself (an upload was aborted by its token already).
    if (reader)
      reader->abandon();
    throw;
  } catch (const std::exception& error) {
    // A time-out ends the wait only; the request is left to finish by itself.
    if (reader)
      reader->abandon();
    if (options.cancellation && options.cancellation->isCancelled())
      throw OperationCancelledException();
    log_.fine(QStringLiteral("request failed ") + QString::fromLatin1(method) + u' ' +
              loggableAddress(url) + QStringLiteral(": ") + failureText(error));
    throw transportError(error, options.wrap);
  }
  co_return reader;
}

QCoro::Task<QByteArray> ApiClient::collect(ReplyReader& reader, Millis timeout,
                                           std::optional<CancellationToken> cancellation,
                                           std::optional<qsizetype> limit) {
  QByteArray buffer;
  bool tooLarge = false;
  try {
    while (std::optional<QByteArray> chunk = co_await reader.nextChunk(timeout)) {
      buffer.append(*chunk);
      if (limit && buffer.size() >= *limit) {
        reader.abort();
        buffer.truncate(*limit);
        break;
      }
      if (!limit && buffer.size() > api_limits::kMaxJsonBodyBytes) {
        reader.abort();
        tooLarge = true;
        break;
      }
    }
  } catch (const OperationCancelledException&) {
    reader.abort();
    throw;
  } catch (const std::exception& error) {
    reader.abort();
    if (cancellation && cancellation->isCancelled())
      throw OperationCancelledException();
    throw transportError(error);
  }
  if (tooLarge)
    throw ApiException::decoding(
        QStringLiteral("the answer is larger than %1 bytes").arg(api_limits::kMaxJsonBodyBytes));
  co_return buffer;
}

QCoro::Task<QByteArray> ApiClient::collectAnswer(ReplyReader& reader, Millis timeout,
                                                 std::optional<CancellationToken> cancellation) {
  // An error answer is read only as far as its envelope may reach; the status decides.
  const std::optional<qsizetype> limit =
      isSuccess(reader.status()) ? std::nullopt : std::optional(api_limits::kStreamErrorBodyLimit);
  co_return co_await collect(reader, timeout, std::move(cancellation), limit);
}

void ApiClient::reportUnauthorized(int status, const ApiAuth& auth) const {
  if (status != 401 || auth.kind == ApiAuthKind::none || !auth.hasToken() || !onUnauthorized_)
    return;
  try {
    onUnauthorized_(auth);
  } catch (...) {
    // The hook only starts the session manager's check; its failures are its own.
  }
}

void ApiClient::reportReached() const {
  if (!onServiceReached_)
    return;
  try {
    onServiceReached_();
  } catch (...) {
    // The hook only starts the session manager's restore; its failures are its own.
  }
}

void ApiClient::throwIfHttpError(int status, const QByteArray& body, const ApiAuth& auth) const {
  if (isSuccess(status)) {
    reportReached();
    return;
  }
  reportUnauthorized(status, auth);
  throw ApiErrorEnvelope::parse(body, status).toException(status);
}

QCoro::Task<QByteArray> ApiClient::requestBytes(QString method, QString path, ApiAuth auth,
                                                ApiRequestOptions options) {
  Outgoing outgoing;
  const bool hasBody = options.body.has_value();
  outgoing.request = buildRequest(
      config_.resolvePath(path), method.toUpper().toLatin1(), auth, false, options.idempotencyKey,
      hasBody ? std::optional(QStringLiteral("application/json")) : std::nullopt);
  if (hasBody)
    outgoing.body = QByteArray::fromStdString(normalizeWireIdentifiers(*options.body).dump());
  // Named, not a braced temporary: GCC 12 destroys a braced temporary of a co_await twice.
  SendOptions sending{options.timeout, options.cancellation, {}, false};
  auto reader = co_await send(std::move(outgoing), std::move(sending));
  const QByteArray bytes = co_await collectAnswer(*reader, options.timeout, options.cancellation);
  throwIfHttpError(reader->status(), bytes, auth);
  co_return bytes;
}

QCoro::Task<void> ApiClient::requestVoid(QString path, ApiAuth auth,
                                         std::optional<nlohmann::ordered_json> body) {
  ApiRequestOptions options;
  options.body = std::move(body);
  co_await requestBytes(QStringLiteral("POST"), std::move(path), std::move(auth),
                        std::move(options));
}

QCoro::Task<RawResponse> ApiClient::requestRaw(QString method, QString path, ApiAuth auth,
                                               ApiRawOptions options) {
  Outgoing outgoing;
  outgoing.request =
      buildRequest(config_.resolvePath(path), method.toUpper().toLatin1(), auth, false,
                   std::nullopt, options.bodyBytes ? options.contentType : std::nullopt);
  if (options.bodyBytes)
    outgoing.body = *options.bodyBytes;
  // Named, not a braced temporary: GCC 12 destroys a braced temporary of a co_await twice.
  SendOptions sending{options.timeout, std::nullopt, {}, false};
  auto reader = co_await send(std::move(outgoing), std::move(sending));
  RawResponse response;
  response.body = co_await collectAnswer(*reader, options.timeout, std::nullopt);
  throwIfHttpError(reader->status(), response.body, auth);
  response.headers = reader->headers();
  co_return response;
}

}  // namespace orvane
