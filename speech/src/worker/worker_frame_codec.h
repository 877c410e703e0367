#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

#include "speech/src/worker/worker_value.h"

namespace orvane {

// Framing of the messages on the worker's pipes: each message is a list of plain values,
// sent as a 4-byte little-endian payload length followed by the encoded list. Values are a
// tag byte and their bytes: null, false, true, a 64-bit integer, a UTF-8 text or a byte array
// (both with a 4-byte length), or a list (a 4-byte count and its items).

// The largest payload either side accepts; a bigger length means the stream is broken.
inline constexpr qsizetype kMaxWorkerFrameBytes = 64 * 1024 * 1024;

QByteArray encodeWorkerFrame(const WorkerList& message);

// Cuts a byte stream into messages. Bytes may arrive in pieces of any size.
class WorkerFrameReader {
 public:
  void append(QByteArrayView bytes) { buffer_.append(bytes); }
  // The next whole message, or none while its bytes are incomplete. Throws
  // WorkerProtocolError on a malformed frame; the stream cannot be read further after that.
  std::optional<WorkerList> next();
  qsizetype bufferedBytes() const { return buffer_.size(); }

 private:
  QByteArray buffer_;
};

}  // namespace orvane
