// Feeds arbitrary bytes, as the byte stream between the application and the on-device
// recognition worker, to the frame reader: the first byte picks a piece size for the rest.
// Reading in pieces gives the messages (and the failure) of reading at once; every message read
// is written again and read back equal; what stays buffered is never more than was fed; and the
// failure names of replies read back to a known kind. Each message is also handed, as a request,
// to the worker's own handling (without a speech library): it answers with a well-formed reply to
// the request's id, or refuses a request without one.
#include <optional>
#include <vector>

#include "speech/src/worker/worker_frame_codec.h"
#include "speech/src/worker/worker_protocol_error.h"
#include "speech/src/worker/zeph_worker.h"
#include "speech/src/worker/zeph_worker_protocol.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane;

namespace {

struct Reading {
  std::vector<WorkerList> messages;
  bool failed = false;
  bool operator==(const Reading&) const = default;
};

Reading read(QByteArrayView bytes, qsizetype pieceSize) {
  Reading reading;
  WorkerFrameReader reader;
  try {
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
      reader.append(bytes.sliced(at, std::min(pieceSize, bytes.size() - at)));
      FUZZ_REQUIRE(reader.bufferedBytes() <= bytes.size());
      while (std::optional<WorkerList> message = reader.next())
        reading.messages.push_back(std::move(*message));
    }
  } catch (const WorkerProtocolError&) {
    reading.failed = true;
  }
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const qsizetype pieceSize = 1 + data[0] % 29;
  const QByteArrayView bytes(data + 1, qsizetype(size - 1));
  const Reading whole = read(bytes, std::max<qsizetype>(1, bytes.size()));
  const Reading pieces = read(bytes, pieceSize);
  FUZZ_REQUIRE(whole == pieces);
  ZephWorker worker(nullptr, QStringLiteral("no speech library in the fuzz run"), std::nullopt);
  for (const WorkerList& message : whole.messages) {
    WorkerFrameReader again;
    again.append(encodeWorkerFrame(message));
    const std::optional<WorkerList> reread = again.next();
    FUZZ_REQUIRE(reread && *reread == message && again.bufferedBytes() == 0);
    // A failure reply: [id, false, message, failure name, missing file].
    if (message.size() == 5 && message[1] == WorkerValue(false)) {
      const SpeechRecognitionFailure kind = speechRecognitionFailureFromName(message[3]);
      FUZZ_REQUIRE(speechRecognitionFailureFromName(
                       WorkerValue(speechRecognitionFailureName(kind))) == kind);
    }
    if (worker.isShutDown())
      continue;
    try {
      const WorkerList reply = worker.handle(message);
      FUZZ_REQUIRE(reply.size() >= 3 && reply[0] == message[0] && reply[1].isBool());
      FUZZ_REQUIRE(reply[1].toBool() ? reply.size() == 3 : reply.size() == 5);
    } catch (const WorkerProtocolError&) {
      FUZZ_REQUIRE(message.empty() || !message[0].isInt());
    }
  }
  return 0;
}
