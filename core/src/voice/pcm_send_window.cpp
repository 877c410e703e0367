/*
 * Cuts incoming audio into fixed-size frames and releases them in order while the unacknowledged
 * bytes fit the window.
 */
#include "core/src/voice/pcm_send_window.h"

namespace orvane {

void PcmSendWindow::append(const QByteArray& chunk) {
  pending_.append(chunk);
  qsizetype offset = 0;
  // With 4-byte frames, 3 pending bytes and a 6-byte chunk make two frames and leave 1 byte
  // pending.
  while (pending_.size() - offset >= frameBytes_) {
    frames_.push_back(pending_.sliced(offset, frameBytes_));
    queued_ += frameBytes_;
    offset += frameBytes_;
  }
  if (offset > 0)
    pending_.remove(0, offset);
}

void PcmSendWindow::flushTail() {
  if (pending_.isEmpty())
    return;
  queued_ += pending_.size();
  frames_.push_back(std::exchange(pending_, QByteArray()));
}

std::optional<QByteArray> PcmSendWindow::takeSendable() {
  // Filling the window exactly is allowed: 900 sent, 500 acknowledged and a 100-byte frame pass a
  // window of 500.
  if (frames_.empty() || sent_ + frames_.front().size() - acked_ > windowBytes_)
    return std::nullopt;
  QByteArray frame = std::move(frames_.front());
  frames_.pop_front();
  queued_ -= frame.size();
  sent_ += frame.size();
  return frame;
}

void PcmSendWindow::clear() {
  // The sent and acknowledged totals stay, so bytes already on their way still count as
  // unacknowledged.
  frames_.clear();
  pending_.clear();
  queued_ = 0;
}

}  // namespace orvane
