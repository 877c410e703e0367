#pragma once

#include <QByteArray>
#include <optional>

namespace orvane {

// Collects audio chunks of any size and hands them out as frames of a fixed size.
class PcmFramer {
 public:
  explicit PcmFramer(qsizetype frameBytes) : frameBytes_(frameBytes) {}

  void append(const QByteArray& bytes) { pending_.append(bytes); }
  // The next whole frame, or none while fewer bytes are pending.
  std::optional<QByteArray> takeFrame() {
    if (pending_.size() < frameBytes_)
      return std::nullopt;
    QByteArray frame = pending_.first(frameBytes_);
    pending_.remove(0, frameBytes_);
    return frame;
  }
  // Whatever is left (less than a frame), emptying the framer.
  QByteArray takeRest() { return std::exchange(pending_, QByteArray()); }
  qsizetype pendingBytes() const { return pending_.size(); }

 private:
  qsizetype frameBytes_;
  QByteArray pending_;
};

}  // namespace orvane
