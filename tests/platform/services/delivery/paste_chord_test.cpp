#include "platform/src/services/delivery/paste_chord.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

constexpr PasteKeycodes kKeys{37, 50, 55};

struct ChordCase {
  const char* name;
  std::vector<std::uint32_t> held;
  bool terminal;
  std::vector<KeyEdge> expected;
};

class PasteChordCases : public ::testing::TestWithParam<ChordCase> {};

TEST_P(PasteChordCases, Edges) {
  EXPECT_EQ(pasteKeyEdges(GetParam().held, kKeys, GetParam().terminal), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Chords, PasteChordCases,
    ::testing::Values(
        ChordCase{"control_v", {}, false, {{37, true}, {55, true}, {55, false}, {37, false}}},
        ChordCase{"terminal",
                  {},
                  true,
                  {{37, true}, {50, true}, {55, true}, {55, false}, {50, false}, {37, false}}},
        ChordCase{"held_keys_released_first",
                  {50, 133},
                  false,
                  {{50, false}, {133, false}, {37, true}, {55, true}, {55, false}, {37, false}}}),
    [](const ::testing::TestParamInfo<ChordCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::platform
