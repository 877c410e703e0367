/*
 * Uploads a file in steps: hash it, create an upload session, send the bytes the way the session
 * asks for, then finalize with the same digest. uploadFile drives the sequence and the other
 * methods each perform one request through the ApiClient. Since the uploader may be destroyed
 * while a step is awaited, uploadFile checks the shared alive flag after each step that is
 * followed by more work. The client is held by reference and must outlive the uploader.
 */
#include "core/src/api/upload_api.h"

#include <QFileInfo>

#include "core/src/api/api_client.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/client_uuid.h"
#include "core/src/api/path_segment.h"
#include "core/src/content/file_sha256.h"
#include "core/src/util/json_qt.h"

namespace orvane {

namespace {

const QString kUploadsPath = QStringLiteral("api/client/v1/uploads");
const QString kUploadUrl = QStringLiteral("errorUploadURL");

// Same scheme, host and port (default ports filled in).
bool sameOrigin(const QUrl& a, const QUrl& b) {
  // Makes an https URL without a port equal to one that spells out 443; for other schemes the
  // fallback is 80.
  const auto defaultPort = [](const QUrl& url) {
    return url.port(url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80);
  };
  return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && defaultPort(a) == defaultPort(b);
}

// https, or http to a loopback host; nothing else (no file:, no other scheme).
bool acceptableStorageUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // A URL without a host has no server to send to, so it is refused whatever its scheme.
  if (url.host().isEmpty())
    return false;
  return scheme == u"https" || (scheme == u"http" && isLoopbackUrl(url));
}

// Ends a coroutine resumed after its uploader was destroyed.
void ensureAlive(const std::shared_ptr<bool>& alive) {
  if (!*alive)
    throw ApiException::transport(QStringLiteral("the uploader is gone"), true);
}

}  // namespace

// An empty source falls back to newClientRequestId, so newUuid_ can be called without a check.
UploadApi::UploadApi(ApiClient& client, UuidSource newUuid)
    : client_(client), newUuid_(newUuid ? std::move(newUuid) : UuidSource(&newClientRequestId)) {}

UploadApi::~UploadApi() {
  *alive_ = false;
}

// The parameters are taken by value because the coroutine outlives the caller's statement;
// references could dangle after the first suspension.
QCoro::Task<QString> UploadApi::uploadFile(QString deviceCredential, QString clientObjectId,
                                           QString contentType, QString fileName, QString filePath,
                                           QString purpose, UploadFileOptions options) {
  if (options.cancellation)
    options.cancellation->throwIfCancelled();
  // QFileInfo reports size 0 for a missing file, so that case ends in the same error as an empty
  // one.
  const qint64 size = QFileInfo(filePath).size();
  if (size < 1)
    throw ApiLocalizedException(QStringLiteral("errorAudioEmpty"), filePath);
  // A local copy of the pointer lives in the coroutine frame. Reading alive_ after a suspension
  // would itself touch a destroyed object.
  const std::shared_ptr<bool> alive = alive_;
  const QString digest = co_await sha256HexOfFileInBackground(filePath, options.cancellation);
  ensureAlive(alive);

  // contentType and digest are copied, not moved, because the proxy upload and the finalize step
  // still need them.
  CreateUploadRequest request{
      std::move(clientObjectId), std::move(purpose), size, contentType, digest, options.dekVersion};
  // The argument of value_or is evaluated first, so newUuid_ runs even when the caller supplied a
  // key.
  const QString key = options.idempotencyKey.value_or(newUuid_());
  const UploadSession session = co_await create(deviceCredential, std::move(request), key);
  ensureAlive(alive);
  // When the service already has the content, neither the transfer nor the finalize step runs.
  // This happens only if the caller asked for it.
  if (options.shortCircuitWhenAvailable && session.state == u"available")
    co_return QString(session.fileId);

  // The service picks the way of sending. An unknown mode is an error and not a fallback, so no
  // bytes leave before the target is understood.
  if (session.uploadMode == u"presigned_put") {
    if (!session.presignedPut)
      throw ApiLocalizedException(kUploadUrl);
    co_await putPresigned(*session.presignedPut, filePath, options.cancellation);
    ensureAlive(alive);
  } else if (session.uploadMode == u"proxy") {
    if (!session.proxyUrl || session.proxyUrl->isEmpty())
      throw ApiLocalizedException(kUploadUrl);
    co_await putProxy(deviceCredential, *session.proxyUrl, fileName, filePath, contentType,
                      options.cancellation);
    ensureAlive(alive);
  } else {
    throw ApiLocalizedException(QStringLiteral("errorUploadMode"), session.uploadMode);
  }
  // Sends the digest computed before the transfer, the same one the session was created with.
  const UploadFinalized finalized =
      co_await finalizeUpload(std::move(deviceCredential), session.fileId, digest);
  co_return QString(finalized.fileId);
}

