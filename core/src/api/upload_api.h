#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

#include "core/src/api/create_upload_request.h"
#include "core/src/api/presigned_put.h"
#include "core/src/api/upload_finalized.h"
#include "core/src/api/upload_progress.h"
#include "core/src/api/upload_session.h"
#include "core/src/util/cancellation_token.h"

namespace orvane {

class ApiClient;

// Named arguments of UploadApi::uploadFile.
struct UploadFileOptions {
  std::optional<CancellationToken> cancellation;
  std::optional<qint64> dekVersion;
  std::optional<QString> idempotencyKey;  // a new UUID when absent
  bool shortCircuitWhenAvailable = false;
};

// Uploads one file in three steps: announce it (size, type, digest), transfer the bytes
// through the service or straight to storage, and finalize with the digest. Every service
// step carries the device credential; storage gets exactly the headers it asked for.
class UploadApi {
 public:
  using UuidSource = std::function<QString()>;

  explicit UploadApi(ApiClient& client, UuidSource newUuid = {});
  UploadApi(const UploadApi&) = delete;
  UploadApi& operator=(const UploadApi&) = delete;
  ~UploadApi();

  // The service's file id of the uploaded file. Fails with ApiLocalizedException
  // "errorAudioEmpty" for an empty file (before any request), "errorUploadURL" for a missing or
  // unusable transfer address and "errorUploadMode" for an unknown mode.
  QCoro::Task<QString> uploadFile(QString deviceCredential, QString clientObjectId,
                                  QString contentType, QString fileName, QString filePath,
                                  QString purpose, UploadFileOptions options = {});

  QCoro::Task<UploadSession> create(QString deviceCredential, CreateUploadRequest request,
                                    QString idempotencyKey);
  // A multipart PUT of the file (form field "content") to `proxyUrl`, which must lie on the
  // service's own origin: the device credential goes nowhere else.
  QCoro::Task<UploadProgress> putProxy(QString deviceCredential, QString proxyUrl, QString fileName,
                                       QString filePath, QString contentType,
                                       std::optional<CancellationToken> cancellation);
  // A PUT of the file's bytes to the storage address, which must be https (http only to a
  // loopback host).
  QCoro::Task<void> putPresigned(PresignedPut presigned, QString filePath,
                                 std::optional<CancellationToken> cancellation);
  QCoro::Task<UploadFinalized> finalizeUpload(QString deviceCredential, QString fileId,
                                              QString sha256);

 private:
  ApiClient& client_;
  UuidSource newUuid_;
  // False once destroyed: the request layer may resume an upload after the owner let go.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane
