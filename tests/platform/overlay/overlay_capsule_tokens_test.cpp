/*
 * Checks how an untyped payload becomes capsule tokens: which payloads parse to a value and which
 * to nothing, and what the parsed numbers look like afterwards. Each parsing test starts from the
 * same fixture payload, changes at most a few keys in its own copy, and hands it to the parser
 * with a flag choosing the dark or light colours. Metrics, corner and motion come out the same for
 * both appearances, while the palette differs. The last test leaves the parser aside and checks
 * the timing curves and the weight mapping directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/src/overlay/overlay_capsule_tokens.h"
#include "platform/src/overlay/overlay_font_weight.h"
#include "tests/platform/overlay/overlay_test_values.h"

namespace orvane::platform {
namespace {

using namespace overlay_test;

// Wraps the map in a local value because the parser takes a pointer. That local is gone once this
// returns, so callers use the tokens after the value they were read from has been destroyed.
std::optional<OverlayCapsuleTokens> parsed(const EncodableMap& payload, bool dark) {
  const EncodableValue value(payload);
  return OverlayCapsuleTokens::parse(&value, dark);
}

// Goes through fromRgba because the QColor constructor taking a QRgb ignores the alpha byte, and
// the translucent borders, such as 0x1AE2E5E9, depend on it.
QColor argb(quint32 value) {
  return QColor::fromRgba(value);
}

TEST(OverlayCapsuleTokens, TheApplicationsPayloadForBothAppearances) {
  const std::optional<OverlayCapsuleTokens> dark = parsed(tokenPayload(), true);
  const std::optional<OverlayCapsuleTokens> light = parsed(tokenPayload(), false);
  // Asserts rather than expects, since the code below dereferences both optionals.
  ASSERT_TRUE(dark);
  ASSERT_TRUE(light);

  // The groups are filled by position, so reordering the members of these structs changes what the
  // numbers mean here without a compile error.
  OverlayCapsuleMetrics metrics;
  metrics.sizing = {58, 96, 148, 308, 268, 468, 12, 2.5, 5, 26};
  metrics.spacing = {8, 12, 16};
  metrics.layout = {16, 88, 140, 1, 1, 0.5, 34, 96, 12};
  metrics.typography = {13, 600, 11, 400};
  for (const OverlayCapsuleTokens* tokens : {&*dark, &*light}) {
    EXPECT_EQ(tokens->metrics, metrics);
    EXPECT_EQ(tokens->corner, (OverlayCapsuleTokens::Corner{15, 100}));
    // Animations hold seconds: 0.34 here is 340 ms. The four numbers are the two control points of
    // a cubic curve as x1, y1, x2, y2.
    EXPECT_EQ(tokens->motion.overlayTransition, (OverlayAnimation{0.34, {0.16, 1.0, 0.3, 1.0}}));
    EXPECT_EQ(tokens->motion.levelFollow, (OverlayAnimation{0.18, {0, 0, 0.58, 1}}));
    // The expected 492 by 172 is 24 more in each direction than the sizing values 468 and 148.
    EXPECT_EQ(tokens->maximumPanelSize(), QSizeF(492, 172));
  }
  EXPECT_EQ(dark->palette,
            (OverlayCapsuleTokens::Palette{argb(0xFF5F7CA4), argb(0xFF222428), argb(0x1AE2E5E9),
                                           argb(0xFFFB575D), argb(0xFF43B966), argb(0xFFF2F3F5),
                                           argb(0xFFAFB1B5), argb(0xFF84868A), argb(0xFFE58212)}));
  EXPECT_EQ(light->palette,
            (OverlayCapsuleTokens::Palette{argb(0xFF516D94), argb(0xFFFFFFFF), argb(0x122C2E31),
                                           argb(0xFFCC2538), argb(0xFF05893E), argb(0xFF222428),
                                           argb(0xFF56585B), argb(0xFF7E8084), argb(0xFFBB6802)}));
  EXPECT_EQ(light->palette.panelBorder.alpha(), 0x12);

  const QFont title = dark->overlayTitleFont();
  EXPECT_EQ(title.pixelSize(), 13);
  EXPECT_EQ(title.weight(), QFont::DemiBold);
}

// One change to the fixture payload, and whether it still parses.
struct PayloadCase {
  const char* name;
  // Changes a copy of the fixture in place.
  std::function<void(EncodableMap&)> edit;
  bool accepted;
  // Which appearance is asked for. It comes last and has a default so that rows indifferent to it
  // can leave it out.
  bool dark = false;
};

TEST(OverlayCapsuleTokens, MalformedPayloads) {
  // The returned closure outlives this call, so it captures the value by copy. The key is kept as
  // a bare pointer, which holds up because string literals are passed.
  const auto set = [](const char* key, EncodableValue value) {
    return [key, value](EncodableMap& payload) { payload.insert(key, value); };
  };
  const auto font = [](EncodableValue size, EncodableValue weight) {
    return EncodableValue(EncodableMap{{"size", size}, {"weight", weight}});
  };
  const auto motion = [](EncodableValue curve, EncodableValue duration) {
    return EncodableValue(EncodableMap{{"curve", curve}, {"durationMS", duration}});
  };
  // A bar count loses its fraction before use and may be zero or negative, but 1024 is the highest
  // accepted and 1025 fails, as do values far outside the integer range. A weight must be a whole
  // hundred, so 450 fails while 700.0 passes as 700; 0 and 1000 are out of range. A duration must
  // be finite and above zero. A colour needs both its light and dark halves, even though one parse
  // uses just one of them.
  const PayloadCase cases[] = {
      {"the fixture", [](EncodableMap&) {}, true},
      {"extra keys", set("Corner.extra", "anything"), true},
      {"36 of the 37 keys", [](EncodableMap& p) { p.remove("Palette.warning"); }, false},
      {"a number as text", set("Spacing.m", "12"), false},
      {"a number as bool", set("Spacing.m", true), false},
      {"a number null", set("Spacing.m", EncodableValue()), false},
      {"a number not finite", set("Corner.hero", kNaN), false},
      {"a number infinite", set("Sizing.capsuleWidth", kInfinity), false},
      {"negative sizes are kept", set("Sizing.capsuleWidth", -4.0), true},
      {"bar count 12.9", set("Sizing.waveformBarCount", 12.9), true},
      {"bar count 0", set("Sizing.waveformBarCount", 0), true},
      {"bar count -7", set("Sizing.waveformBarCount", -7), true},
      {"bar count 1024", set("Sizing.waveformBarCount", 1024), true},
      {"bar count 1025", set("Sizing.waveformBarCount", 1025), false},
      {"bar count 1e300", set("Sizing.waveformBarCount", 1e300), false},
      {"bar count -1e300", set("Sizing.waveformBarCount", -1e300), false},
      {"bar count NaN", set("Sizing.waveformBarCount", kNaN), false},
      {"weight 450", set("Typography.overlayTitle", font(13.0, 450)), false},
      {"weight 1000", set("Typography.overlayTitle", font(13.0, 1000)), false},
      {"weight 0", set("Typography.overlayTitle", font(13.0, 0)), false},
      {"weight 700.0", set("Typography.overlayTitle", font(13.0, 700.0)), true},
      {"weight 1e300", set("Typography.overlayTitle", font(13.0, 1e300)), false},
      {"font size as text", set("Typography.overlaySubtitle", font("11", 400)), false},
      {"font not a map", set("Typography.overlaySubtitle", 11.0), false},
      {"duration 0", set("Motion.levelFollow", motion("easeOut", 0)), false},
      {"duration negative", set("Motion.levelFollow", motion("easeOut", -5)), false},
      {"duration infinite", set("Motion.levelFollow", motion("easeOut", kInfinity)), false},
      {"duration NaN", set("Motion.levelFollow", motion("easeOut", kNaN)), false},
      {"curve of three numbers",
       set("Motion.levelFollow", motion(EncodableList{0.1, 0.2, 0.3}, 180)), false},
      {"curve of five numbers",
       set("Motion.levelFollow", motion(EncodableList{0.1, 0.2, 0.3, 0.4, 0.5}, 180)), false},
      {"curve with a text point",
       set("Motion.levelFollow", motion(EncodableList{0.1, "0.2", 0.3, 0.4}, 180)), false},
      {"curve with a NaN point",
       set("Motion.levelFollow", motion(EncodableList{0.1, kNaN, 0.3, 0.4}, 180)), false},
      {"unknown curve name", set("Motion.levelFollow", motion("spring", 180)), false},
      {"curve missing",
       set("Motion.levelFollow", EncodableValue(EncodableMap{{"durationMS", 180}})), false},
      {"each named curve: linear", set("Motion.levelFollow", motion("linear", 180)), true},
      {"each named curve: easeIn", set("Motion.levelFollow", motion("easeIn", 180)), true},
      {"each named curve: easeInOut", set("Motion.levelFollow", motion("easeInOut", 180)), true},
      {"colour without dark, light asked",
       set("Palette.text", EncodableValue(EncodableMap{{"light", 0xFF000000LL}})), false},
      {"colour without light, dark asked",
       set("Palette.text", EncodableValue(EncodableMap{{"dark", 0xFF000000LL}})), false, true},
      {"colour as text",
       set("Palette.text", EncodableValue(EncodableMap{{"light", "red"}, {"dark", 1}})), false},
      {"colour beyond 64 bits",
       set("Palette.text", EncodableValue(EncodableMap{{"light", 1e30}, {"dark", 1}})), false},
  };
  for (const PayloadCase& c : cases) {
    // Adds the row's name to a failure message, as the expectation itself would show just two
    // booleans.
    SCOPED_TRACE(c.name);
    // A fresh copy for each row, so that one edit can't leak into the next.
    EncodableMap payload = tokenPayload();
    c.edit(payload);
    EXPECT_EQ(parsed(payload, c.dark).has_value(), c.accepted);
  }

  const EncodableValue notAMap(EncodableList{});
  EXPECT_FALSE(OverlayCapsuleTokens::parse(&notAMap, true));
  EXPECT_FALSE(OverlayCapsuleTokens::parse(nullptr, true));
}

// Covers input that parses although it isn't in its exact final form, and checks what it turns
// into.
TEST(OverlayCapsuleTokens, ValuesReadLeniently) {
  EncodableMap payload = tokenPayload();
  payload.insert("Sizing.waveformBarCount", 12.9);
  // Alpha 0x80, red 0xFF; bits above the 32 are ignored.
  payload.insert("Palette.accent", EncodableMap{{"light", 0x1'80FF0000LL}, {"dark", 0x80FF0000LL}});
  for (const bool dark : {true, false}) {
    const std::optional<OverlayCapsuleTokens> tokens = parsed(payload, dark);
    ASSERT_TRUE(tokens);
    // 12.9 is truncated; rounding would give 13.
    EXPECT_EQ(tokens->metrics.sizing.waveformBarCount, 12);
    // QColor takes alpha last, so 0x80FF0000 reads as red 255 and alpha 128.
    EXPECT_EQ(tokens->palette.accent, QColor(255, 0, 0, 128));
  }
}

TEST(OverlayCapsuleTokens, CurvesAndWeights) {
  // The control points shape the curve: the transition's is far ahead at a quarter.
  const OverlayAnimation transition{0.34, {0.16, 1.0, 0.3, 1.0}};
  EXPECT_GT(transition.easingCurve().valueForProgress(0.25), 0.7);
  EXPECT_EQ(transition.durationMs(), 340);
  // With control points at (0, 0) and (1, 1) the curve is the straight diagonal, so output equals
  // progress.
  const OverlayAnimation linear{0.2, {0, 0, 1, 1}};
  EXPECT_DOUBLE_EQ(linear.easingCurve().valueForProgress(0.25), 0.25);
  const OverlayAnimation easeOut{0.18, {0, 0, 0.58, 1}};
  EXPECT_GT(easeOut.easingCurve().valueForProgress(0.5), 0.5);

  // The mapping goes to the nearest hundred with halves going up: 149 gives 100, 150 gives 200,
  // and 850 gives 900. It accepts in-between weights such as 450, which the payload parser
  // refuses.
  const std::pair<qint64, QFont::Weight> weights[] = {
      {100, QFont::Thin},      {149, QFont::Thin},     {150, QFont::ExtraLight},
      {300, QFont::Light},     {400, QFont::Normal},   {449, QFont::Normal},
      {450, QFont::Medium},    {600, QFont::DemiBold}, {700, QFont::Bold},
      {800, QFont::ExtraBold}, {850, QFont::Black},    {900, QFont::Black}};
  for (const auto& [weight, expected] : weights)
    EXPECT_EQ(overlayFontWeight(weight), expected) << weight;
}

}  // namespace
}  // namespace orvane::platform
