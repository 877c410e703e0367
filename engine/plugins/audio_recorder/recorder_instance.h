#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "core/src/util/wav_file_writer.h"
#include "engine/src/binary_messenger.h"
#include "engine/src/event_channel.h"
#include "engine/src/event_sink.h"
#include "engine/src/method_call.h"
#include "engine/src/method_result.h"

namespace orvane::engine {

class PulseRecordStream;
struct RecordSource;

// One recorder of the audio recorder plug-in: a record stream that either writes a WAV file or
// sends its PCM chunks on the recorder's records channel, with its states on the states
// channel and the amplitude of the latest chunk. It records a microphone: when the sound
// server moves it to another one it says so on the states channel and goes on; moved to the
// monitor of an output it stops, as for a lost stream. Main thread only.
class RecorderInstance : public QObject {
  Q_OBJECT

 public:
  RecorderInstance(BinaryMessenger& messenger, const QString& channelName, qint64 id);
  ~RecorderInstance() override;

  // "start", "startStream", "pause", "resume", "stop", "cancel" and "getAmplitude".
  void handle(const MethodCall& call, const MethodResult& result);

 private:
  enum class Phase { idle, starting, recording, paused, ended };

  void start(const EncodableMap& arguments, bool stream, const MethodResult& result);
  void setPaused(bool paused, const MethodResult& result);
  // Ends the recording once the chunks already delivered are handled; `discard` deletes the file.
  void finish(bool discard, const MethodResult& result);
  void receive(const QByteArray& bytes);
  void fail(const QString& text);
  // The sound server moved the stream: a recording goes on from another microphone and ends on
  // the monitor of an output (what the computer plays).
  void moved(const RecordSource& source);
  void endStreams();
  // Closes the stream and the file; the file's failure text, empty when it closed.
  QString closeRecording();
  void sendState(const char* state);

  QString path_;
  bool streaming_ = false;
  Phase phase_ = Phase::idle;
  std::optional<WavFileWriter> writer_;
  double currentDb_ = kSilenceDb;
  double maxDb_ = kSilenceDb;
  static constexpr double kSilenceDb = -160.0;
  EventChannel states_;
  EventChannel records_;
  std::optional<EventSink> stateSink_;
  std::optional<EventSink> recordSink_;
  std::unique_ptr<PulseRecordStream> stream_;
};

}  // namespace orvane::engine
