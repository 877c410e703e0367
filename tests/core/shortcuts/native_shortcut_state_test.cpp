/*
 * Checks how a snapshot of native shortcut bindings answers for intents it holds and for intents
 * it lacks, and how words from the native side are read into enums.
 */
#include "core/src/shortcuts/native_shortcut_state.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(NativeShortcutState, AnIntentMissingFromTheMapsIsUnboundAndNotHealthy) {
  NativeShortcutState state;
  state.bindings[ShortcutIntent::voiceInput] =
      NativeShortcutBinding{QString("ref-1"), TriggerMode::hold, {}, "Alt+M (hold)"};
  state.health[ShortcutIntent::voiceInput] = true;
  state.health[ShortcutIntent::meeting] = false;

  EXPECT_EQ(state[ShortcutIntent::voiceInput].ref, QString("ref-1"));
  EXPECT_TRUE(state.isHealthy(ShortcutIntent::voiceInput));
  EXPECT_FALSE(state.isHealthy(ShortcutIntent::meeting));

  // Quick capture was put in neither map, so the lookup has to answer with a default binding: no
  // ref, toggle mode and the diagnostic "off".
  const auto missing = state[ShortcutIntent::quickCapture];
  EXPECT_EQ(missing, NativeShortcutBinding{});
  EXPECT_FALSE(missing.ref.has_value());
  EXPECT_EQ(missing.trigger, TriggerMode::toggle);
  EXPECT_EQ(missing.diagnostic, "off");
  EXPECT_FALSE(state.isHealthy(ShortcutIntent::quickCapture));
}

TEST(NativeShortcutState, HasAnyBindingOnlyWhenSomeBindingHasARef) {
  NativeShortcutState state;
  EXPECT_FALSE(state.hasAnyBinding());
  // An entry in the map is not enough to count as bound; this one has no ref, so the answer stays
  // false until line two of the setup adds one.
  state.bindings[ShortcutIntent::meeting] = NativeShortcutBinding{};
  EXPECT_FALSE(state.hasAnyBinding());
  state.bindings[ShortcutIntent::quickCapture].ref = QString("ref-2");
  EXPECT_TRUE(state.hasAnyBinding());
}

TEST(NativeShortcutHealthReason, AnUnknownOrAbsentWordReadsAsOk) {
  EXPECT_EQ(nativeShortcutHealthReasonFromWire(u"tapDropped"),
            NativeShortcutHealthReason::tapDropped);
  // The match is case-sensitive. Health reasons fall back to ok, while the general reader used for
  // errors reports an unknown word as no value.
  EXPECT_EQ(nativeShortcutHealthReasonFromWire(u"TapDropped"), NativeShortcutHealthReason::ok);
  EXPECT_EQ(nativeShortcutHealthReasonFromWire(u""), NativeShortcutHealthReason::ok);
  EXPECT_EQ(fromWireName<NativeShortcutError>(u"bogus"), std::nullopt);
}

}  // namespace
}  // namespace orvane
