#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace orvane {

// What the loopback receiver needs of one HTTP request: the method, the raw request target
// (never decoded) and the Host header's value.
struct LoopbackRequestHead {
  QByteArray method;
  QByteArray target;
  QByteArray host;

  bool operator==(const LoopbackRequestHead&) const = default;
};

// Reads the head of one HTTP/1.x request from the bytes of a connection, in any slicing. It
// keeps at most kMaxHeadBytes and never looks past the blank line that ends the head, so a
// body is never read.
class LoopbackRequestHeadReader {
 public:
  static constexpr qsizetype kMaxHeadBytes = 8 * 1024;

  enum class Status { incomplete, complete, tooLarge, malformed };

  // Takes the next bytes; once the status is no longer `incomplete` further bytes are ignored.
  Status feed(QByteArrayView bytes);
  Status status() const { return status_; }
  // Meaningful once complete.
  const LoopbackRequestHead& head() const { return head_; }

 private:
  Status parse(QByteArrayView head);

  QByteArray buffer_;
  Status status_ = Status::incomplete;
  LoopbackRequestHead head_;
};

// Whether a request is the one callback of a run: a GET whose origin-form target's path (up to
// "?") equals `callbackPath` byte for byte, compared in constant time, with the Host header
// exactly "127.0.0.1:<port>".
bool isLoopbackCallback(const LoopbackRequestHead& head, QByteArrayView callbackPath, quint16 port);

// Compares two byte strings in time that depends on their lengths only.
bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

}  // namespace orvane
