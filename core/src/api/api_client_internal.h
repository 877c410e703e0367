#pragma once

#include <QByteArray>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <variant>

#include "core/src/api/api_client.h"
#include "core/src/api/http_transport.h"
#include "core/src/api/upload_body_device.h"

namespace orvane {

// One request ready to go: address, method and headers (in `request`) and body.
struct ApiClient::Outgoing {
  HttpRequest request;
  // No body, JSON or raw bytes, or a body streamed from a file.
  std::variant<std::monostate, QByteArray, std::unique_ptr<UploadBodyDevice>> body;
};

struct ApiClient::SendOptions {
  std::chrono::milliseconds timeout;
  std::optional<CancellationToken> cancellation;
  std::optional<QString> wrap;  // prefix of a transport error's message
  bool abortOnCancel = false;   // cancelling the token aborts the transfer at once
};

}  // namespace orvane
