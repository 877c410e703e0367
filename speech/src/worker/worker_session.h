#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

#include "speech/src/worker/sherpa_onnx_library.h"

namespace orvane {

// One online recogniser of the speech library and the decoding stream of the current
// sentence. Lives in the recognition worker; destroying it frees both. Library calls may
// throw (the library lets C++ exceptions out); the worker turns that into a failed request.
class WorkerSession {
 public:
  // Checks the model folder (ZephModelPreflight) and creates a recogniser for it. Throws
  // SpeechRecognitionException when the folder fails the check, and another error when the
  // library refuses the configuration.
  static std::unique_ptr<WorkerSession> create(std::shared_ptr<const SherpaOnnxLibrary> library,
                                               const QString& modelFolder);

  WorkerSession(std::shared_ptr<const SherpaOnnxLibrary> library,
                const sherpa::OnlineRecognizer* recognizer);
  ~WorkerSession();
  WorkerSession(const WorkerSession&) = delete;
  WorkerSession& operator=(const WorkerSession&) = delete;

  // Opens the stream of a new sentence, with the hot words when the text is not empty.
  // Returns whether the hot words were accepted (true for none); a refused hot-word stream
  // falls back to a plain one.
  bool startSentence(const QString& hotwordText);
  // Feeds 16 kHz PCM and decodes what is ready. Returns the text so far when asked for
  // partials, else the empty text; also the empty text with no stream or under 2 bytes.
  QString acceptChunk(QByteArrayView pcm, bool emitPartials);
  // Pads 0.8 s of silence (the library decodes only whole chunks and would drop the last
  // partial one), finishes the stream, decodes the rest and returns the final text. The
  // stream is gone afterwards. The empty text with no stream.
  QString finish();
  void discardStream();

  bool hasStream() const { return stream_ != nullptr; }

 private:
  void decodeWhileReady();
  QString currentText() const;

  std::shared_ptr<const SherpaOnnxLibrary> library_;
  const sherpa::OnlineRecognizer* recognizer_;
  const sherpa::OnlineStream* stream_ = nullptr;
};

}  // namespace orvane
