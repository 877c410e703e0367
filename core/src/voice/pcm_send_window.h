#pragma once

#include <QByteArray>
#include <deque>
#include <optional>

namespace orvane {

// The bookkeeping of audio on its way to the service: whole frames waiting to be sent, the
// tail shorter than a frame, the bytes sent and the bytes the service has acknowledged. A
// frame goes out only while the bytes sent and not yet acknowledged stay within the window.
class PcmSendWindow {
 public:
  PcmSendWindow(qsizetype frameBytes, qint64 windowBytes)
      : frameBytes_(frameBytes), windowBytes_(windowBytes) {}

  // Appends a chunk and cuts whole frames off the front of what is pending.
  void append(const QByteArray& chunk);
  // Queues the pending tail, when there is one, as the last (shorter) frame.
  void flushTail();
  // The next frame when it fits into the window; it then counts as sent.
  std::optional<QByteArray> takeSendable();
  // Records the service's acknowledgement; the caller has checked acked <= bytes <= sent.
  void acknowledge(qint64 bytes) { acked_ = bytes; }
  // Drops every frame and the tail not yet sent.
  void clear();

  qint64 queuedBytes() const { return queued_; }
  qint64 pendingBytes() const { return pending_.size(); }
  qint64 sentBytes() const { return sent_; }
  qint64 ackedBytes() const { return acked_; }
  // Sent and not yet acknowledged.
  qint64 unacknowledgedBytes() const { return sent_ - acked_; }
  // Everything held on the client's side or on its way: queued, pending and unacknowledged.
  qint64 outstandingBytes() const { return queued_ + pending_.size() + unacknowledgedBytes(); }
  bool hasQueuedFrames() const { return !frames_.empty(); }

 private:
  qsizetype frameBytes_;
  qint64 windowBytes_;
  std::deque<QByteArray> frames_;
  QByteArray pending_;
  qint64 queued_ = 0;
  qint64 sent_ = 0;
  qint64 acked_ = 0;
};

}  // namespace orvane
