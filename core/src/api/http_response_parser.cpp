/*
 * Turns response bytes, cut at any point, into a status, headers and a decoded body. feed() moves
 * from head to body to complete, or to failed: parseHead() fills the headers, startBody() picks
 * the framing from them, and parseBody() with parseChunked() strips that framing. The body methods
 * shorten the view they are given, so the loop in feed() goes on with what they leave. Unfinished
 * heads and lines wait in head_ and line_ for the next call. Bytes past the end are counted, which
 * rules out reuse of the connection.
 */
#include "core/src/api/http_response_parser.h"

#include <algorithm>

namespace orvane {

namespace {

// A chunk size above 2^40 bytes is refused even if its digits parse.
constexpr qint64 kMaxChunkSize = qint64{1} << 40;

// The index just past the empty line that ends a head (lines end at LF, a CR before it is
// allowed), or -1.
qsizetype headEnd(const QByteArray& bytes) {
  // In "A\r\n\r\nB" the first LF is at index 2 with CR and LF after it, so the result is 5, the
  // index of B.
  for (qsizetype i = bytes.indexOf('\n'); i >= 0; i = bytes.indexOf('\n', i + 1)) {
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
      return i + 2;
    if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n')
      return i + 3;
  }
  return -1;
}

QByteArray withoutCr(QByteArray line) {
  if (line.endsWith('\r'))
    line.chop(1);
  return line;
}

bool isDigits(QByteArrayView text) {
  // toInt() and toLongLong() would also accept a sign, so callers check for plain digits first.
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether a comma-separated header value lists `token` (case-insensitive).
bool listsToken(const QByteArray& value, QByteArrayView token) {
  for (const QByteArray& item : value.split(','))
    if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

}  // namespace

QByteArray HttpResponseParser::header(QByteArrayView lowerCaseName) const {
  // The first of repeated headers wins, and an absent header looks the same as an empty one.
  for (const auto& [name, value] : headers_)
    if (name == lowerCaseName)
      return value;
  return {};
}

void HttpResponseParser::fail(const QString& error) {
  // The first error stands, and a complete response can no longer fail, so endOfInput() does no
  // harm after the end.
  if (stage_ == Stage::failed || stage_ == Stage::complete)
    return;
  stage_ = Stage::failed;
  error_ = error;
}

void HttpResponseParser::feed(QByteArrayView bytes) {
  QByteArray rest;  // bytes that followed a head, kept alive while `bytes` views them
  while (!bytes.isEmpty()) {
    switch (stage_) {
      case Stage::head: {
        head_.append(bytes);
        bytes = {};
        // The whole head so far is searched, because the empty line may be split between two
        // calls.
        const qsizetype end = headEnd(head_);
        if (end < 0) {
          if (head_.size() > kMaxHeadBytes)
            fail(QStringLiteral("the answer's head is larger than %1 bytes").arg(kMaxHeadBytes));
          break;
        }
        // After an interim answer the stage is still head, so the loop reads the next head from
        // these bytes.
        rest = head_.sliced(end);
        head_.truncate(end);
        parseHead();
        bytes = rest;
        break;
      }
      case Stage::body:
        parseBody(bytes);
        break;
      case Stage::complete:
        extra_ += bytes.size();
        bytes = {};
        break;
      case Stage::failed:
        bytes = {};
        break;
    }
  }
}

void HttpResponseParser::parseHead() {
  // Trimming removes the empty line at the end, which would otherwise fail below as a header
  // without a colon.
  const QList<QByteArray> lines = head_.trimmed().split('\n');
  head_.clear();
  const QByteArray statusLine = withoutCr(lines.value(0));
  // "HTTP/1.1 200 OK": the version, the three-digit status, an optional reason.
  const QList<QByteArray> parts = statusLine.split(' ');
  // A status below 100 is no HTTP status (and 0 would read as "no head yet").
  if (parts.size() < 2 || !parts[0].startsWith("HTTP/1.") || parts[1].size() != 3 ||
      !isDigits(parts[1]) || parts[1][0] == '0') {
    fail(QStringLiteral("the answer is not HTTP/1.x"));
    return;
  }
  const bool http11 = parts[0] != "HTTP/1.0";
  const int status = parts[1].toInt();
  HeaderList headers;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = withoutCr(lines[i]);
    const qsizetype colon = line.indexOf(':');
    // A line that continues the previous header, or one with an empty name, fails the response.
    if (line.startsWith(' ') || line.startsWith('\t') || colon <= 0) {
      fail(QStringLiteral("malformed header line in the answer"));
      return;
    }
    headers.emplaceBack(line.first(colon).trimmed().toLower(), line.sliced(colon + 1).trimmed());
  }
  if (status >= 100 && status <= 199) {
    if (status == 101)
      fail(QStringLiteral("the service switched protocols"));
    return;  // an interim answer: the final head follows
  }
  status_ = status;
  headers_ = std::move(headers);
  keepAlive_ = http11 && !listsToken(header("connection"), "close");
  // Set before startBody() so that a failure there can replace it. startBody() returns true in
  // that case, which keeps the failure from being turned into complete.
  stage_ = Stage::body;
  if (!startBody())
    stage_ = Stage::complete;
}

// False means that no body follows. The response is then complete without waiting for further
// bytes, which may not come on a connection that stays open.
bool HttpResponseParser::startBody() {
  if (status_ == 204 || status_ == 304)
    return false;
  const QByteArray transferEncoding = header("transfer-encoding");
  if (!transferEncoding.isEmpty()) {
    const QList<QByteArray> codings = transferEncoding.split(',');
    if (codings.last().trimmed().compare("chunked", Qt::CaseInsensitive) == 0) {
      framing_ = Framing::chunked;
      chunkStage_ = ChunkStage::size;
      // A length beside a chunked coding is a smuggling pattern: never reuse that connection.
      if (!header("content-length").isEmpty())
        keepAlive_ = false;
      return true;
    }
    // Without chunked as the last coding, only the end of the connection marks the end of the
    // body.
    framing_ = Framing::untilClose;
    keepAlive_ = false;
    return true;
  }
  std::optional<qint64> length;
  for (const auto& [name, value] : headers_) {
    if (name != "content-length")
      continue;
    // Eighteen digits always fit in qint64. Repeated lengths must agree: 5 and 5 give 5, while 5
    // and 6 fail.
    if (!isDigits(value) || value.size() > 18 || (length && *length != value.toLongLong())) {
      fail(QStringLiteral("invalid Content-Length in the answer"));
      return true;
    }
    length = value.toLongLong();
  }
  if (!length) {
    framing_ = Framing::untilClose;
    keepAlive_ = false;
    return true;
  }
  framing_ = Framing::length;
  remaining_ = *length;
  return remaining_ > 0;
}

void HttpResponseParser::parseBody(QByteArrayView& bytes) {
  switch (framing_) {
    case Framing::none:
      stage_ = Stage::complete;
      return;
    case Framing::untilClose:
      body_.append(bytes);
      bytes = {};
      return;
    case Framing::length: {
      // With 3 bytes remaining and 5 given, 3 go to the body and 2 stay in the view, where feed()
      // counts them as extra.
      const qsizetype n = qsizetype(std::min<qint64>(remaining_, bytes.size()));
      body_.append(bytes.first(n));
      bytes = bytes.sliced(n);
      remaining_ -= n;
      if (remaining_ == 0)
        stage_ = Stage::complete;
      return;
    }
    case Framing::chunked:
      parseChunked(bytes);
      return;
  }
}

bool HttpResponseParser::takeLine(QByteArrayView& bytes) {
  const qsizetype end = bytes.indexOf('\n');
  // Without an LF all the bytes move into line_, and the next call carries on from there. The size
  // limit therefore also stops a line that never ends.
  const qsizetype taken = end < 0 ? bytes.size() : end;
  line_.append(bytes.first(taken));
  bytes = bytes.sliced(end < 0 ? taken : end + 1);
  if (line_.size() > kMaxLineBytes) {
    fail(QStringLiteral("a chunk line of the answer is longer than %1 bytes").arg(kMaxLineBytes));
    return false;
  }
  if (end < 0)
    return false;
  if (line_.endsWith('\r'))
    line_.chop(1);
  return true;
}

// For "5;x\r\nhello\r\n0\r\n\r\n" the size line gives 5, data takes "hello", dataEnd takes the
// line end after it, the size 0 leads to trailer, and the empty line there completes the response.
void HttpResponseParser::parseChunked(QByteArrayView& bytes) {
  while (!bytes.isEmpty() && stage_ == Stage::body) {
    switch (chunkStage_) {
      case ChunkStage::size: {
        if (!takeLine(bytes))
          return;
        QByteArray size = line_;
        line_.clear();
        if (const qsizetype semicolon = size.indexOf(';'); semicolon >= 0)
          size.truncate(semicolon);
        bool ok = false;
        // The size is hexadecimal, so "1a" means 26 bytes; anything after a semicolon was cut off
        // above.
        const qint64 value = size.trimmed().toLongLong(&ok, 16);
        if (!ok || value < 0 || value > kMaxChunkSize) {
          fail(QStringLiteral("malformed chunk size in the answer"));
          return;
        }
        remaining_ = value;
        chunkStage_ = value == 0 ? ChunkStage::trailer : ChunkStage::data;
        break;
      }
      case ChunkStage::data: {
        const qsizetype n = qsizetype(std::min<qint64>(remaining_, bytes.size()));
        body_.append(bytes.first(n));
        bytes = bytes.sliced(n);
        remaining_ -= n;
        if (remaining_ == 0)
          chunkStage_ = ChunkStage::dataEnd;
        break;
      }
      case ChunkStage::dataEnd:
        if (!takeLine(bytes))
          return;
        // With a size of 5 and the data "hello!", the "!" is left over and turns up here.
        if (!line_.isEmpty()) {
          fail(QStringLiteral("a chunk of the answer is longer than announced"));
          return;
        }
        chunkStage_ = ChunkStage::size;
        break;
      case ChunkStage::trailer: {
        if (!takeLine(bytes))
          return;
        // Trailer lines are read and dropped until an empty one ends the response.
        const bool end = line_.isEmpty();
        line_.clear();
        if (end)
          stage_ = Stage::complete;
        break;
      }
    }
  }
}

void HttpResponseParser::endOfInput() {
  if (stage_ == Stage::body && framing_ == Framing::untilClose) {
    stage_ = Stage::complete;
    return;
  }
  // A status of 0 means that no final head arrived, even if interim answers did.
  if (stage_ == Stage::head && status_ == 0)
    fail(QStringLiteral("the connection closed before the answer"));
  else
    fail(QStringLiteral("the connection closed before the answer was complete"));
}

}  // namespace orvane
