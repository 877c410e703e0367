/*
 * Puts audio and raw bytes on disk for the meeting tests and builds the coordinator state that a
 * workflow reads from the fake host. The WAV writer ends in the byte writer, so both create the
 * folder they write into.
 */
#include "tests/core/meeting/workflow/meeting_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>

#include "core/src/util/wav_format.h"

namespace orvane::test {

void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(bytes);
}

void writeMeetingWav(const QString& path, double seconds) {
  const int frames = static_cast<int>(seconds * 16000);
  // Two bytes per frame: 0.5 seconds gives 8000 frames and 16000 bytes. The loop below fills the
  // whole buffer, which is why it may start uninitialized.
  QByteArray pcm(frames * 2, Qt::Uninitialized);
  for (int i = 0; i < frames; ++i) {
    const auto sample = static_cast<qint16>(3000 * std::sin(2 * M_PI * 440.0 * i / 16000.0));
    qToLittleEndian(sample, pcm.data() + 2 * i);
  }
  writeBytes(path, buildWavHeader(WavFormat{}, static_cast<std::uint64_t>(pcm.size())) + pcm);
}

CoordinatorStatePtr MeetingHost::state() const {
  auto state = std::make_shared<OrvaneCoordinatorState>();
  state->recorderState = recorder;
  // What the overlay shows now, as the coordinator publishes it.
  if (!overlays.isEmpty())
    state->overlayState = overlays.last();
  return state;
}

}  // namespace orvane::test
