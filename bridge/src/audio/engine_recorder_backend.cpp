/*
 * Drives one recorder of the audio recorder plug-in over a method channel and turns its events
 * into RecorderBackend signals. The first start creates the recorder and, from the id it answers,
 * the state and record event channels; later calls carry that id. Requests go through call(),
 * which translates channel errors into the exceptions the capture code handles. Amplitude is
 * polled by a timer that runs independently of the starts. Coroutines that use members after an
 * await check a shared alive flag, since the backend can be destroyed meanwhile.
 */
#include "bridge/src/audio/engine_recorder_backend.h"

#include "core/src/util/detach.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/logger.h"
#include "engine/plugins/audio_recorder/audio_recorder_wire.h"
#include "engine/src/missing_implementation_exception.h"
#include "engine/src/platform_channel_exception.h"

namespace orvane {

namespace wire = engine::audio_recorder_wire;
using engine::EncodableMap;
using engine::EncodableValue;

namespace {

const Logger& log() {
  static const Logger logger(QStringLiteral("orvane.platform.audio"));
  return logger;
}

// Only two encoders go out: whatever is not wav is sent as 16-bit PCM, so a new RecorderEncoder
// value would need its own branch here.
void addConfig(EncodableMap& arguments, const RecorderConfig& config) {
  arguments.insert(QStringLiteral("encoder"), config.encoder == RecorderEncoder::wav
                                                  ? EncodableValue(wire::kEncoderWav)
                                                  : EncodableValue(wire::kEncoderPcm16));
  arguments.insert(QStringLiteral("sampleRate"), config.sampleRate);
  arguments.insert(QStringLiteral("numChannels"), config.channels);
  arguments.insert(QStringLiteral("bitRate"), config.bitRate);
  arguments.insert(QStringLiteral("autoGain"), config.autoGain);
  arguments.insert(QStringLiteral("echoCancel"), config.echoCancel);
  arguments.insert(QStringLiteral("noiseSuppress"), config.noiseSuppress);
}

}  // namespace

EngineRecorderBackend::EngineRecorderBackend(engine::BinaryMessenger& messenger, QObject* parent)
    : RecorderBackend(parent),
      messenger_(messenger),
      channel_(messenger, QString::fromLatin1(wire::kMethodChannel)) {
  amplitudeTimer_.setInterval(kAmplitudeInterval);
  connect(&amplitudeTimer_, &QTimer::timeout, this, [this] {
    // Without this check a slow plug-in would have several readings queued at once; a tick that
    // finds one outstanding is skipped.
    if (polling_)
      return;  // the previous reading is still on its way
    auto polling = pollAmplitude();
    detach(std::move(polling), log(), QStringLiteral("amplitude reading"));
  });
}

EngineRecorderBackend::~EngineRecorderBackend() {
  *alive_ = false;
}

// Sends one request and awaits its answer, adding the recorder's id once there is one; "create"
// therefore goes out without it. Errors of the channel leave as FileIoException or
// RecorderException.
QCoro::Task<EncodableValue> EngineRecorderBackend::call(QString method, EncodableMap arguments) {
  if (id_)
    arguments.insert(QStringLiteral("recorderId"), EncodableValue(std::int64_t{*id_}));
  // Copied out now because the arguments are moved into the call below, while the error branch
  // still needs the path. It stays empty for methods without a string path.
  const EncodableValue* pathArgument = arguments.find(QStringLiteral("path"));
  const QString path = pathArgument != nullptr && pathArgument->getIf<QString>() != nullptr
                           ? pathArgument->toString()
                           : QString();
  try {
    auto invoking = channel_.invokeMethod(method, EncodableValue(std::move(arguments)));
    EncodableValue answer = co_await invoking;
    co_return answer;
  } catch (const engine::PlatformChannelException& error) {
    // The recording's file could not be made: a failure of the file, not of the microphone.
    if (error.code() == QLatin1String(wire::kIoFailed) && error.details().isInt())
      throw FileIoException(error.message(), int(error.details().toInt()), path);
    // The code stands in for an empty message, so the exception's text still says something to
    // whoever classifies it.
    throw RecorderException(error.message().isEmpty() ? error.code() : error.message());
  } catch (const engine::MissingImplementationException&) {
    throw RecorderException(QStringLiteral("the audio recorder plug-in is not registered: ") +
                            method + QStringLiteral(" is not supported"));
  }
}

QCoro::Task<void> EngineRecorderBackend::ensureCreated(bool listenToRecords) {
  if (!id_) {
    // Held locally so it can be read after the await, even if this object is destroyed before the
    // plug-in answers.
    const std::shared_ptr<bool> alive = alive_;
    auto creating = call(QStringLiteral("create"));
    const EncodableValue answer = co_await creating;
    if (!*alive)
      co_return;
    // An answer that is not a map yields an empty value, which then fails the integer check just
    // like a missing id.
    const EncodableValue id =
        answer.isMap() ? answer.toMap().value(QStringLiteral("recorderId")) : EncodableValue();
    if (!id.isInt())
      throw RecorderException(QStringLiteral("the audio recorder answered no recorderId"));
    id_ = id.toInt();
    const QString base = channel_.name();
    // The channel names end in the recorder's id, so they cannot be built before "create" has
    // answered.
    states_ = std::make_unique<engine::EventChannel>(
        messenger_, base + QLatin1String(wire::kStatesSuffix) + QString::number(*id_), this);
    records_ = std::make_unique<engine::EventChannel>(
        messenger_, base + QLatin1String(wire::kRecordsSuffix) + QString::number(*id_), this);
    connect(states_.get(), &engine::EventChannel::eventReceived, this,
            &EngineRecorderBackend::onStateEvent);
    connect(states_.get(), &engine::EventChannel::errorReceived, this,
            [this](const engine::MethodError& error) {
              // A write failure arrives on the state channel as an error with its own code. It
              // gets a separate signal because it concerns the file; error number 0 means the
              // plug-in gave none.
              if (error.code == QLatin1String(wire::kWriteFailed))
                emit writeFailed(error.details.isInt() ? int(error.details.toInt()) : 0,
                                 error.message);
              else
                emit stateError(error.message);
            });
    connect(records_.get(), &engine::EventChannel::eventReceived, this,
            &EngineRecorderBackend::onRecordEvent);
    connect(records_.get(), &engine::EventChannel::errorReceived, this,
            [this](const engine::MethodError& error) {
              emit pcmError(error.message.isEmpty() ? error.code : error.message);
            });
    connect(records_.get(), &engine::EventChannel::endOfStream, this, [this] { emit pcmEnded(); });
    // Listening goes out before the start call, so no event is sent before anyone listens.
    states_->listen();
  }
  // Outside the creation block, so a recorder made by startFile() starts listening for PCM if
  // startStream() is called later.
  if (listenToRecords && records_)
    records_->listen();
}

void EngineRecorderBackend::onStateEvent(const EncodableValue& event) {
  // The state channel carries two shapes: a map names the source now in use, a string names a
  // state. Empty sources and unknown words are ignored.
  if (event.isMap()) {
    const EncodableValue source = event.toMap().value(QString::fromLatin1(wire::kSourceKey));
    if (source.isString() && !source.toString().isEmpty())
      emit sourceChanged(source.toString());
    return;
  }
  if (!event.isString())
    return;
  const QString& state = event.toString();
  if (state == u"record")
    emit stateChanged(RecorderState::record);
  else if (state == u"pause")
    emit stateChanged(RecorderState::pause);
  else if (state == u"stop")
    emit stateChanged(RecorderState::stop);
}

void EngineRecorderBackend::onRecordEvent(const EncodableValue& event) {
  if (!event.isString())
    return;
  // Chunks travel as base64 text. Text that decodes to nothing is dropped, so receivers of
  // pcmChunk get at least one byte.
  const QByteArray chunk = QByteArray::fromBase64(event.toString().toLatin1());
  if (!chunk.isEmpty())
    emit pcmChunk(chunk);
}

QCoro::Task<void> EngineRecorderBackend::startFile(RecorderConfig config, QString path) {
  // The recorder and its state listener must exist first. PCM is not requested here, since the
  // plug-in writes the file at the given path itself.
  auto creating = ensureCreated(false);
  co_await creating;
  EncodableMap arguments;
  addConfig(arguments, config);
  arguments.insert(QStringLiteral("path"), path);
  auto starting = call(QStringLiteral("start"), std::move(arguments));
  co_await starting;
}

QCoro::Task<void> EngineRecorderBackend::startStream(RecorderConfig config) {
  // Passing true makes the record channel listen before "startStream" goes out, so the first
  // chunks have a receiver.
  auto creating = ensureCreated(true);
  co_await creating;
  EncodableMap arguments;
  addConfig(arguments, config);
  auto starting = call(QStringLiteral("startStream"), std::move(arguments));
  co_await starting;
}

QCoro::Task<void> EngineRecorderBackend::pause() {
  auto pausing = call(QStringLiteral("pause"));
  co_await pausing;
}

QCoro::Task<void> EngineRecorderBackend::resume() {
  auto resuming = call(QStringLiteral("resume"));
  co_await resuming;
}

// Answers the path the plug-in reports. A missing, non-string or empty one becomes nullopt, which
// leaves the caller with the path it already had.
QCoro::Task<std::optional<QString>> EngineRecorderBackend::stop() {
  auto stopping = call(QStringLiteral("stop"));
  const EncodableValue answer = co_await stopping;
  const EncodableValue path =
      answer.isMap() ? answer.toMap().value(QStringLiteral("path")) : EncodableValue();
  if (path.isString() && !path.toString().isEmpty())
    co_return path.toString();
  co_return std::nullopt;
}

QCoro::Task<void> EngineRecorderBackend::cancel() {
  // Nothing was created, for instance because "create" itself failed, so there is no recorder to
  // cancel.
  if (!id_)
    co_return;
  auto cancelling = call(QStringLiteral("cancel"));
  co_await cancelling;
}

// Stops polling, cancels both event channels and then disposes the plug-in's recorder. Repeated
// calls return early, and a backend that never started sends nothing.
QCoro::Task<void> EngineRecorderBackend::dispose() {
  setAmplitudePolling(false);
  if (disposed_)
    co_return;
  // Set before the await, so a second call made while "dispose" is on its way does not send it
  // again.
  disposed_ = true;
  if (states_)
    states_->cancel();
  if (records_)
    records_->cancel();
  if (!id_)
    co_return;
  auto disposing = call(QStringLiteral("dispose"));
  co_await disposing;
}

void EngineRecorderBackend::setAmplitudePolling(bool on) {
  // After dispose() a request to poll stops the timer instead, so polling cannot be revived.
  if (on && !disposed_)
    amplitudeTimer_.start();
  else
    amplitudeTimer_.stop();
}

QCoro::Task<void> EngineRecorderBackend::pollAmplitude() {
  if (!id_)
    co_return;
  // Set here and not in the timer's handler, so a tick before the recorder exists returns above
  // without blocking later ticks.
  polling_ = true;
  const std::shared_ptr<bool> alive = alive_;
  try {
    auto reading = call(QStringLiteral("getAmplitude"));
    const EncodableValue answer = co_await reading;
    if (!*alive)
      co_return;
    polling_ = false;
    const EncodableValue current =
        answer.isMap() ? answer.toMap().value(QStringLiteral("current")) : EncodableValue();
    // An inactive timer means polling was switched off while the reading was on its way, so the
    // late value is dropped. Integers are accepted beside doubles, so a whole-number reading is
    // not lost.
    if (amplitudeTimer_.isActive() && (current.isDouble() || current.isInt()))
      emit amplitude(current.isDouble() ? current.toDouble() : double(current.toInt()));
  } catch (const RecorderException& error) {
    // The flag is tested again because the exception too arrives after a suspension.
    if (!*alive)
      co_return;
    polling_ = false;
    if (amplitudeTimer_.isActive())
      emit amplitudeError(error.message());
  }
}

}  // namespace orvane
