/*
 * Checks which key presses and releases make up a paste, and which paste chord a window gets. The
 * edge table feeds held keys and a chord to pasteKeyEdges and compares the whole sequence, so
 * order matters as much as content. The second part goes from a window's class and instance to a
 * chord, and from the chord to whether it reads the primary selection.
 */
#include "platform/src/os/x11/paste_chord.h"

#include <gtest/gtest.h>

#include "core/src/util/terminal_window_classes.h"

namespace orvane::platform {
namespace {

// In the order control, shift, V, Insert, as the expected edges below show.
constexpr PasteKeycodes kKeys{37, 50, 55, 118};

struct ChordCase {
  const char* name;
  std::vector<std::uint32_t> held;
  PasteChord chord;
  std::vector<KeyEdge> expected;
};

class PasteChordCases : public ::testing::TestWithParam<ChordCase> {};

TEST_P(PasteChordCases, Edges) {
  EXPECT_EQ(pasteKeyEdges(GetParam().held, kKeys, GetParam().chord), GetParam().expected);
}

// Modifiers go down before the key and come up after it in reverse order. In the last row the held
// keys 50 and 133 are released first, though 133 belongs to no chord, and neither is pressed again
// afterwards.
INSTANTIATE_TEST_SUITE_P(
    Chords, PasteChordCases,
    ::testing::Values(
        ChordCase{"control_v",
                  {},
                  PasteChord::controlV,
                  {{37, true}, {55, true}, {55, false}, {37, false}}},
        ChordCase{"control_shift_v",
                  {},
                  PasteChord::controlShiftV,
                  {{37, true}, {50, true}, {55, true}, {55, false}, {50, false}, {37, false}}},
        ChordCase{"shift_insert",
                  {},
                  PasteChord::shiftInsert,
                  {{50, true}, {118, true}, {118, false}, {50, false}}},
        ChordCase{"held_keys_released_first",
                  {50, 133},
                  PasteChord::controlV,
                  {{50, false}, {133, false}, {37, true}, {55, true}, {55, false}, {37, false}}}),
    [](const ::testing::TestParamInfo<ChordCase>& info) { return std::string(info.param.name); });

TEST(PasteChordFor, TakesTheTerminalTablesChordByClassOrInstance) {
  EXPECT_EQ(pasteChordFor(QStringLiteral("XTerm"), QStringLiteral("xterm")),
            PasteChord::shiftInsert);
  // The class is unknown here, so the match comes from the instance alone.
  EXPECT_EQ(pasteChordFor(QStringLiteral("Whatever"), QStringLiteral("urxvt")),
            PasteChord::shiftInsert);
  EXPECT_EQ(pasteChordFor(QStringLiteral("kitty"), QStringLiteral("kitty")),
            PasteChord::controlShiftV);
  EXPECT_EQ(pasteChordFor(QStringLiteral("Gedit"), QStringLiteral("gedit")), PasteChord::controlV);
  // Empty names, like unknown ones, fall back to control+V.
  EXPECT_EQ(pasteChordFor(QString(), QString()), PasteChord::controlV);
  EXPECT_TRUE(readsPrimarySelection(PasteChord::shiftInsert));
  EXPECT_FALSE(readsPrimarySelection(PasteChord::controlShiftV));
}

}  // namespace
}  // namespace orvane::platform
