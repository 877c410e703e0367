#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/api/content_dek.h"
#include "core/src/api/content_item_accepted.h"
#include "core/src/api/content_text_accepted.h"
#include "core/src/api/create_content_item_request.h"
#include "core/src/api/new_content_text_request.h"

namespace orvane {

class ApiClient;

// The content collection requests, each with the device credential and the default time-out.
// The item's audio goes through UploadApi (purpose "user_content", "audio/flac").
class ContentCollectionApi {
 public:
  explicit ContentCollectionApi(ApiClient& client) : client_(client) {}

  // POST api/client/v1/content/items.
  QCoro::Task<ContentItemAccepted> createItem(QString deviceCredential,
                                              CreateContentItemRequest request);
  // POST api/client/v1/content/items/{content item id}/texts.
  QCoro::Task<ContentTextAccepted> addText(QString deviceCredential, QString contentItemId,
                                           NewContentTextRequest request);
  // GET api/client/v1/content/encryption-key, read as a ContentDek.
  QCoro::Task<ContentDek> fetchEncryptionKey(QString deviceCredential);

 private:
  ApiClient& client_;
};

}  // namespace orvane
