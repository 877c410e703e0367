/*
 * Checks a resampler that turns mono double samples of a given rate into 16 kHz. Whole-signal
 * calls are tested for output length, level, frequency response and image rejection. The last test
 * then feeds the same kind of input through a streaming object and demands exactly the same
 * values. Sine tones are judged by their RMS away from the ends, where edge effects would blur the
 * reading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/src/audio/audio_resampler.h"
#include "core/src/util/invalid_argument_exception.h"

namespace orvane {
namespace {

std::vector<double> tone(double frequency, int64_t rate, int64_t count, double amplitude = 0.5) {
  std::vector<double> samples(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i)
    samples[static_cast<size_t>(i)] =
        amplitude * std::sin(2 * M_PI * frequency * double(i) / double(rate));
  return samples;
}

// RMS over the middle of a signal, clear of the edges.
double middleRms(const std::vector<double>& samples) {
  // An eighth is cut from each end: 16000 samples leave the 12000 from index 2000 to 13999.
  const size_t edge = samples.size() / 8;
  double sum = 0;
  for (size_t i = edge; i < samples.size() - edge; ++i)
    sum += samples[i] * samples[i];
  return std::sqrt(sum / double(samples.size() - 2 * edge));
}

// RMS ignores frequency, so an alias counts as output too. A stop-band tone that folds down, such
// as 9600 Hz landing on 6400 Hz, therefore shows up here as gain.
double gainDb(double frequency, int64_t rate) {
  const auto input = tone(frequency, rate, rate);  // one second
  const auto output = AudioResampler::resample(input, rate);
  return 20 * std::log10(middleRms(output) / middleRms(input));
}

TEST(AudioResamplerTest, LengthsAndTrivialCases) {
  // The lengths follow count * 16000 / rate, rounded down: one sample at 44100 Hz comes to 0.36
  // and so yields nothing, while three at 8000 Hz yield six.
  EXPECT_EQ(AudioResampler::resample(std::vector<double>(48000, 0.1), 48000).size(), 16000u);
  EXPECT_TRUE(AudioResampler::resample(std::vector<double>{0.3}, 44100).empty());
  EXPECT_TRUE(AudioResampler::resample({}, 22050).empty());
  EXPECT_EQ(AudioResampler::resample(std::vector<double>(3, 0.1), 8000).size(), 6u);
  const std::vector<double> same = {0.1, -0.2, 0.3};
  EXPECT_EQ(AudioResampler::resample(same, 16000), same);
  for (int64_t rate : {0, -8000}) {
    try {
      AudioResampler::resample(same, rate);
      ADD_FAILURE();
    } catch (const InvalidArgumentException& e) {
      EXPECT_EQ(e.message(), QStringLiteral("inputRate: must be > 0"));
    }
  }
}

TEST(AudioResamplerTest, ConstantSignalKeepsItsLevelUpToTheEdges) {
  for (int64_t rate : {8000, 22050, 44100, 48000}) {
    SCOPED_TRACE(rate);
    // The first and last outputs have input on one side only. Treating the absent side as zeros
    // would make the level sag there, so no sample is left out of this check.
    for (double v : AudioResampler::resample(std::vector<double>(size_t(rate / 10), 0.25), rate))
      ASSERT_NEAR(v, 0.25, 1e-12);
  }
}

// Frequency sweep: flat pass band, attenuated stop band (aliases when downsampling, images
// when upsampling), for the kernel's transition around the lower Nyquist frequency.
TEST(AudioResamplerTest, SweepStaysFlatInThePassBandAndRejectsAliases) {
  struct Band {
    int64_t rate;
    std::vector<double> pass;  // Hz, within 0.05 dB
    std::vector<double> stop;  // Hz, below -70 dB after resampling
  };
  const std::vector<Band> bands = {
      {48000, {100, 1000, 3000, 5000, 6000, 6500}, {9600, 11000, 14000, 17000, 20000, 23500}},
      {44100, {100, 1000, 3000, 5000, 6000, 6500}, {9600, 12000, 16000, 20000, 22000}},
      {32000, {100, 2000, 5000, 6500}, {9600, 12000, 15500}},
  };
  for (const auto& band : bands) {
    SCOPED_TRACE(band.rate);
    for (double f : band.pass)
      EXPECT_NEAR(gainDb(f, band.rate), 0.0, 0.05) << f << " Hz";
    for (double f : band.stop)
      EXPECT_LT(gainDb(f, band.rate), -70.0) << f << " Hz";
  }
}

TEST(AudioResamplerTest, UpsamplingKeepsTheToneAndRejectsItsImage) {
  for (int64_t rate : {8000, 11025}) {
    SCOPED_TRACE(rate);
    for (double f : {100.0, 1000.0, 2500.0, double(rate) * 0.4}) {
      // At 8000 Hz the highest tone is 3200 Hz and its image lies at 4800 Hz. The subtraction
      // below works only if the output is in phase with a tone starting at time zero.
      const auto output = AudioResampler::resample(tone(f, rate, rate), rate);
      // Removing the expected tone leaves only the image at rate - f.
      const auto expected = tone(f, 16000, 16000);
      std::vector<double> rest(output.size());
      for (size_t i = 0; i < output.size(); ++i)
        rest[i] = output[i] - expected[i];
      EXPECT_LT(20 * std::log10(middleRms(rest) / middleRms(expected)), -60.0) << f << " Hz";
    }
  }
}

TEST(AudioResamplerTest, StreamingInPiecesEqualsTheWholeSignal) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1, 1);
  for (int64_t rate : {8000, 44100, 48000, 16000}) {
    SCOPED_TRACE(rate);
    // The extra 123 samples keep the length off a whole second.
    std::vector<double> input(size_t(rate) + 123);
    for (double& v : input)
      v = value(random);
    const auto whole = AudioResampler::resample(input, rate);

    AudioResampler streaming(rate, static_cast<int64_t>(input.size()));
    std::vector<double> pieces;
    // Zero is a possible size, so empty pushes are covered as well; they leave the position where
    // it was.
    std::uniform_int_distribution<size_t> pieceSize(0, 3000);
    for (size_t at = 0; at < input.size();) {
      const size_t take = std::min(pieceSize(random), input.size() - at);
      // Each push appends to the output. No closing call follows, so the push that completes the
      // length announced to the constructor must also deliver the tail.
      streaming.push(std::span(input).subspan(at, take), pieces);
      at += take;
    }
    EXPECT_EQ(streaming.outputLength(), static_cast<int64_t>(whole.size()));
    EXPECT_EQ(pieces, whole);
  }
}

}  // namespace
}  // namespace orvane
