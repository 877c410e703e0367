/*
 * Produces speech-like PCM for encoding: a fixed text is spoken into a temporary WAV, converted to
 * 16 kHz mono 16-bit samples, then looped and mixed with seeded noise up to the requested length.
 * The speech is synthesised once per call, while the noise is drawn anew for each output sample,
 * so repeated passages are not bit-identical.
 */
#include "bench/flac/speech_input.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <random>
#include <stdexcept>

#include "core/src/audio/audio_pcm_converter.h"

namespace orvane::bench {

namespace {

const char* const kText =
    "Good morning everyone, thanks for joining the weekly planning call. "
    "First, the release is on track for the end of the month, although the installer still "
    "needs two more rounds of testing on older machines. "
    "Second, the support queue grew by about twenty percent after the last update, mostly "
    "questions about the new sign in flow, so we will write a short help article and link it "
    "from the welcome screen. "
    "Third, the design team shared new mock ups for the settings page. Please leave your "
    "comments by Wednesday so that we can settle the layout before the sprint review. "
    "Finally, a reminder that the office is closed on Friday. If there is nothing else, let's "
    "meet again next Tuesday at ten.";

std::vector<int16_t> synthesise() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("speech.wav"));
  const int status = QProcess::execute(
      QStringLiteral("espeak-ng"),
      {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"), QStringLiteral("160"),
       QStringLiteral("-w"), path, QString::fromUtf8(kText)});
  QFile file(path);
  // execute() blocks until the program exits and returns a negative value if it cannot start or
  // crashes, so a missing program also ends here.
  if (status != 0 || !file.open(QIODevice::ReadOnly))
    throw std::runtime_error("espeak-ng is needed to make the speech input");
  const QByteArray pcm = AudioPcmConverter::convertWavTo16kMonoPcmWithFormat(file.readAll()).pcm;
  // Two bytes make one sample; the division drops an odd trailing byte, and the copy below uses
  // the rounded size.
  std::vector<int16_t> samples(static_cast<size_t>(pcm.size() / 2));
  std::memcpy(samples.data(), pcm.constData(), samples.size() * 2);
  return samples;
}

}  // namespace

std::vector<int16_t> speechWithNoise(int seconds) {
  const std::vector<int16_t> speech = synthesise();
  std::mt19937 random(20240611);
  std::normal_distribution<double> noise(
      0.0, 60.0);  // about -55 dBFS: a quiet room and a cheap microphone
  std::vector<int16_t> out(static_cast<size_t>(seconds) * 16000);
  for (size_t i = 0; i < out.size(); ++i) {
    // The index wraps, so sample speech.size() reads speech[0] again. Scaling by 0.8 brings a peak
    // of 32767 down to about 26214, leaving headroom for the noise; the clamp stops any remaining
    // excess from wrapping in the cast.
    const double v = 0.8 * speech[i % speech.size()] + noise(random);
    out[i] = static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
  }
  return out;
}

}  // namespace orvane::bench
