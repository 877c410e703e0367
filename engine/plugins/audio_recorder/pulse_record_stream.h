#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "engine/plugins/audio_recorder/record_source.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_time_event;

namespace orvane::engine {

// A PulseAudio record stream from the default source, 16-bit little-endian at the asked rate
// and channel count; a default source that is the monitor of an output (no microphone is
// left) fails the start as no input device. A plain record stream: the server applies no gain
// control, echo cancellation or noise suppression. When its source goes away the server moves the
// stream to another one (or ends it): the stream holds back what it reads from then on until it
// knows which source that is, and hands it over only when that is not a monitor of an output. The
// client library runs on its own thread; every callback below is delivered on the main thread, in
// order. Main thread only.
class PulseRecordStream : public QObject {
  Q_OBJECT

 public:
  // Nothing on success, the failure's text otherwise.
  using Done = std::function<void(std::optional<QString> error)>;

  // How much audio one delivery carries: the server is asked for fragments of this length, and
  // whatever it sends in smaller pieces is gathered to it on the client library's thread, so
  // the main thread wakes a few times a second per stream, not once per server packet. What is
  // gathered goes out early when the stream is corked or closed.
  static constexpr int kFragmentMs = 50;
  // How long a stop may wait for the audio the server still holds (a source's own latency, the
  // fragment being filled); a healthy server hands it over within a fragment or two.
  static constexpr std::chrono::milliseconds kDrainLimit{1500};

  struct Listener {
    std::function<void(const QByteArray&)> onData;
    std::function<void(const QString&)> onFailure;
    // The server moved the stream to `source`. To a monitor of an output (what the computer
    // plays) the stream stops reading and drops what it read since the move; to another
    // source it delivers that and goes on.
    std::function<void(const RecordSource& source)> onMoved;
    // The stream's source was suspended (no sound comes) or resumed.
    std::function<void(bool suspended)> onSuspended;
  };

  // How much audio read after a move is held back while the source is looked up; the look-up
  // is one round trip to the server, so only a stalled server reaches it, and older audio goes.
  static constexpr int kHeldBackMs = 1000;

  explicit PulseRecordStream(Listener listener);
  ~PulseRecordStream() override;
  PulseRecordStream(const PulseRecordStream&) = delete;
  PulseRecordStream& operator=(const PulseRecordStream&) = delete;

  // Connects to the server and starts recording; `done` once the stream records or failed.
  void start(int sampleRate, int channels, Done done);
  // Pauses (corks) or resumes the stream.
  void setCorked(bool corked, Done done);
  // Disconnects; no callback follows, except data already on its way to the main thread (and
  // `closed` of a drain under way, which it ends).
  void close();
  // Reads what was heard up to now and the server still holds (its queue and the source's
  // latency; at most kDrainLimit), delivers it, then closes and calls `closed`, all on the main
  // thread after that data. Without a recording stream it closes at once.
  void drainThenClose(std::function<void()> closed);

 private:
  static void contextStateChanged(pa_context* context, void* self);
  static void streamStateChanged(pa_stream* stream, void* self);
  static void streamReadable(pa_stream* stream, size_t bytes, void* self);
  static void timingUpdated(pa_stream* stream, int success, void* self);
  static void streamMoved(pa_stream* stream, void* self);
  static void streamSuspended(pa_stream* stream, void* self);
  // Pulse thread, with the loop locked: asks the server which source the stream records from
  // now, holding back what is read until it answers.
  void lookUpSource(pa_stream* stream);
  // Pulse thread: the server's answer about the source the stream records from (at the start,
  // or after a move).
  void sourceFound(const RecordSource* source);
  // Pulse thread: the answer about the source the stream started on, which the start waits for.
  void firstSourceFound(const RecordSource* source);
  // Pulse thread, with the loop locked: ends a drain once the stream was read up to its target.
  void finishDrainIfRead();
  void finishDrain();
  // Runs `work` on the main thread unless this object is gone by then.
  void post(std::function<void()> work);
  void connectStream();
  // Pulse thread, with the loop locked: hands what was gathered to the main thread.
  void deliverGathered();
  void reportFailure(const QString& text);
  QString contextError() const;

  Listener listener_;
  Done startDone_;
  int sampleRate_ = 0;
  int channels_ = 0;
  // Pulse thread: the stream records from a microphone (it reached READY, and its source is
  // not a monitor); a failure from then on is a loss, not a failed start.
  bool started_ = false;
  bool closing_ = false;  // pulse thread: close() began
  QByteArray gathered_;   // pulse thread: audio read and not yet delivered
  // Pulse thread: moves whose source is still being looked up; what is read meanwhile is held.
  int movesPending_ = 0;
  // A drain under way: its end on the main thread, the stream position (bytes) to read up to
  // once known, and its time limit. Pulse thread, with the loop locked.
  std::function<void()> drained_;
  std::optional<qint64> drainTarget_;
  qint64 readBytes_ = 0;  // pulse thread: bytes taken from the stream, holes included
  pa_time_event* drainGuard_ = nullptr;
  qsizetype blockBytes_ = 0;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
};

}  // namespace orvane::engine
