/*
 * Drives an overlay view model through scripted changes and checks the waveform geometry that
 * turns levels into bar heights. The history cases start from the hidden state, replay their steps
 * in order and look only at what is left after the last one. Separate tests count the signals sent
 * for a change and compare bar heights with worked numbers. The tokens come from the shared
 * payload with the bar count replaced.
 */
#include <gtest/gtest.h>

#include "platform/src/overlay/overlay_view_model.h"
#include "platform/src/overlay/waveform_geometry.h"
#include "tests/platform/overlay/overlay_test_values.h"

namespace orvane::platform {
namespace {

using namespace overlay_test;
using Mode = OverlayMode;
using Levels = std::vector<float>;

// The parse result is dereferenced at once, so the payload must parse with each count used here, 0
// and -3 included.
OverlayCapsuleTokens tokensWithBars(qint64 bars) {
  EncodableMap payload = tokenPayload();
  payload.insert("Sizing.waveformBarCount", bars);
  const EncodableValue value(payload);
  return *OverlayCapsuleTokens::parse(&value, true);
}

OverlayVisualState stateIn(Mode mode) {
  OverlayVisualState state;
  state.mode = mode;
  return state;
}

// The history over a script of steps: a mode change ("=mode"), a level report (a number) or new
// tokens ("bars=n"); the levels after the last step.
struct HistoryCase {
  const char* name;
  qint64 bars;
  std::vector<std::string> steps;
  // Oldest level first: a new one enters at the end, so with four bars 0.1, 0.2 and 0.3 give {0,
  // 0.1, 0.2, 0.3}, and with two bars the 0.1 is pushed out.
  Levels levels;
  float inputLevel;
};

TEST(OverlayViewModel, LevelHistory) {
  const HistoryCase cases[] = {
      {"slides while listening",
       4,
       {"=listening", "0.1", "0.2", "0.3"},
       {0, 0.1F, 0.2F, 0.3F},
       0.3F},
      {"the oldest level leaves", 2, {"=listening", "0.1", "0.2", "0.3"}, {0.2F, 0.3F}, 0.3F},
      {"clamped on the way in", 3, {"=listening", "1.7", "-0.5", "nan"}, {1, 0, 0}, 0},
      {"hidden at first: only the level moves", 3, {"0.5"}, {0, 0, 0}, 0.5F},
      {"stands still while paused", 3, {"=listening", "0.4", "=paused", "0.9"}, {0, 0, 0.4F}, 0.9F},
      {"listening to paused keeps the history",
       3,
       {"=listening", "0.4", "=paused", "=listening"},
       {0, 0, 0.4F},
       0.4F},
      {"leaving the recording modes zeroes it",
       3,
       {"=listening", "0.4", "=processing"},
       {0, 0, 0},
       0.4F},
      {"paused to draft zeroes it", 3, {"=listening", "0.4", "=paused", "=draft"}, {0, 0, 0}, 0.4F},
      {"equal bar count keeps the history", 3, {"=listening", "0.4", "bars=3"}, {0, 0, 0.4F}, 0.4F},
      {"another bar count refits with zeros",
       3,
       {"=listening", "0.4", "bars=5"},
       {0, 0, 0, 0, 0},
       0.4F},
      {"no bars: no history", 0, {"=listening", "0.4"}, {}, 0.4F},
      {"negative bars: no history", -3, {"=listening", "0.4"}, {}, 0.4F},
  };
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    OverlayViewModel model(tokensWithBars(c.bars), {{"uiDone", "Finish"}},
                           OverlayVisualState::hidden());
    for (const std::string& step : c.steps) {
      const QString text = QString::fromStdString(step);
      // A mode step must hold a valid wire name, because the optional is dereferenced directly. A
      // step of no known form reaches toFloat, which gives 0 for text that is not a number.
      if (text.startsWith(u'='))
        model.apply(stateIn(*fromWireName<Mode>(text.mid(1))));
      else if (text.startsWith(u"bars="))
        model.apply(tokensWithBars(text.mid(5).toLongLong()));
      else
        model.setInputLevel(text == u"nan" ? static_cast<float>(kNaN) : text.toFloat());
    }
    EXPECT_EQ(model.levels(), c.levels);
    EXPECT_FLOAT_EQ(model.inputLevel(), c.inputLevel);
  }
}

TEST(OverlayViewModel, ChangesAreAnnounced) {
  OverlayViewModel model(tokensWithBars(3), {}, OverlayVisualState::hidden());
  int state = 0;
  int levels = 0;
  int strings = 0;
  QObject::connect(&model, &OverlayViewModel::stateChanged, [&state] { ++state; });
  QObject::connect(&model, &OverlayViewModel::levelsChanged, [&levels] { ++levels; });
  QObject::connect(&model, &OverlayViewModel::stringsChanged, [&strings] { ++strings; });
  model.apply(stateIn(Mode::listening));
  model.setInputLevel(0.5F);
  model.setStrings({{"uiDone", "完成"}});
  // Three calls were made, so a count of 1 for each signal also shows that the other two calls did
  // not send it.
  EXPECT_EQ(state, 1);
  EXPECT_EQ(levels, 1);
  EXPECT_EQ(strings, 1);
  EXPECT_EQ(model.text("uiDone"), "完成");
  EXPECT_EQ(model.text("uiTextInserted"), "uiTextInserted");
}

TEST(WaveformGeometry, BarHeights) {
  const OverlayCapsuleMetrics::Sizing sizing = tokensWithBars(12).metrics.sizing;
  const Levels full(12, 1.0F);
  const Levels half(12, 0.5F);
  struct Case {
    const Levels* levels;
    std::size_t index;
    double height;
  };
  // The heights grow in a straight line from a floor of 3: the first bar gets 3 + 1.0 × 18.86 =
  // 21.86 at full level and 3 + 0.5 × 18.86 = 12.43 at half. The middle bars reach higher, and
  // index 12, past the last level, gives the floor.
  const Case cases[] = {
      {&full, 0, 21.86}, {&full, 11, 21.86}, {&full, 5, 25.62}, {&full, 6, 25.62},
      {&half, 0, 12.43}, {&half, 11, 12.43}, {&full, 12, 3.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(waveform_geometry::barHeight(sizing, *c.levels, c.index), c.height, 0.005)
        << c.index;

  // The smaller of the two counts wins: 12 bars for 20 levels, 2 for 2 levels.
  EXPECT_EQ(waveform_geometry::barCount(sizing, Levels(20, 0)), 12u);
  EXPECT_EQ(waveform_geometry::barCount(sizing, Levels(2, 0)), 2u);
  const Levels compact{0, 0.5F, 1, 3, -1, static_cast<float>(kNaN)};
  // Each height is 3 + 15 × level with the level clamped to 0..1, so 0.5 gives 10.5 and 3 gives
  // 18. NaN counts as 0, and the seventh entry asks for an index past the six levels.
  const double compactHeights[] = {3, 10.5, 18, 18, 3, 3, 3};
  for (std::size_t i = 0; i < std::size(compactHeights); ++i)
    EXPECT_DOUBLE_EQ(waveform_geometry::compactBarHeight(compact, i), compactHeights[i]) << i;
}

}  // namespace
}  // namespace orvane::platform
