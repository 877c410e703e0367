#pragma once

#include <QString>

#include "tests/support/service/loopback_service.h"

namespace orvane::test {

// Answers one file upload through the service's proxy: the announcement gives session "s-1",
// its content PUT is accepted and the finalize answers the available file "f-9".
inline void answerProxiedUpload(LoopbackService& service) {
  service.respondJson("POST", QStringLiteral("/api/client/v1/uploads"), 201,
                      R"({"file_id": "s-1", "state": "pending", "upload_mode": "proxy",
                      "proxy_url": "/api/client/v1/uploads/s-1/content"})");
  service.respondJson("PUT", QStringLiteral("/api/client/v1/uploads/s-1/content"), 200,
                      R"({"file_id": "s-1", "state": "uploaded", "size_bytes": 1})");
  service.respondJson("POST", QStringLiteral("/api/client/v1/uploads/s-1/finalize"), 200,
                      R"({"file_id": "f-9", "state": "available", "size_bytes": 1,
                      "sha256": "x"})");
}

}  // namespace orvane::test
