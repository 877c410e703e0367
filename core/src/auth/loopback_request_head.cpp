/*
 * Reads a request head piece by piece and decides whether it is the awaited callback. feed
 * collects bytes until the blank line or the size cap, then parse checks the head strictly and
 * copies out method, target and Host. The first status other than incomplete is final, so one
 * reader serves one request. isLoopbackCallback then judges the parsed head against the expected
 * path and port.
 */
#include "core/src/auth/loopback_request_head.h"

#include <QList>

namespace orvane {

namespace {

constexpr QByteArrayView kHeadEnd("\r\n\r\n");
constexpr QByteArrayView kLineEnd("\r\n");

bool isTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
    return true;
  return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text) {
  if (text.isEmpty())
    return false;
  for (char c : text)
    if (!isTokenChar(c))
      return false;
  return true;
}

// Visible ASCII only: no space, no control character, nothing above 0x7E.
bool isVisibleAscii(QByteArrayView text) {
  if (text.isEmpty())
    return false;
  // Bytes above 0x7F fail whether char is signed or not: as negative values they fall below 0x21,
  // as positive ones they exceed 0x7E.
  for (char c : text)
    if (c < 0x21 || c > 0x7E)
      return false;
  return true;
}

bool isFieldValue(QByteArrayView text) {
  for (char c : text) {
    // Without the cast, bytes from 0x80 up could be negative and be refused as control characters;
    // here they pass.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
      return false;
  }
  return true;
}

QByteArrayView trimmedOws(QByteArrayView text) {
  while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
    text = text.sliced(1);
  while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
    text.chop(1);
  return text;
}

}  // namespace

LoopbackRequestHeadReader::Status LoopbackRequestHeadReader::feed(QByteArrayView bytes) {
  if (status_ != Status::incomplete)
    return status_;
  // Keep one byte over the cap: a head that ends exactly at the cap is still complete, and one
  // byte more without an end proves it too large.
  const qsizetype room = kMaxHeadBytes + 1 - buffer_.size();
  // The end mark may be split between two calls, so the search steps back three bytes: a buffer
  // ending in "\r\n\r" is completed by a single "\n".
  const qsizetype searchFrom = std::max<qsizetype>(0, buffer_.size() - (kHeadEnd.size() - 1));
  // There is room for at least one byte here, because a buffer over the cap has already ended the
  // reading.
  buffer_.append(bytes.first(std::min(room, bytes.size())));
  const qsizetype end = QByteArrayView(buffer_).indexOf(kHeadEnd, searchFrom);
  if (end >= 0) {
    // The cap counts the blank line: an end found at 8188 gives a head of 8192 bytes, which is
    // parsed, while 8189 gives 8193, which is too large.
    const qsizetype headSize = end + kHeadEnd.size();
    status_ =
        headSize > kMaxHeadBytes ? Status::tooLarge : parse(QByteArrayView(buffer_).first(end));
  } else if (buffer_.size() > kMaxHeadBytes) {
    status_ = Status::tooLarge;
  }
  // Clearing is possible because parse has copied what it keeps; its views into the buffer are no
  // longer used.
  if (status_ != Status::incomplete)
    buffer_.clear();
  return status_;
}

LoopbackRequestHeadReader::Status LoopbackRequestHeadReader::parse(QByteArrayView head) {
  // The head arrives without its final blank line, so a request with no header fields has no line
  // end at all.
  qsizetype lineEnd = head.indexOf(kLineEnd);
  const QByteArrayView requestLine = lineEnd < 0 ? head : head.first(lineEnd);
  QByteArrayView rest = lineEnd < 0 ? QByteArrayView() : head.sliced(lineEnd + kLineEnd.size());

  // "METHOD SP target SP HTTP/1.x", single spaces.
  const qsizetype firstSpace = requestLine.indexOf(' ');
  if (firstSpace < 0)
    return Status::malformed;
  const qsizetype secondSpace = requestLine.indexOf(' ', firstSpace + 1);
  if (secondSpace < 0 || requestLine.indexOf(' ', secondSpace + 1) >= 0)
    return Status::malformed;
  const QByteArrayView method = requestLine.first(firstSpace);
  const QByteArrayView target = requestLine.sliced(firstSpace + 1, secondSpace - firstSpace - 1);
  const QByteArrayView version = requestLine.sliced(secondSpace + 1);
  if (!isToken(method) || !isVisibleAscii(target) ||
      (version != QByteArrayView("HTTP/1.1") && version != QByteArrayView("HTTP/1.0")))
    return Status::malformed;

  bool hostSeen = false;
  QByteArray host;
  while (!rest.isEmpty()) {
    lineEnd = rest.indexOf(kLineEnd);
    const QByteArrayView line = lineEnd < 0 ? rest : rest.first(lineEnd);
    rest = lineEnd < 0 ? QByteArrayView() : rest.sliced(lineEnd + kLineEnd.size());
    const qsizetype colon = line.indexOf(':');
    // Folded continuation lines and names with spaces are refused, not guessed at.
    if (colon <= 0 || !isToken(line.first(colon)))
      return Status::malformed;
    // The value is checked untrimmed, and every field is checked this way, not only Host.
    const QByteArrayView value = line.sliced(colon + 1);
    if (!isFieldValue(value))
      return Status::malformed;
    if (line.first(colon).compare(QByteArrayView("host"), Qt::CaseInsensitive) == 0) {
      // Two Host headers make the request ambiguous.
      if (hostSeen)
        return Status::malformed;
      hostSeen = true;
      host = trimmedOws(value).toByteArray();
    }
  }
  // Reached only when every line passed, so a malformed head leaves head_ untouched. A missing
  // Host still counts as complete with an empty host, which isLoopbackCallback refuses.
  head_ = LoopbackRequestHead{method.toByteArray(), target.toByteArray(), host};
  return Status::complete;
}

bool constantTimeEquals(QByteArrayView a, QByteArrayView b) {
  if (a.size() != b.size())
    return false;
  // Differing bits are collected over the whole length, with no early exit that would show where
  // the first mismatch lies.
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

bool isLoopbackCallback(const LoopbackRequestHead& head, QByteArrayView callbackPath,
                        quint16 port) {
  if (head.method != QByteArrayView("GET") || !head.target.startsWith('/'))
    return false;
  // For "/a/b?x=1" the compared path is "/a/b"; without a "?" the whole target is the path.
  const qsizetype query = head.target.indexOf('?');
  const QByteArrayView path =
      query < 0 ? QByteArrayView(head.target) : QByteArrayView(head.target).first(query);
  const bool pathMatches = constantTimeEquals(path, callbackPath);
  const QByteArray expectedHost = QByteArray("127.0.0.1:") + QByteArray::number(port);
  return pathMatches && head.host == expectedHost;
}

}  // namespace orvane
