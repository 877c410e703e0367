// Feeds arbitrary bytes to the reader of "entries.json" (memos, tasks and reminders). The first
// byte picks the local time zone that times without a zone are read in. What the reader answers
// must be written without failure and read back equal, in a canonical form.
#include <QTimeZone>
#include <exception>

#include "core/src/capture/entries_file.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const QTimeZone zone = data[0] % 2 == 0 ? QTimeZone::utc() : QTimeZone("America/St_Johns");
  // 2024-06-10T06:13:20Z
  const Instant now{std::chrono::seconds(1'718'000'000)};
  entries_file::Document document;
  try {
    document = entries_file::decode(fuzz::bytesOf(data + 1, size - 1), zone, now);
  } catch (const std::exception&) {
    return 0;  // the controller starts empty and keeps the file
  }
  FUZZ_REQUIRE(document.version == 1 || document.version == entries_file::kCurrentVersion);
  const QByteArray written = entries_file::encode(document.entries, document.pendingCancellations);
  const entries_file::Document again = entries_file::decode(written, zone, now);
  FUZZ_REQUIRE(again.entries == document.entries);
  FUZZ_REQUIRE(again.pendingCancellations == document.pendingCancellations);
  FUZZ_REQUIRE(entries_file::encode(again.entries, again.pendingCancellations) == written);
  return 0;
}
