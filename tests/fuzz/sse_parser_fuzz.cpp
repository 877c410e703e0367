// Feeds arbitrary bytes to SseParser: the first byte picks a chunk size for the rest. Parsing
// in chunks must give exactly the events of parsing at once (or fail alike, only with the
// stream-encoding error or the bound on a line's length), and every event has a name and data.
#include <QByteArrayView>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/sse_parser.h"

namespace {

std::optional<QList<orvane::ServerSentEvent>> parse(QByteArrayView bytes, qsizetype chunkSize) {
  orvane::SseParser parser;
  QList<orvane::ServerSentEvent> events;
  try {
    for (qsizetype at = 0; at < bytes.size(); at += chunkSize)
      events += parser.addBytes(bytes.sliced(at, std::min(chunkSize, bytes.size() - at)));
    if (auto last = parser.finish())
      events.append(*last);
  } catch (const orvane::ApiLocalizedException& error) {
    if (error.errorMessage().key != QStringLiteral("errorStreamEncoding"))
      std::abort();
    return std::nullopt;
  } catch (const orvane::ApiException& error) {
    // A line or an event beyond the parser's bound.
    if (error.kind() != orvane::ApiErrorKind::decoding)
      std::abort();
    return std::nullopt;
  }
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const qsizetype chunkSize = 1 + data[0] % 17;
  const QByteArrayView bytes(data + 1, qsizetype(size - 1));
  const auto whole = parse(bytes, qMax<qsizetype>(1, bytes.size()));
  const auto chunked = parse(bytes, chunkSize);
  if (whole != chunked)
    std::abort();
  if (whole) {
    for (const auto& event : *whole) {
      if (event.event.isEmpty() || event.data.isEmpty())
        std::abort();
    }
  }
  return 0;
}
