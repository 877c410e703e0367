#pragma once

#include <QByteArray>
#include <optional>

#include "tests/support/service/recorded_request.h"

namespace orvane::test {

// Reads HTTP/1.1 requests from the bytes of one connection, as they arrive: the head, then a
// body of Content-Length bytes or in chunked transfer encoding.
class HttpRequestParser {
 public:
  enum class Stage { head, body, complete, malformed };

  void feed(const QByteArray& bytes);
  Stage stage() const { return stage_; }
  // Valid from the body stage on; the body grows as it arrives.
  const RecordedRequest& request() const { return request_; }
  // Takes the complete request and starts on the next one with the bytes left over.
  RecordedRequest take();

 private:
  void advance();
  bool parseHead();
  bool parseBody();
  bool parseChunked();

  QByteArray buffer_;
  Stage stage_ = Stage::head;
  RecordedRequest request_;
  qint64 contentLength_ = 0;
  bool chunked_ = false;
};

}  // namespace orvane::test
