/*
 * Recognises speech one sentence at a time through the library's C functions. A sentence opens a
 * stream, its chunks are converted to floats, fed and decoded as far as the library is ready, and
 * finishing drains the stream and reads the last text. The stream pointer ties these steps
 * together: while it is null no sentence is open, and feeding or finishing yields an empty text.
 */
#include "speech/src/worker/worker_session.h"

#include <QFile>
#include <vector>

#include "speech/src/worker/normalize_cjk.h"
#include "speech/src/worker/pcm_samples.h"
#include "speech/src/worker/zeph_model_preflight.h"
#include "speech/src/worker/zeph_recognizer_config.h"

namespace orvane {

namespace {

constexpr std::int32_t kSampleRate = 16000;
constexpr std::size_t kTailSilenceSamples = 12800;  // 0.8 s

}  // namespace

std::unique_ptr<WorkerSession> WorkerSession::create(
    std::shared_ptr<const SherpaOnnxLibrary> library, const QString& modelFolder) {
  checkZephModelFolder(modelFolder);
  // The configuration owns the texts that its C struct points to, so it has to live until the
  // create call returns.
  const ZephRecognizerConfig config(modelFolder);
  const sherpa::OnlineRecognizer* recognizer = library->api().createOnlineRecognizer(config.get());
  if (!recognizer)
    throw std::runtime_error("no recognizer for " + QFile::encodeName(modelFolder).toStdString());
  return std::make_unique<WorkerSession>(std::move(library), recognizer);
}

WorkerSession::WorkerSession(std::shared_ptr<const SherpaOnnxLibrary> library,
                             const sherpa::OnlineRecognizer* recognizer)
    : library_(std::move(library)), recognizer_(recognizer) {}

WorkerSession::~WorkerSession() {
  try {
    // The stream goes before the recogniser it was created from. An exception leaving a destructor
    // would end the process, hence the catch-all.
    discardStream();
    library_->api().destroyOnlineRecognizer(recognizer_);
  } catch (...) {
    // Nothing more can be done about a library object that fails to go away.
  }
}

bool WorkerSession::startSentence(const QString& hotwordText) {
  const SherpaOnnxFunctions& api = library_->api();
  const sherpa::OnlineStream* stream = nullptr;
  bool accepted = true;
  if (!hotwordText.isEmpty()) {
    try {
      stream = api.createOnlineStreamWithHotwords(recognizer_, hotwordText.toUtf8().constData());
    } catch (...) {
      // A throw and a null result are treated alike: both lead to the plain stream below and a
      // false return.
      stream = nullptr;
    }
    accepted = stream != nullptr;
  }
  if (!stream) {
    stream = api.createOnlineStream(recognizer_);
    if (!stream)
      throw std::runtime_error("SherpaOnnxCreateOnlineStream returned NULL");
  }
  // The old stream is dropped only once the new one exists, so a failed creation leaves the
  // previous sentence as it was.
  discardStream();
  stream_ = stream;
  return accepted;
}

QString WorkerSession::acceptChunk(QByteArrayView pcm, bool emitPartials) {
  // Fewer than two bytes do not make up one 16-bit sample.
  if (!stream_ || pcm.size() < 2)
    return {};
  const std::vector<float> samples = pcm16ToFloat32(pcm);
  library_->api().onlineStreamAcceptWaveform(stream_, kSampleRate, samples.data(),
                                             static_cast<std::int32_t>(samples.size()));
  decodeWhileReady();
  return emitPartials ? currentText() : QString();
}

QString WorkerSession::finish() {
  if (!stream_)
    return {};
  const SherpaOnnxFunctions& api = library_->api();
  const std::vector<float> silence(kTailSilenceSamples, 0.0f);
  api.onlineStreamAcceptWaveform(stream_, kSampleRate, silence.data(),
                                 static_cast<std::int32_t>(silence.size()));
  // The end of input is announced before the last decoding round, so the library no longer holds
  // frames back for more audio.
  api.onlineStreamInputFinished(stream_);
  decodeWhileReady();
  QString text = currentText();
  discardStream();
  return text;
}

void WorkerSession::discardStream() {
  if (!stream_)
    return;
  const sherpa::OnlineStream* stream = stream_;
  // Cleared before the library call, so if that call throws, the destructor does not destroy the
  // same stream again.
  stream_ = nullptr;
  library_->api().destroyOnlineStream(stream);
}

void WorkerSession::decodeWhileReady() {
  // Decoding a stream that is not ready ends the whole process inside the library.
  const SherpaOnnxFunctions& api = library_->api();
  while (api.isOnlineStreamReady(recognizer_, stream_) == 1)
    api.decodeOnlineStream(recognizer_, stream_);
}

QString WorkerSession::currentText() const {
  const SherpaOnnxFunctions& api = library_->api();
  const sherpa::OnlineRecognizerResult* result = api.getOnlineStreamResult(recognizer_, stream_);
  if (!result)
    return {};
  // The text belongs to the result, so it is copied before the result is destroyed.
  const QString text = result->text ? QString::fromUtf8(result->text) : QString();
  api.destroyOnlineRecognizerResult(result);
  return normalizeCjkTrimmed(text);
}

}  // namespace orvane
