#include "engine/plugins/audio_recorder/pulse_record_stream.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace orvane::engine {

namespace {

// Carries a Done callback through the client library's C callback.
struct CorkRequest {
  PulseRecordStream* owner;
  PulseRecordStream::Done done;
};

}  // namespace

PulseRecordStream::PulseRecordStream(Listener listener) : listener_(std::move(listener)) {}

PulseRecordStream::~PulseRecordStream() {
  close();
}

void PulseRecordStream::post(std::function<void()> work) {
  QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

QString PulseRecordStream::contextError() const {
  return QString::fromUtf8(pa_strerror(pa_context_errno(context_)));
}

void PulseRecordStream::start(int sampleRate, int channels, Done done) {
  if (loop_ != nullptr) {
    done(QStringLiteral("the record stream was already started"));
    return;
  }
  sampleRate_ = sampleRate;
  channels_ = channels;
  startDone_ = std::move(done);
  loop_ = pa_threaded_mainloop_new();
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Orvane");
  if (context_ == nullptr) {
    Done failed = std::move(startDone_);
    failed(QStringLiteral("cannot create a PulseAudio context"));
    return;
  }
  pa_context_set_state_callback(context_, &PulseRecordStream::contextStateChanged, this);
  // Never spawns a server of its own: recording goes to the user's server or fails.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      pa_threaded_mainloop_start(loop_) < 0) {
    const QString error = QStringLiteral("cannot connect to PulseAudio: ") + contextError();
    Done failed = std::move(startDone_);
    failed(error);
  }
}

void PulseRecordStream::contextStateChanged(pa_context* context, void* opaque) {
  auto* self = static_cast<PulseRecordStream*>(opaque);
  switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
      self->connectStream();
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      if (!self->closing_)
        self->reportFailure(QStringLiteral("PulseAudio connection lost: ") + self->contextError());
      break;
    default:
      break;
  }
}

void PulseRecordStream::connectStream() {
  pa_sample_spec spec{};
  spec.format = PA_SAMPLE_S16LE;
  spec.rate = std::uint32_t(sampleRate_);
  spec.channels = std::uint8_t(channels_);
  stream_ = pa_stream_new(context_, "Orvane recording", &spec, nullptr);
  if (stream_ == nullptr) {
    reportFailure(QStringLiteral("cannot create a record stream: ") + contextError());
    return;
  }
  pa_stream_set_state_callback(stream_, &PulseRecordStream::streamStateChanged, this);
  pa_stream_set_read_callback(stream_, &PulseRecordStream::streamReadable, this);
  pa_stream_set_moved_callback(stream_, &PulseRecordStream::streamMoved, this);
  pa_stream_set_suspended_callback(stream_, &PulseRecordStream::streamSuspended, this);
  pa_buffer_attr attributes{};
  attributes.maxlength = std::uint32_t(-1);
  blockBytes_ = qsizetype(pa_usec_to_bytes(kFragmentMs * PA_USEC_PER_MSEC, &spec));
  gathered_.reserve(2 * blockBytes_);
  attributes.fragsize = std::uint32_t(blockBytes_);
  if (pa_stream_connect_record(stream_, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY) < 0)
    reportFailure(QStringLiteral("cannot record: ") + contextError());
}

void PulseRecordStream::streamStateChanged(pa_stream* stream, void* opaque) {
  auto* self = static_cast<PulseRecordStream*>(opaque);
  switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
      // The start answers once the server said which source the stream records from: what
      // it reads meanwhile is held back, as after a move.
      if (!self->started_)
        self->lookUpSource(stream);
      break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
      if (!self->closing_) {
        const int code = pa_context_errno(self->context_);
        // The server has no source to record from.
        const QString prefix = code == PA_ERR_NOENTITY ? QStringLiteral("no input device: ")
                                                       : QStringLiteral("record stream ended: ");
        self->reportFailure(prefix + self->contextError());
      }
      break;
    default:
      break;
  }
}

void PulseRecordStream::streamReadable(pa_stream* stream, size_t, void* opaque) {
  auto* self = static_cast<PulseRecordStream*>(opaque);
  if (self->closing_)
    return;  // a drain ended: nothing more belongs to the recording
  QByteArray& bytes = self->gathered_;
  while (pa_stream_readable_size(stream) > 0) {
    const void* data = nullptr;
    size_t length = 0;
    if (pa_stream_peek(stream, &data, &length) < 0) {
      self->reportFailure(QStringLiteral("reading the record stream failed: ") +
                          self->contextError());
      return;
    }
    if (length == 0)
      break;
    // A hole in the stream is silence of its length: the timeline stays intact.
    if (data == nullptr)
      bytes.append(QByteArray(qsizetype(length), '\0'));
    else
      bytes.append(static_cast<const char*>(data), qsizetype(length));
    self->readBytes_ += qint64(length);
    pa_stream_drop(stream);
  }
  if (self->movesPending_ > 0) {
    // Held back until the source is known: the oldest audio goes past the bound, whole frames.
    const qsizetype frame = 2 * qsizetype(self->channels_);
    const qsizetype limit = self->blockBytes_ * (kHeldBackMs / kFragmentMs);
    if (bytes.size() > limit)
      bytes.remove(0, (bytes.size() - limit + frame - 1) / frame * frame);
  } else if (bytes.size() >= self->blockBytes_) {
    self->deliverGathered();
  }
  self->finishDrainIfRead();
}

