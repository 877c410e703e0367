#include "tests/e2e/uploaded_audio.h"

#include <sndfile.h>
#include <QTemporaryFile>
#include <cmath>
#include <numbers>

namespace orvane::test::e2e {

namespace {

constexpr double kRate = 16000;
constexpr double kToneHz = 1000;
// 100 ms: a whole number of the tone's periods, so the tone falls on one frequency bin.
constexpr std::size_t kWindow = 1600;
// Root-mean-square levels, in sample units of full scale 32768.
constexpr double kToneLevel = 1000;
constexpr double kOtherSoundLevel = 800;
// Windows of loud other sound it takes: the tone's start leaks out of its bin in the one window
// where it begins, so a single window is no proof of speech.
constexpr int kOtherSoundWindows = 5;

}  // namespace

std::optional<std::vector<short>> uploadedAudio(const QByteArray& multipartBody) {
  const qsizetype lineEnd = multipartBody.indexOf("\r\n");
  const qsizetype fileAt = multipartBody.indexOf("filename=");
  if (lineEnd <= 0 || fileAt < 0)
    return std::nullopt;
  const QByteArray boundary = "\r\n" + multipartBody.left(lineEnd);
  const qsizetype contentAt = multipartBody.indexOf("\r\n\r\n", fileAt);
  if (contentAt < 0)
    return std::nullopt;
  const qsizetype contentEnd = multipartBody.indexOf(boundary, contentAt + 4);
  if (contentEnd < 0)
    return std::nullopt;

  QTemporaryFile file;
  if (!file.open() ||
      file.write(multipartBody.mid(contentAt + 4, contentEnd - contentAt - 4)) <= 0 ||
      !file.flush())
    return std::nullopt;
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.fileName().toLocal8Bit().constData(), SFM_READ, &info);
  if (sound == nullptr)
    return std::nullopt;
  std::vector<short> interleaved(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t read = sf_readf_short(sound, interleaved.data(), info.frames);
  sf_close(sound);
  std::vector<short> first;
  for (sf_count_t frame = 0; frame < read; ++frame)
    first.push_back(interleaved[static_cast<std::size_t>(frame * info.channels)]);
  return first;
}

HeardSources heardSources(const std::vector<short>& samples) {
  HeardSources heard;
  int otherSoundWindows = 0;
  const double coefficient = 2 * std::cos(2 * std::numbers::pi * kToneHz / kRate);
  for (std::size_t start = 0; start + kWindow <= samples.size(); start += kWindow) {
    // The Goertzel filter gives the tone's part of the window's energy.
    double previous = 0;
    double beforePrevious = 0;
    double energy = 0;
    for (std::size_t i = start; i < start + kWindow; ++i) {
      const double sample = samples[i];
      energy += sample * sample;
      const double current = sample + coefficient * previous - beforePrevious;
      beforePrevious = previous;
      previous = current;
    }
    const double binPower = previous * previous + beforePrevious * beforePrevious -
                            coefficient * previous * beforePrevious;
    const double toneEnergy = 2 * binPower / kWindow;
    const double otherEnergy = std::max(0.0, energy - toneEnergy);
    const double toneLevel = std::sqrt(toneEnergy / kWindow);
    const double otherLevel = std::sqrt(otherEnergy / kWindow);
    heard.tone = heard.tone || (toneLevel > kToneLevel && otherLevel < toneLevel / 2);
    otherSoundWindows += otherLevel > kOtherSoundLevel ? 1 : 0;
  }
  heard.otherSound = otherSoundWindows >= kOtherSoundWindows;
  return heard;
}

}  // namespace orvane::test::e2e
