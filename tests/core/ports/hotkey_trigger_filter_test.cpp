/*
 * Feeds timed triggers to a filter one after another and checks which are let through. The filter
 * remembers the last delivered trigger per intent, so the outcome of a step depends on the steps
 * before it in the same case. A reset clears that memory, and a dropped trigger leaves a log
 * record.
 */
#include "core/src/ports/hotkey_trigger_filter.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/support/captured_log.h"

namespace orvane {
namespace {

using I = ShortcutIntent;

TEST(HotkeyTriggerFilter, DropsRepeatsWithin150msOfTheLastDeliveredTriggerOfAnIntent) {
  struct Step {
    HotkeyTrigger trigger;  // or a reset when the timestamp is INT64_MIN
    bool delivered;
  };
  // Marks a step that resets the filter instead of sending a trigger; the delivered flag of such a
  // step is not checked.
  constexpr qint64 kReset = std::numeric_limits<qint64>::min();
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // In the first case 1160 passes because it is 160 ms after 1000; the dropped trigger at 1100
  // doesn't move the window. Then 1309 is 149 ms after 1160 and is dropped, while 1310 is exactly
  // 150 ms after it and passes. In the third case 120 passes although 100 was delivered, because
  // the trigger at 0 has since become the last one.
  const Case cases[] = {
      {"the window counts from the last delivered trigger",
       {{{I::voiceInput, 1000}, true},
        {{I::voiceInput, 1100}, false},
        {{I::voiceInput, 1160}, true},
        {{I::voiceInput, 1309}, false},
        {{I::voiceInput, 1310}, true}}},
      {"intents are independent",
       {{{I::voiceInput, 1000}, true},
        {{I::meeting, 1010}, true},
        {{I::quickCapture, 1020}, true},
        {{I::meeting, 1100}, false}}},
      {"timestamps of 0 or less are never dropped and never cause a drop",
       {{{I::voiceInput, 0}, true},
        {{I::voiceInput, 0}, true},
        {{I::voiceInput, -5}, true},
        {{I::voiceInput, 100}, true},
        {{I::voiceInput, 0}, true},
        {{I::voiceInput, 120}, true}}},
      {"a trigger older than the last delivered one is delivered",
       {{{I::meeting, 5000}, true}, {{I::meeting, 4990}, true}, {{I::meeting, 5100}, false}}},
      {"the same timestamp twice is a repeat",
       {{{I::quickCapture, 7000}, true}, {{I::quickCapture, 7000}, false}}},
      {"a reset forgets the last triggers",
       {{{I::voiceInput, 1000}, true},
        {{I::voiceInput, kReset}, true},
        {{I::voiceInput, 1001}, true}}},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HotkeyTriggerFilter filter;
    for (const auto& step : c.steps) {
      if (step.trigger.timestamp == kReset) {
        filter.reset();
        continue;
      }
      EXPECT_EQ(filter.accept(step.trigger), step.delivered) << step.trigger.timestamp;
    }
  }
}

TEST(HotkeyTriggerFilter, LogsDroppedTriggersAtFine) {
  // The capture is opened at fine because a drop is logged at that level.
  test::CapturedLog log(LogLevel::fine);
  HotkeyTriggerFilter filter(Logger("orvane.platform.hotkeys"));
  filter.accept({I::meeting, 1000});
  filter.accept({I::meeting, 1100});
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].level, LogLevel::fine);
  EXPECT_EQ(log.records[0].message, "dropped repeated meeting trigger at 1100ms");
}

}  // namespace
}  // namespace orvane