void PulseRecordStream::streamMoved(pa_stream* stream, void* opaque) {
  auto* self = static_cast<PulseRecordStream*>(opaque);
  if (self->closing_)
    return;
  // What was read up to here came from the source before: it goes out as it is.
  self->deliverGathered();
  self->lookUpSource(stream);
}

void PulseRecordStream::lookUpSource(pa_stream* stream) {
  ++movesPending_;
  const char* name = pa_stream_get_device_name(stream);
  pa_operation* lookingUp =
      name == nullptr ? nullptr
                      : pa_context_get_source_info_by_name(
                            context_, name,
                            [](pa_context*, const pa_source_info* info, int eol, void* opaque) {
                              auto* owner = static_cast<PulseRecordStream*>(opaque);
                              if (info != nullptr) {
                                RecordSource source;
                                source.name = QString::fromUtf8(info->name);
                                source.description = QString::fromUtf8(info->description);
                                source.monitor = info->monitor_of_sink != PA_INVALID_INDEX;
                                owner->sourceFound(&source);
                              } else if (eol < 0) {
                                owner->sourceFound(nullptr);
                              }
                            },
                            this);
  if (lookingUp == nullptr) {
    sourceFound(nullptr);
    return;
  }
  pa_operation_unref(lookingUp);
}

void PulseRecordStream::sourceFound(const RecordSource* source) {
  movesPending_ = std::max(0, movesPending_ - 1);
  if (closing_)
    return;
  if (!started_) {
    firstSourceFound(source);
    return;
  }
  if (source == nullptr) {
    // Gone again before the server could say what it was: nothing tells what is recorded now.
    gathered_.clear();
    closing_ = true;
    reportFailure(QStringLiteral("the recording's source went away: ") + contextError());
    return;
  }
  if (source->monitor) {
    // What the computer plays is not the person's voice: none of it joins the recording.
    gathered_.clear();
    closing_ = true;
  } else if (movesPending_ == 0 && gathered_.size() >= blockBytes_) {
    deliverGathered();
  }
  post([this, found = *source] {
    if (listener_.onMoved)
      listener_.onMoved(found);
  });
}

void PulseRecordStream::firstSourceFound(const RecordSource* source) {
  if (source == nullptr || source->monitor) {
    // The default source is the monitor of an output when no microphone is left: what the
    // computer plays is not the person's voice, so nothing is recorded at all.
    gathered_.clear();
    closing_ = true;
    reportFailure(source == nullptr
                      ? QStringLiteral("no input device: the source went away before recording "
                                       "began: ") +
                            contextError()
                      : QStringLiteral("no input device: the only source is ") + source->name +
                            QStringLiteral(", the monitor of an output"));
    return;
  }
  started_ = true;
  post([this] {
    if (Done done = std::move(startDone_))
      done(std::nullopt);
  });
  if (movesPending_ == 0 && gathered_.size() >= blockBytes_)
    deliverGathered();
}

void PulseRecordStream::streamSuspended(pa_stream* stream, void* opaque) {
  auto* self = static_cast<PulseRecordStream*>(opaque);
  if (self->closing_)
    return;
  const bool suspended = pa_stream_is_suspended(stream) == 1;
  self->post([self, suspended] {
    if (self->listener_.onSuspended)
      self->listener_.onSuspended(suspended);
  });
}

void PulseRecordStream::drainThenClose(std::function<void()> closed) {
  if (loop_ == nullptr) {
    closed();
    return;
  }
  pa_threaded_mainloop_lock(loop_);
  const bool recording = stream_ != nullptr && started_ && !closing_ && !drained_ &&
                         pa_stream_get_state(stream_) == PA_STREAM_READY;
  if (!recording) {
    pa_threaded_mainloop_unlock(loop_);
    close();
    closed();
    return;
  }
  drained_ = std::move(closed);
  drainTarget_.reset();
  // The stream's time now: the position of the newest sample the source captured.
  if (pa_operation* updating = pa_stream_update_timing_info(stream_, &timingUpdated, this)) {
    pa_operation_unref(updating);
    const auto limit = pa_usec_t(std::chrono::microseconds(kDrainLimit).count());
    drainGuard_ = pa_context_rttime_new(
        context_, pa_rtclock_now() + limit,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* opaque) {
          static_cast<PulseRecordStream*>(opaque)->finishDrain();
        },
        this);
  } else {
    finishDrain();
  }
  pa_threaded_mainloop_unlock(loop_);
}

