// Feeds arbitrary bytes, as the reminder scheduler's file, to its reader: reading never fails
// and keeps only entries with an upper-case UUID; what it reads is written without failure and
// read back equal.
#include <QUuid>
#include <exception>

#include "platform/src/os/freedesktop/reminder_file.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ReminderFile file(orvane::fuzz::inputFile(orvane::fuzz::bytesOf(data, size)));
  const QList<StoredReminder> reminders = file.read();
  for (const StoredReminder& reminder : reminders)
    FUZZ_REQUIRE(!QUuid::fromString(reminder.id).isNull() && reminder.id == reminder.id.toUpper());
  file.write(reminders);
  FUZZ_REQUIRE(file.read() == reminders);
  return 0;
}
