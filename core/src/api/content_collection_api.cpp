/*
 * Sends the content collection requests through a shared ApiClient. Each method builds its JSON
 * body first, if it has one, then awaits the client, which gets the device credential and the
 * function that turns the answer object into a typed result. An item has to be created before its
 * texts, since addText puts the content item id into its path.
 */
#include "core/src/api/content_collection_api.h"

#include "core/src/api/api_client.h"
#include "core/src/api/path_segment.h"

namespace orvane {

namespace {

const QString kItemsPath = QStringLiteral("api/client/v1/content/items");

// Joins both steps into one reader for the client; an unknown algorithm or a wrong key length
// leaves here as an ApiException of kind decoding.
ContentDek dekFromJson(const nlohmann::json& object) {
  return ContentDek::fromResponse(ContentEncryptionKeyResponse::fromJson(object));
}

}  // namespace

// Parameters come by value so that the coroutine frame owns them across the await. client_ is only
// a reference, so the ApiClient must outlive every pending task.
QCoro::Task<ContentItemAccepted> ContentCollectionApi::createItem(
    QString deviceCredential, CreateContentItemRequest request) {
  ApiRequestOptions options;
  options.body = request.toJson();
  co_return co_await client_.request(QStringLiteral("POST"), kItemsPath,
                                     ApiAuth::device(std::move(deviceCredential)),
                                     &ContentItemAccepted::fromJson, std::move(options));
}

QCoro::Task<ContentTextAccepted> ContentCollectionApi::addText(QString deviceCredential,
                                                               QString contentItemId,
                                                               NewContentTextRequest request) {
  ApiRequestOptions options;
  options.body = request.toJson();
  co_return co_await client_.request(
      QStringLiteral("POST"),
      kItemsPath + u'/' + pathSegment(contentItemId) + QStringLiteral("/texts"),
      ApiAuth::device(std::move(deviceCredential)), &ContentTextAccepted::fromJson,
      std::move(options));
}

QCoro::Task<ContentDek> ContentCollectionApi::fetchEncryptionKey(QString deviceCredential) {
  co_return co_await client_.request(QStringLiteral("GET"),
                                     QStringLiteral("api/client/v1/content/encryption-key"),
                                     ApiAuth::device(std::move(deviceCredential)), &dekFromJson);
}

}  // namespace orvane
