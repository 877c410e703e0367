// Writes arbitrary bytes to a file and reads it as the application reads recordings from
// disk: the header-only duration probe must answer nothing or a positive finite length, and
// the streamed 16-bit mono reader used by the mixer must see exactly the samples that
// readPcm16MonoWav sees in the same bytes held in memory.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/src/audio/audio_file_duration.h"
#include "core/src/audio/pcm16_wav_file.h"
#include "core/src/audio/wav_mixer.h"
#include "core/src/util/wav_parser.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("input"));
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
      std::abort();
  }

  const std::optional<double> seconds = audioFileDurationSeconds(path);
  if (seconds && !(std::isfinite(*seconds) && *seconds > 0))
    std::abort();

  std::vector<int16_t> inMemory;
  bool memoryOk = true;
  try {
    inMemory = readPcm16MonoWav(bytes);
  } catch (const WavFormatException&) {
    memoryOk = false;
  }
  bool fileOk = true;
  std::vector<int16_t> streamed;
  try {
    const Pcm16WavFile file(path);
    file.requireMono16();
    streamed.resize(static_cast<size_t>(file.sampleCount()));
    file.read(0, streamed);
  } catch (const WavFormatException&) {
    fileOk = false;
  }
  if (memoryOk != fileOk || streamed != inMemory)
    std::abort();
  return 0;
}