QCoro::Task<UploadSession> UploadApi::create(QString deviceCredential, CreateUploadRequest request,
                                             QString idempotencyKey) {
  ApiRequestOptions options;
  options.body = request.toJson();
  options.idempotencyKey = std::move(idempotencyKey);
  co_return co_await client_.request(QStringLiteral("POST"), kUploadsPath,
                                     ApiAuth::device(std::move(deviceCredential)),
                                     &UploadSession::fromJson, std::move(options));
}

QCoro::Task<UploadProgress> UploadApi::putProxy(QString deviceCredential, QString proxyUrl,
                                                QString fileName, QString filePath,
                                                QString contentType,
                                                std::optional<CancellationToken> cancellation) {
  // proxyUrl comes from the service's answer, so it is resolved first and the origin check then
  // judges the final address.
  const QUrl url = client_.config().resolveServerUrl(proxyUrl);
  // The credential may only travel to the service itself.
  if (!url.isValid() || !sameOrigin(url, client_.config().baseUrl()))
    throw ApiLocalizedException(kUploadUrl);
  ApiUploadOptions options;
  options.cancellation = std::move(cancellation);
  options.method = QStringLiteral("PUT");
  options.url = url;
  MultipartFilePart file{QStringLiteral("content"), std::move(fileName), std::move(filePath),
                         std::move(contentType)};
  // Named, not a braced temporary: GCC 12 destroys a braced temporary of a co_await twice.
  QMap<QString, QString> noFields;
  // The path argument stays empty, since options.url already holds the full target.
  co_return co_await client_.uploadMultipart(
      QString(), ApiAuth::device(std::move(deviceCredential)), std::move(noFields), std::move(file),
      &UploadProgress::fromJson, std::move(options));
}

QCoro::Task<void> UploadApi::putPresigned(PresignedPut presigned, QString filePath,
                                          std::optional<CancellationToken> cancellation) {
  // Strict mode makes a malformed address invalid instead of letting QUrl repair it.
  const QUrl url(presigned.url, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty())
    throw ApiLocalizedException(kUploadUrl, presigned.url);
  // The address carries a signature: the refusal names only its scheme and host.
  if (!acceptableStorageUrl(url))
    throw ApiLocalizedException(kUploadUrl, url.scheme() + QStringLiteral("://") + url.host());
  // No device credential is passed on here; the request gets only the headers the session listed.
  co_await client_.putDirect(url, std::move(filePath), presigned.requiredHeaders,
                             std::move(cancellation));
}

// Completes the session named by fileId; uploadFile returns the file id from this answer, not the
// one from create.
QCoro::Task<UploadFinalized> UploadApi::finalizeUpload(QString deviceCredential, QString fileId,
                                                       QString sha256) {
  ApiRequestOptions options;
  options.body = nlohmann::ordered_json{{"sha256", sha256}};
  co_return co_await client_.request(
      QStringLiteral("POST"),
      kUploadsPath + u'/' + pathSegment(fileId) + QStringLiteral("/finalize"),
      ApiAuth::device(std::move(deviceCredential)), &UploadFinalized::fromJson, std::move(options));
}

}  // namespace orvane
