/*
 * Turns the bytes of one connection into requests, however they are split on arrival. Bytes
 * collect in a buffer, and the stage decides whether the head or the body is read from it next. A
 * step that lacks bytes returns and is tried again on the next feed. Once a request is complete,
 * further bytes wait in the buffer until take() resets the state.
 */
#include "tests/support/service/http_request_parser.h"

#include <QUrl>

namespace orvane::test {

void HttpRequestParser::feed(const QByteArray& bytes) {
  buffer_.append(bytes);
  advance();
}

RecordedRequest HttpRequestParser::take() {
  RecordedRequest done = std::move(request_);
  request_ = {};
  stage_ = Stage::head;
  contentLength_ = 0;
  chunked_ = false;
  // Leftover bytes may already hold the next request, even a whole one, so the stage can be
  // complete again on return. The reset must come first, or they would be read with the old
  // framing.
  advance();
  return done;
}

void HttpRequestParser::advance() {
  if (stage_ == Stage::head && !parseHead())
    return;
  if (stage_ == Stage::body)
    parseBody();
}

bool HttpRequestParser::parseHead() {
  const qsizetype end = buffer_.indexOf("\r\n\r\n");
  if (end < 0)
    return false;
  // Splitting at the line feed leaves a carriage return on the lines, which trimmed() removes.
  const QList<QByteArray> lines = buffer_.left(end).split('\n');
  buffer_.remove(0, end + 4);
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  if (requestLine.size() != 3) {
    stage_ = Stage::malformed;
    return false;
  }
  request_.method = requestLine[0];
  request_.target = requestLine[1];
  const QUrl target(QString::fromLatin1(requestLine[1]));
  request_.path = target.path();
  request_.query = target.query();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    // Skips lines without a colon or with nothing before it.
    if (colon <= 0)
      continue;
    request_.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
  }
  chunked_ = request_.header("transfer-encoding").value_or("").toLower().contains("chunked");
  // Without a length the body counts as empty, so a plain GET completes in the same advance().
  contentLength_ = request_.header("content-length").value_or("0").toLongLong();
  stage_ = Stage::body;
  return true;
}

bool HttpRequestParser::parseBody() {
  if (chunked_)
    return parseChunked();
  const qint64 missing = contentLength_ - request_.body.size();
  // Takes no more than this request's share: with length 10, 4 bytes read and 8 buffered, n is 6
  // and 2 bytes stay for the next request.
  const qint64 n = std::min<qint64>(missing, buffer_.size());
  request_.body.append(buffer_.left(n));
  buffer_.remove(0, n);
  if (request_.body.size() < contentLength_)
    return false;
  stage_ = Stage::complete;
  return true;
}

bool HttpRequestParser::parseChunked() {
  for (;;) {
    const qsizetype lineEnd = buffer_.indexOf("\r\n");
    if (lineEnd < 0)
      return false;
    bool ok = false;
    // The size is hexadecimal ("1a" is 26), and anything after a semicolon is dropped.
    const qint64 size = buffer_.left(lineEnd).split(';').value(0).trimmed().toLongLong(&ok, 16);
    if (!ok) {
      stage_ = Stage::malformed;
      return false;
    }
    if (size == 0) {
      // The last chunk; no trailers are expected from the client.
      if (buffer_.size() < lineEnd + 4)
        return false;
      buffer_.remove(0, lineEnd + 4);
      stage_ = Stage::complete;
      return true;
    }
    // Nothing is removed until the whole chunk is there, so the next feed reads the same size line
    // again. For "5\r\nhello\r\n" lineEnd is 1, and 1 + 2 + 5 + 2 = 10 bytes are needed.
    if (buffer_.size() < lineEnd + 2 + size + 2)
      return false;
    request_.body.append(buffer_.mid(lineEnd + 2, size));
    buffer_.remove(0, lineEnd + 2 + size + 2);
  }
}

}  // namespace orvane::test
