/*
 * Forwards consent and prerequisites to the session and item creation to the client; nothing is
 * cached here.
 */
#include "core/src/content/live_content_upload_transport.h"

#include "core/src/auth/session_manager.h"
#include "core/src/content/content_collection_client.h"

namespace orvane {

bool LiveContentUploadTransport::isCollectionEnabled() const {
  return session_.state().contentCollectionConsentGranted;
}

QCoro::Task<UploadPrerequisites> LiveContentUploadTransport::prerequisites() {
  co_return co_await session_.uploadPrerequisites();
}

// Both arguments are taken by value, so the coroutine's frame keeps them alive across the
// co_await.
QCoro::Task<ContentItemAccepted> LiveContentUploadTransport::createItem(
    QString deviceCredential, CreateContentItemRequest request) {
  co_return co_await client_.createItem(deviceCredential, request);
}

}  // namespace orvane
