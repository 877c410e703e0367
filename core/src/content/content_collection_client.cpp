/*
 * Passes the collection calls on to the content and upload APIs. Item, text and audio calls run
 * through guardDisabled(), which translates one particular 403 and lets other errors through.
 * fetchDek() is called without it, so the same answer stays an ApiException there.
 */
#include "core/src/content/content_collection_client.h"

#include <QFileInfo>

#include "core/src/api/api_exception.h"
#include "core/src/content/content_collection_disabled_exception.h"

namespace orvane {

namespace {

// Kind, status and code must all match; a 403 with another code is not treated as collection being
// switched off.
bool isCollectionDisabled(const ApiException& error) {
  return error.kind() == ApiErrorKind::http && error.statusCode() == 403 &&
         error.code() == QStringLiteral("content_collection_disabled");
}

template <typename T>
QCoro::Task<T> guardDisabled(QCoro::Task<T> call) {
  // Holds a copy of the error so that the new exception is thrown after the handler has ended. The
  // final throw is reached only with it set, since success returns and other errors leave the
  // handler.
  std::optional<ApiException> disabled;
  try {
    co_return co_await std::move(call);
  } catch (const ApiException& error) {
    if (!isCollectionDisabled(error))
      throw;
    disabled = error;
  }
  throw ContentCollectionDisabledException(*disabled);
}

}  // namespace

ContentCollectionClient::ContentCollectionClient(ApiClient& client, UploadApi::UuidSource newUuid)
    : api_(client), uploads_(client, std::move(newUuid)) {}

QCoro::Task<ContentItemAccepted> ContentCollectionClient::createItem(
    QString deviceCredential, CreateContentItemRequest request) {
  // Awaited here instead of handing the task back, so the parameters in this coroutine's frame
  // live until the call has finished.
  co_return co_await guardDisabled(api_.createItem(deviceCredential, request));
}

QCoro::Task<ContentTextAccepted> ContentCollectionClient::putText(QString deviceCredential,
                                                                  QString contentItemId,
                                                                  NewContentTextRequest request) {
  co_return co_await guardDisabled(api_.addText(deviceCredential, contentItemId, request));
}

QCoro::Task<QString> ContentCollectionClient::uploadAudio(
    QString deviceCredential, QString recordId, QString encryptedPath, qint64 dekVersion,
    std::optional<CancellationToken> cancellation) {
  const QFileInfo file(encryptedPath);
  // isFile() is false for a missing path and for a folder, so both fail like an empty file.
  if (!file.isFile() || file.size() <= 0) {
    throw ApiException::transport(QStringLiteral("音频文件为空"));
  }
  UploadFileOptions options;
  options.cancellation = cancellation;
  options.dekVersion = dekVersion;
  options.shortCircuitWhenAvailable = true;
  // The record id is passed in lower case, so spellings that differ only in case give the same
  // value.
  co_return co_await guardDisabled(
      uploads_.uploadFile(deviceCredential, recordId.toLower(), QStringLiteral("audio/flac"),
                          file.fileName(), encryptedPath, QStringLiteral("user_content"), options));
}

QCoro::Task<ContentDek> ContentCollectionClient::fetchDek(QString deviceCredential) {
  co_return co_await api_.fetchEncryptionKey(deviceCredential);
}

}  // namespace orvane