void PulseRecordStream::timingUpdated(pa_stream* stream, int success, void* opaque) {
  auto* self = static_cast<PulseRecordStream*>(opaque);
  if (!self->drained_)
    return;
  pa_usec_t now = 0;
  const pa_timing_info* timing = pa_stream_get_timing_info(stream);
  if (success == 0 || timing == nullptr || timing->read_index_corrupt ||
      pa_stream_get_time(stream, &now) < 0) {
    self->finishDrain();
    return;
  }
  // The server's time is in the stream's byte positions, read_index where this client stands
  // now: the difference is what is still to come.
  const qint64 heard = qint64(pa_usec_to_bytes(now, pa_stream_get_sample_spec(stream)));
  self->drainTarget_ = self->readBytes_ + std::max<qint64>(0, heard - timing->read_index);
  self->finishDrainIfRead();
}

void PulseRecordStream::finishDrainIfRead() {
  if (drained_ && drainTarget_ && readBytes_ >= *drainTarget_)
    finishDrain();
}

void PulseRecordStream::finishDrain() {
  if (!drained_)
    return;
  if (drainGuard_ != nullptr) {
    pa_threaded_mainloop_get_api(loop_)->time_free(drainGuard_);
    drainGuard_ = nullptr;
  }
  // Stops reading here: what was read goes out first, then the end.
  closing_ = true;
  deliverGathered();
  post([this, closed = std::exchange(drained_, {})] {
    close();
    closed();
  });
}

void PulseRecordStream::deliverGathered() {
  // Audio of a source still being looked up is not the recording's until it is known.
  if (gathered_.isEmpty() || movesPending_ > 0)
    return;
  QByteArray bytes = std::exchange(gathered_, QByteArray());
  gathered_.reserve(2 * blockBytes_);
  post([this, bytes = std::move(bytes)] { listener_.onData(bytes); });
}

void PulseRecordStream::reportFailure(const QString& text) {
  // Pulse thread. Before the stream recorded, the failure answers start(); later it is a loss.
  const bool started = started_;
  started_ = true;
  // A start that failed reads nothing more (an answer about its source still on its way).
  if (!started)
    closing_ = true;
  post([this, started, text] {
    if (!started) {
      if (Done done = std::move(startDone_))
        done(text);
    } else {
      listener_.onFailure(text);
    }
  });
}

void PulseRecordStream::setCorked(bool corked, Done done) {
  if (stream_ == nullptr) {
    done(QStringLiteral("the record stream is not running"));
    return;
  }
  auto* request = new CorkRequest{this, std::move(done)};
  pa_threaded_mainloop_lock(loop_);
  // What was heard before the pause belongs to the recording: it goes out before the pause.
  if (corked)
    deliverGathered();
  // What the server kept for the stream while it was corked is not part of the recording.
  if (!corked) {
    if (pa_operation* flushing = pa_stream_flush(stream_, nullptr, nullptr))
      pa_operation_unref(flushing);
  }
  pa_operation* operation = pa_stream_cork(
      stream_, corked ? 1 : 0,
      [](pa_stream* stream, int success, void* opaque) {
        auto* request = static_cast<CorkRequest*>(opaque);
        std::optional<QString> error;
        if (success == 0)
          error = QString::fromUtf8(pa_strerror(pa_context_errno(pa_stream_get_context(stream))));
        PulseRecordStream* owner = request->owner;
        owner->post([done = std::move(request->done), error] { done(error); });
        delete request;
      },
      request);
  if (operation == nullptr) {
    const QString error = contextError();
    pa_threaded_mainloop_unlock(loop_);
    Done failed = std::move(request->done);
    delete request;
    failed(error);
    return;
  }
  pa_operation_unref(operation);
  pa_threaded_mainloop_unlock(loop_);
}

void PulseRecordStream::close() {
  if (loop_ == nullptr)
    return;
  pa_threaded_mainloop_lock(loop_);
  // A drain under way ends with the close.
  if (drained_)
    finishDrain();
  closing_ = true;
  // The recording's tail: delivered before anything that follows the close on the main thread.
  deliverGathered();
  if (stream_ != nullptr) {
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_moved_callback(stream_, nullptr, nullptr);
    pa_stream_set_suspended_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_ != nullptr) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  pa_threaded_mainloop_unlock(loop_);
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
  loop_ = nullptr;
}

}  // namespace orvane::engine
