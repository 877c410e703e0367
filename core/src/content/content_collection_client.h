#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

#include "core/src/api/content_collection_api.h"
#include "core/src/api/upload_api.h"
#include "core/src/util/cancellation_token.h"

namespace orvane {

class ApiClient;

// The service calls of content collection, each with the device credential. Items, texts and
// audio turn a 403 "content_collection_disabled" into ContentCollectionDisabledException.
class ContentCollectionClient {
 public:
  explicit ContentCollectionClient(ApiClient& client, UploadApi::UuidSource newUuid = {});

  QCoro::Task<ContentItemAccepted> createItem(QString deviceCredential,
                                              CreateContentItemRequest request);
  QCoro::Task<ContentTextAccepted> putText(QString deviceCredential, QString contentItemId,
                                           NewContentTextRequest request);
  // Uploads the encrypted recording of `recordId` and answers the service's file id. An empty
  // or missing file fails with a transport ApiException before any request.
  QCoro::Task<QString> uploadAudio(QString deviceCredential, QString recordId,
                                   QString encryptedPath, qint64 dekVersion,
                                   std::optional<CancellationToken> cancellation = std::nullopt);
  QCoro::Task<ContentDek> fetchDek(QString deviceCredential);

 private:
  ContentCollectionApi api_;
  UploadApi uploads_;
};

}  // namespace orvane
