#include "engine/plugins/audio_recorder/recorder_instance.h"

#include <QFile>
#include <QLoggingCategory>
#include <cmath>

#include "core/src/util/file_io_exception.h"
#include "engine/plugins/audio_recorder/audio_recorder_wire.h"
#include "engine/plugins/audio_recorder/pulse_record_stream.h"
#include "engine/plugins/audio_recorder/record_source.h"

namespace orvane::engine {

Q_LOGGING_CATEGORY(lcRecorder, "orvane.engine.audio_recorder")

namespace wire = audio_recorder_wire;

namespace {

// The one format this recorder writes and streams.
constexpr std::int64_t kSampleRate = 16000;
constexpr std::int64_t kChannels = 1;

std::int64_t intArgument(const EncodableMap& map, const char* key, std::int64_t fallback) {
  const EncodableValue* value = map.find(QString::fromLatin1(key));
  return value != nullptr && value->isInt() ? value->toInt() : fallback;
}

bool boolArgument(const EncodableMap& map, const char* key) {
  const EncodableValue* value = map.find(QString::fromLatin1(key));
  return value != nullptr && value->isBool() && value->toBool();
}

// The peak of 16-bit little-endian samples in dBFS.
double peakDb(const QByteArray& bytes) {
  int peak = 0;
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
    const auto sample = std::int16_t(std::uint16_t(std::uint8_t(bytes[i])) |
                                     std::uint16_t(std::uint8_t(bytes[i + 1]) << 8));
    peak = std::max(peak, std::abs(int(sample)));
  }
  return peak == 0 ? -160.0 : 20.0 * std::log10(double(peak) / 32768.0);
}

}  // namespace

RecorderInstance::RecorderInstance(BinaryMessenger& messenger, const QString& channelName,
                                   qint64 id)
    : states_(messenger, channelName + QLatin1String(wire::kStatesSuffix) + QString::number(id)),
      records_(messenger, channelName + QLatin1String(wire::kRecordsSuffix) + QString::number(id)) {
  states_.setStreamHandler({[this](const EncodableValue&, EventSink sink) { stateSink_ = sink; },
                            [this](const EncodableValue&) { stateSink_.reset(); }});
  records_.setStreamHandler({[this](const EncodableValue&, EventSink sink) { recordSink_ = sink; },
                             [this](const EncodableValue&) { recordSink_.reset(); }});
}

RecorderInstance::~RecorderInstance() {
  closeRecording();
}

QString RecorderInstance::closeRecording() {
  if (stream_)
    stream_->close();
  if (!writer_ || writer_->isClosed())
    return {};
  try {
    writer_->close();
  } catch (const std::exception& error) {
    qCWarning(lcRecorder) << "closing the recording failed:" << error.what();
    return QString::fromUtf8(error.what());
  }
  return {};
}

void RecorderInstance::handle(const MethodCall& call, const MethodResult& result) {
  const EncodableMap arguments = call.arguments.isMap() ? call.arguments.toMap() : EncodableMap();
  if (call.method == u"start" || call.method == u"startStream") {
    start(arguments, call.method == u"startStream", result);
  } else if (call.method == u"pause" || call.method == u"resume") {
    setPaused(call.method == u"pause", result);
  } else if (call.method == u"stop" || call.method == u"cancel") {
    finish(call.method == u"cancel", result);
  } else if (call.method == u"getAmplitude") {
    result.success(EncodableMap{{"current", currentDb_}, {"max", maxDb_}});
  } else {
    result.notImplemented();
  }
}

void RecorderInstance::start(const EncodableMap& arguments, bool stream,
                             const MethodResult& result) {
  if (phase_ != Phase::idle) {
    result.error(wire::kInvalidArgument, QStringLiteral("the recorder was already started"));
    return;
  }
  const QString encoder = arguments.value(QStringLiteral("encoder")).getIf<QString>() != nullptr
                              ? arguments.value(QStringLiteral("encoder")).toString()
                              : QString();
  const QString expected = QLatin1String(stream ? wire::kEncoderPcm16 : wire::kEncoderWav);
  if (encoder != expected || intArgument(arguments, "sampleRate", 0) != kSampleRate ||
      intArgument(arguments, "numChannels", 0) != kChannels) {
    result.error(
        wire::kUnsupported,
        QStringLiteral("unsupported format: only 16-bit PCM at 16000 Hz mono, as ") + expected);
    return;
  }
  // A plain record stream cannot apply them; asking for them is a caller's fault.
  if (boolArgument(arguments, "autoGain") || boolArgument(arguments, "echoCancel") ||
      boolArgument(arguments, "noiseSuppress")) {
    result.error(wire::kUnsupported,
                 QStringLiteral("gain control, echo cancellation and noise suppression are not "
                                "supported"));
    return;
  }
  streaming_ = stream;
  if (!stream) {
    path_ = arguments.value(QStringLiteral("path")).getIf<QString>() != nullptr
                ? arguments.value(QStringLiteral("path")).toString()
                : QString();
    if (path_.isEmpty()) {
      result.error(wire::kInvalidArgument, QStringLiteral("a file recording needs a path"));
      return;
    }
    try {
      writer_ = WavFileWriter::create(path_);
    } catch (const FileIoException& error) {
      // The system's error number tells a full disk from a folder that may not be written.
      result.error(wire::kIoFailed, QString::fromUtf8(error.what()),
                   EncodableValue(error.errorNumber()));
      return;
    }
  }
  phase_ = Phase::starting;
  PulseRecordStream::Listener listener;
  listener.onData = [this](const QByteArray& bytes) { receive(bytes); };
  listener.onFailure = [this](const QString& text) { fail(text); };
  listener.onMoved = [this](const RecordSource& source) { moved(source); };
  listener.onSuspended = [](bool suspended) {
    // No sound comes while the source sleeps: said in the log, where a silent stretch of a
    // recording is looked into.
    qCInfo(lcRecorder) << (suspended ? "the recording's source was suspended"
                                     : "the recording's source was resumed");
  };
  stream_ = std::make_unique<PulseRecordStream>(std::move(listener));
  stream_->start(int(kSampleRate), int(kChannels), [this, result](std::optional<QString> error) {
    if (error) {
      phase_ = Phase::ended;
      stream_->close();
      writer_.reset();
      result.error(wire::kRecordFailed, *error);
      return;
    }
    phase_ = Phase::recording;
    sendState("record");
    result.success();
  });
}

