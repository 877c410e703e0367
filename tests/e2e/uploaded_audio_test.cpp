// The judge of what a meeting's recording holds, on sounds made here: the tone alone (starting
// in the middle of a window), the speech sample alone, both mixed, and silence.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/e2e/uploaded_audio.h"
#include "tests/support/zeph_fixtures.h"

namespace orvane::test::e2e {
namespace {

constexpr int kRate = 16000;
// The tone begins here, in the middle of a 100 ms window, and lasts four seconds.
constexpr std::size_t kToneStart = 800;
constexpr std::size_t kLength = 4 * kRate;

std::vector<short> tone() {
  std::vector<short> samples(kLength, 0);
  for (std::size_t i = kToneStart; i < kLength; ++i)
    samples[i] =
        static_cast<short>(12000 * std::sin(2 * std::numbers::pi * 1000 * double(i) / kRate));
  return samples;
}

std::vector<short> speech() {
  const QByteArray pcm = zephSpeechPcm();
  std::vector<short> samples(kLength, 0);
  for (std::size_t i = 0; i < kLength && 2 * i + 1 < std::size_t(pcm.size()); ++i)
    samples[i] = static_cast<short>(static_cast<unsigned char>(pcm[qsizetype(2 * i)]) |
                                    (static_cast<unsigned char>(pcm[qsizetype(2 * i + 1)]) << 8));
  return samples;
}

std::vector<short> mixed() {
  std::vector<short> sum = tone();
  const std::vector<short> words = speech();
  for (std::size_t i = 0; i < sum.size(); ++i)
    sum[i] = static_cast<short>(std::clamp(int(sum[i]) + int(words[i]), -32768, 32767));
  return sum;
}

struct SoundRow {
  const char* name;
  std::vector<short> (*make)();
  HeardSources heard;
};

void PrintTo(const SoundRow& row, std::ostream* out) {
  *out << row.name;
}

class HeardSourcesTest : public ::testing::TestWithParam<SoundRow> {};

TEST_P(HeardSourcesTest, TellsTheToneFromOtherSound) {
  const HeardSources heard = heardSources(GetParam().make());
  EXPECT_EQ(heard.tone, GetParam().heard.tone);
  EXPECT_EQ(heard.otherSound, GetParam().heard.otherSound);
}

INSTANTIATE_TEST_SUITE_P(Sounds, HeardSourcesTest,
                         ::testing::Values(SoundRow{"tone", &tone, {true, false}},
                                           SoundRow{"speech", &speech, {false, true}},
                                           SoundRow{"both", &mixed, {true, true}},
                                           SoundRow{"silence",
                                                    [] { return std::vector<short>(kLength, 0); },
                                                    {false, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test::e2e
