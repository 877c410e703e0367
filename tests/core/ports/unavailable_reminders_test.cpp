/*
 * Checks a reminders port that has nothing behind it: questions get a plain negative or empty
 * answer, while attempts to act fail with a message.
 */
#include "core/src/ports/unavailable_reminders.h"

#include <gtest/gtest.h>

#include "core/src/util/unsupported_operation_exception.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

// Turns a failure into text so it can be compared in one line. A task that completes gives a
// marker that matches no expected message, and exceptions of another type pass through and fail
// the test.
template <typename T>
QString failureOf(QCoro::Task<T> task) {
  try {
    test::runTask(std::move(task));
  } catch (const UnsupportedOperationException& e) {
    return e.message();
  }
  return QStringLiteral("<no failure>");
}

TEST(UnavailableReminders, AnswersUnsupportedAndEmptyAndRefusesToActOnReminders) {
  UnavailableReminders reminders;
  EXPECT_EQ(test::runTask(reminders.authorizationStatus()),
            NotificationPermissionStatus::unsupported);
  EXPECT_FALSE(test::runTask(reminders.requestAuthorization()));
  EXPECT_EQ(test::runTask(reminders.snapshot()), ReminderSnapshot{});

  // Opening the settings has its own message, about notifications rather than reminders.
  EXPECT_EQ(failureOf(reminders.openSettings()), "System notifications unavailable");
  EXPECT_EQ(failureOf(reminders.schedule(Instant{}, "r1", "Call Ana")),
            "System reminders unavailable");
  EXPECT_EQ(failureOf(reminders.cancel("r1")), "System reminders unavailable");
}

}  // namespace
}  // namespace orvane
