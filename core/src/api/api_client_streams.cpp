// The streamed operations of ApiClient: multipart uploads, direct PUTs and event streams.
#include "core/src/api/api_client.h"
#include "core/src/api/api_client_internal.h"
#include "core/src/api/api_error_envelope.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/reply_reader.h"
#include "core/src/api/sse_parser.h"
#include "core/src/api/transport_error.h"
#include "core/src/api/wire_identifiers.h"
#include "core/src/util/yield_to_event_loop.h"

namespace orvane {

namespace {

constexpr qsizetype kQuotedBodyLimit = 512;

}  // namespace

QCoro::Task<QByteArray> ApiClient::uploadMultipartBytes(QString path, ApiAuth auth,
                                                        QMap<QString, QString> fields,
                                                        MultipartFilePart file,
                                                        ApiUploadOptions options) {
  if (options.cancellation)
    options.cancellation->throwIfCancelled();
  Outgoing outgoing;
  const QString boundary = multipartBoundary(newUuid_());
  auto device = std::make_unique<UploadBodyDevice>(
      multipartPrefix(boundary, normalizeWireFields(fields), file), file.filePath,
      multipartSuffix(boundary), options.cancellation);
  device->openForUpload();  // a missing file fails here, before anything is sent
  outgoing.request =
      buildRequest(options.url ? *options.url : config_.resolvePath(path),
                   options.method.toUpper().toLatin1(), auth, false, options.idempotencyKey,
                   QStringLiteral("multipart/form-data; boundary=") + boundary);
  outgoing.body = std::move(device);
  // Named, not a braced temporary: GCC 12 destroys a braced temporary of a co_await twice.
  SendOptions sending{api_limits::kUploadTimeout,
                      options.cancellation,
                      {},
                      /*abortOnCancel=*/true};
  auto reader = co_await send(std::move(outgoing), std::move(sending));
  const QByteArray bytes =
      co_await collectAnswer(*reader, api_limits::kUploadTimeout, options.cancellation);
  throwIfHttpError(reader->status(), bytes, auth);
  co_return bytes;
}

QCoro::Task<void> ApiClient::putDirect(QUrl url, QString filePath, QMap<QString, QString> headers,
                                       std::optional<CancellationToken> cancellation) {
  if (cancellation)
    cancellation->throwIfCancelled();
  auto device =
      std::make_unique<UploadBodyDevice>(QByteArray(), filePath, QByteArray(), cancellation);
  device->openForUpload();
  Outgoing outgoing;
  outgoing.request.url = url;
  outgoing.request.method = "PUT";
  // Exactly the caller's headers (those the presigned address requires).
  for (auto it = headers.cbegin(); it != headers.cend(); ++it)
    outgoing.request.headers.emplaceBack(it.key().toUtf8(), it.value().toUtf8());
  outgoing.request.redirectPolicy = HttpRequest::RedirectPolicy::noLessSafe;
  outgoing.request.maxRedirects = api_limits::kMaxRedirects;
  outgoing.body = std::move(device);
  // Named, not a braced temporary: GCC 12 destroys a braced temporary of a co_await twice.
  SendOptions sending{api_limits::kUploadTimeout, cancellation, QStringLiteral("直传无响应"),
                      false};
  auto reader = co_await send(std::move(outgoing), std::move(sending));
  const QByteArray bytes =
      co_await collectAnswer(*reader, api_limits::kUploadTimeout, cancellation);
  const int status = reader->status();
  if (status >= 200 && status <= 299)
    co_return;
  // Storage is not the service: no envelope, and no unauthorised report.
  const QString quoted = QString::fromUtf8(bytes.first(std::min(bytes.size(), kQuotedBodyLimit)));
  throw ApiException(ApiErrorKind::http,
                     QStringLiteral("直传失败 HTTP ") + QString::number(status) + u' ' + quoted,
                     status, QStringLiteral("storage_put_failed"), std::nullopt, false);
}

QCoro::Task<void> ApiClient::stream(QString path, ApiStreamOptions options) {
  const QString wrap = QStringLiteral("流式请求无响应");
  Outgoing outgoing;
  const bool hasBody = options.body.has_value();
  outgoing.request =
      buildRequest(config_.resolvePath(path), "POST", options.auth, true, options.idempotencyKey,
                   hasBody ? std::optional(QStringLiteral("application/json")) : std::nullopt);
  if (hasBody)
    outgoing.body = QByteArray::fromStdString(normalizeWireIdentifiers(*options.body).dump());
  try {
    // Named, not a braced temporary: GCC 12 destroys a braced temporary of a co_await twice.
    SendOptions sending{options.timeout, options.cancellation, wrap, false};
    auto reader = co_await send(std::move(outgoing), std::move(sending));
    const int status = reader->status();
    if (status < 200 || status > 299) {
      const QByteArray bytes = co_await collect(*reader, options.timeout, options.cancellation,
                                                api_limits::kStreamErrorBodyLimit);
      reportUnauthorized(status, options.auth);
      throw ApiErrorEnvelope::parse(bytes, status).toException(status);
    }
    co_await deliverEvents(*reader, options);
  } catch (const ApiException&) {
    throw;
  } catch (const ApiLocalizedException&) {
    throw;
  } catch (const OperationCancelledException&) {
    throw;
  } catch (const std::exception& error) {
    throw transportError(error, wrap);
  }
}

QCoro::Task<void> ApiClient::deliverEvents(ReplyReader& reader, const ApiStreamOptions& options) {
  SseParser parser;
  // The next chunk is read only once the events of this one were handled: a slow handler
  // slows the reading.
  while (std::optional<QByteArray> chunk = co_await reader.nextChunk(options.timeout)) {
    for (const ServerSentEvent& event : parser.addBytes(*chunk)) {
      co_await yieldToEventLoop();
      if (options.onEvent)
        co_await options.onEvent(event);
    }
  }
  if (std::optional<ServerSentEvent> last = parser.finish()) {
    co_await yieldToEventLoop();
    if (options.onEvent)
      co_await options.onEvent(*last);
  }
}

}  // namespace orvane
