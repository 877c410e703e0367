// Feeds arbitrary bytes, as the text frames of the cloud voice stream (cut at each 0xFF byte,
// which UTF-8 never holds), to the reader of the service's messages: every frame gives a message
// or the reason it is none, an error the run accepts has a status and a plain code, and the
// partial texts go through the tracker that relates each to the one before.
#include <QList>
#include <variant>

#include "core/src/voice/asr_monotonic_tracker.h"
#include "core/src/voice/voice_pcm_protocol.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ASRMonotonicTracker tracker;
  for (const QByteArray& frame : fuzz::bytesOf(data, size).split('\xff')) {
    const QString text = QString::fromUtf8(frame);
    const voice_pcm::ParsedServerMessage parsed = voice_pcm::parseServerMessage(text);
    if (!parsed.message) {
      FUZZ_REQUIRE(parsed.failureReason == QLatin1String("invalid_server_frame") ||
                   parsed.failureReason == QLatin1String("invalid_server_message"));
      continue;
    }
    FUZZ_REQUIRE(parsed.failureReason.isEmpty());
    if (const auto* error = std::get_if<voice_pcm::Error>(&*parsed.message)) {
      if (voice_pcm::isValidServerError(*error)) {
        FUZZ_REQUIRE(*error->status >= 400 && *error->status <= 599);
        FUZZ_REQUIRE(!error->code->isEmpty() && error->code->size() <= 80);
      }
    } else if (const auto* partial = std::get_if<voice_pcm::Partial>(&*parsed.message)) {
      if (partial->text) {
        const ASRMonotonicUpdate update = tracker.ingest(*partial->text);
        FUZZ_REQUIRE(update.appendedGraphemes >= 0);
        if (update.status == ASRMonotonicStatus::unchanged)
          FUZZ_REQUIRE(update.appendedGraphemes == 0);
      }
    }
  }
  return 0;
}