void RecorderInstance::setPaused(bool paused, const MethodResult& result) {
  const Phase from = paused ? Phase::recording : Phase::paused;
  if (phase_ != from || !stream_) {
    result.success();  // already there, or not recording: nothing to change
    return;
  }
  stream_->setCorked(paused, [this, paused, result](std::optional<QString> error) {
    if (error) {
      result.error(wire::kRecordFailed, *error);
      return;
    }
    if (phase_ == Phase::recording || phase_ == Phase::paused) {
      phase_ = paused ? Phase::paused : Phase::recording;
      if (paused)
        currentDb_ = kSilenceDb;
      sendState(paused ? "pause" : "record");
    }
    result.success();
  });
}

void RecorderInstance::receive(const QByteArray& bytes) {
  if (phase_ != Phase::recording)
    return;
  currentDb_ = peakDb(bytes);
  maxDb_ = std::max(maxDb_, currentDb_);
  if (streaming_) {
    if (recordSink_)
      recordSink_->success(QString::fromLatin1(bytes.toBase64()));
    return;
  }
  if (!writer_ || writer_->isClosed())
    return;
  try {
    writer_->write(bytes);
  } catch (const FileIoException& error) {
    // The file keeps the whole frames written so far; nothing is appended after a gap. The
    // states channel says why first (a full disk, a folder that may not be written), then
    // that the recording stopped.
    const QString text =
        QStringLiteral("writing the recording failed: ") + QString::fromUtf8(error.what());
    qCWarning(lcRecorder) << "writing the recording failed:" << error.what();
    if (stateSink_ && phase_ == Phase::recording)
      stateSink_->error(QLatin1String(wire::kWriteFailed), text,
                        EncodableValue(error.errorNumber()));
    fail(text);
  }
}

void RecorderInstance::fail(const QString& text) {
  if (phase_ == Phase::ended || phase_ == Phase::idle)
    return;
  qCWarning(lcRecorder) << "recording stopped:" << text;
  phase_ = Phase::ended;
  closeRecording();
  if (recordSink_)
    recordSink_->error(QLatin1String(wire::kStreamFailed), text);
  endStreams();
  sendState("stop");
}

void RecorderInstance::moved(const RecordSource& source) {
  if (phase_ != Phase::recording && phase_ != Phase::paused)
    return;
  if (source.monitor) {
    fail(QStringLiteral("the microphone went away: the sound server moved the recording to ") +
         source.name + QStringLiteral(", the monitor of an output"));
    return;
  }
  qCInfo(lcRecorder) << "the recording goes on from" << source.name;
  if (stateSink_) {
    stateSink_->success(EncodableMap{
        {wire::kSourceKey, source.description.isEmpty() ? source.name : source.description},
        {wire::kSourceNameKey, source.name}});
  }
}

void RecorderInstance::finish(bool discard, const MethodResult& result) {
  // Chunks the stream delivered before closing are still queued for this object: the end
  // follows them.
  auto end = [this, discard, result] {
    QMetaObject::invokeMethod(
        this,
        [this, discard, result] {
          const bool wasRunning = phase_ == Phase::recording || phase_ == Phase::paused;
          phase_ = Phase::ended;
          const QString failure = closeRecording();
          if (discard && !path_.isEmpty())
            QFile::remove(path_);
          endStreams();
          if (wasRunning)
            sendState("stop");
          if (!failure.isEmpty() && !discard) {
            result.error(wire::kIoFailed, failure);
            return;
          }
          if (discard || streaming_ || path_.isEmpty())
            result.success(EncodableMap{{"path", EncodableValue()}});
          else
            result.success(EncodableMap{{"path", path_}});
        },
        Qt::QueuedConnection);
  };
  // A stop keeps everything heard up to it: what the server still holds is read first. A
  // cancel, or a paused recording (nothing held), closes at once.
  if (stream_ && !discard && phase_ == Phase::recording) {
    stream_->drainThenClose(std::move(end));
    return;
  }
  if (stream_)
    stream_->close();
  end();
}

void RecorderInstance::endStreams() {
  if (recordSink_) {
    recordSink_->endOfStream();
    recordSink_.reset();
  }
}

void RecorderInstance::sendState(const char* state) {
  if (stateSink_)
    stateSink_->success(QString::fromLatin1(state));
}

}  // namespace orvane::engine
