#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/api/content_item_accepted.h"
#include "core/src/api/create_content_item_request.h"
#include "core/src/auth/upload_prerequisites.h"

namespace orvane {

class ContentCollectionClient;

// What the upload queue needs of the account: consent, the prerequisites and the client.
class ContentUploadTransport {
 public:
  virtual ~ContentUploadTransport() = default;

  virtual bool isCollectionEnabled() const = 0;
  virtual QCoro::Task<UploadPrerequisites> prerequisites() = 0;
  virtual QCoro::Task<ContentItemAccepted> createItem(QString deviceCredential,
                                                      CreateContentItemRequest request) = 0;
  // Texts and audio go straight through the client.
  virtual ContentCollectionClient& client() = 0;
};

}  // namespace orvane
