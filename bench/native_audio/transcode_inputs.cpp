/*
 * Makes the audio inputs of the transcoding benchmarks and measures an external encoder. The
 * signal is computed in blocks of one second and handed to libsndfile as floats, which it stores
 * as 16-bit samples. The child runner forks, executes the program and collects its exit status and
 * resource usage in a single wait.
 */
#include "bench/native_audio/transcode_inputs.h"

#include <sndfile.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace orvane::bench {

void writeSpeechLikeWav(const QString& path, int minutes, int sampleRate, int channels) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
  if (!file)
    return;
  // A fixed seed, so that the same shape gets the same noise in each run.
  std::mt19937 random(7);
  std::normal_distribution<float> noise(0.0f, 0.002f);
  const std::int64_t frames = static_cast<std::int64_t>(minutes) * 60 * sampleRate;
  std::vector<float> block(static_cast<std::size_t>(sampleRate) * channels);
  for (std::int64_t at = 0; at < frames;) {
    const std::int64_t count = std::min<std::int64_t>(sampleRate, frames - at);
    for (std::int64_t f = 0; f < count; ++f) {
      // Time counts from the start of the file, not of the block, so the waves continue smoothly
      // across block borders.
      const double t = static_cast<double>(at + f) / sampleRate;
      const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 4 * t);
      const double pitch = 140 + 30 * std::sin(2 * std::numbers::pi * 0.3 * t);
      double value = 0;
      for (int h = 1; h <= 5; ++h)
        value += std::sin(2 * std::numbers::pi * pitch * h * t) / h;
      // The harmonics sum to at most 1 + 1/2 + 1/3 + 1/4 + 1/5, about 2.28, so the tone stays
      // below 0.35 of full scale.
      const auto sample = static_cast<float>(0.15 * envelope * value);
      // The channels share the tone but draw their own noise, so a stereo file does not hold two
      // identical channels.
      for (int c = 0; c < channels; ++c)
        block[static_cast<std::size_t>(f * channels + c)] = sample + noise(random);
    }
    sf_writef_float(file, block.data(), count);
    at += count;
  }
  sf_close(file);
}

ChildRun runMeasured(const QString& program, const QStringList& arguments) {
  std::vector<QByteArray> storage{QFile::encodeName(program)};
  for (const QString& argument : arguments)
    storage.push_back(argument.toLocal8Bit());
  // The pointers are taken only once `storage` is complete, as growing it could invalidate them.
  std::vector<char*> argv;
  for (QByteArray& value : storage)
    argv.push_back(value.data());
  argv.push_back(nullptr);
  QElapsedTimer timer;
  timer.start();
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stdio buffers inherited from
    // the parent; the caller sees 127.
    _exit(127);
  }
  ChildRun run;
  if (child < 0)
    return run;
  int status = 0;
  rusage usage{};
  // A child ended by a signal keeps the exit code -1.
  if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status))
    run.exitCode = WEXITSTATUS(status);
  run.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  run.peakResidentKb = usage.ru_maxrss;
  return run;
}

}  // namespace orvane::bench
