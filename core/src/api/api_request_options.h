#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/api/api_auth.h"
#include "core/src/api/server_sent_event.h"
#include "core/src/util/cancellation_token.h"

namespace orvane {

namespace api_limits {
inline constexpr std::chrono::milliseconds kDefaultTimeout{60'000};
inline constexpr std::chrono::milliseconds kUploadTimeout{300'000};
inline constexpr int kMaxRedirects = 5;
// Error answers (of an event stream or of any request) are read only this far.
inline constexpr qsizetype kStreamErrorBodyLimit = 65'536;
// A success answer that is read whole fails beyond this size, as one the client cannot decode.
inline constexpr qsizetype kMaxJsonBodyBytes = 16 * 1024 * 1024;
// One line or one event of an event stream fails beyond this size.
inline constexpr qsizetype kMaxEventStreamLineBytes = 1024 * 1024;
}  // namespace api_limits

// Options of ApiClient::request.
struct ApiRequestOptions {
  std::optional<nlohmann::ordered_json> body;  // a JSON object
  std::optional<CancellationToken> cancellation;
  std::optional<QString> idempotencyKey;
  std::chrono::milliseconds timeout = api_limits::kDefaultTimeout;
};

// Options of ApiClient::requestRaw.
struct ApiRawOptions {
  std::optional<QByteArray> bodyBytes;
  std::optional<QString> contentType;  // sent only with bodyBytes
  std::chrono::milliseconds timeout = api_limits::kDefaultTimeout;
};

// Options of ApiClient::uploadMultipart.
struct ApiUploadOptions {
  std::optional<CancellationToken> cancellation;
  std::optional<QString> idempotencyKey;
  QString method = QStringLiteral("POST");
  std::optional<QUrl> url;  // an absolute address used in place of the path
};

// Options of ApiClient::stream.
struct ApiStreamOptions {
  ApiAuth auth;
  std::optional<nlohmann::ordered_json> body;
  std::optional<CancellationToken> cancellation;
  std::chrono::milliseconds timeout{0};  // required: for the head and every silence of the body
  std::function<QCoro::Task<void>(ServerSentEvent)> onEvent;
  std::optional<QString> idempotencyKey;
};

}  // namespace orvane
