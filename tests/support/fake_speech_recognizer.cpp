/*
 * Plays a recogniser from scripted answers. Each transcription is recorded before the first token
 * check, so a run cancelled at the start is listed too. The stream variant collects the whole PCM
 * input before it takes its answer; the file variant notes the path and never opens it.
 */
#include "tests/support/fake_speech_recognizer.h"

#include "core/src/ports/speech_recognition_exception.h"

namespace orvane::test {
namespace {

void throwIfCancelled(const CancellationToken& token) {
  if (token.isCancelled())
    throw SpeechRecognitionException(SpeechRecognitionFailure::cancelled,
                                     QStringLiteral("recognition cancelled"));
}

}  // namespace

QCoro::Task<void> FakeSpeechRecognizer::prepare() {
  ++prepareCalls;
  co_await prepareOutcome.pass();
}

QCoro::Task<SpeechRecognitionResult> FakeSpeechRecognizer::transcribeStream(
    QCoro::AsyncGenerator<QByteArray> pcm, CancellationToken token, QStringList hotWords,
    PartialTextCallback onPartial) {
  const auto index = streamRuns.size();
  streamRuns.append({{}, 0, hotWords, static_cast<bool>(onPartial)});
  throwIfCancelled(token);
  for (auto it = co_await pcm.begin(); it != pcm.end(); co_await ++it) {
    // Looked up by index for each chunk, because another run may append to streamRuns during the
    // co_await and move its elements.
    auto& run = streamRuns[index];
    run.pcm += *it;
    const int chunk = run.chunks++;
    // Chunks beyond the script report nothing: with two partials, chunks 0 and 1 call back and
    // chunk 2 does not.
    if (onPartial && chunk < partials.size())
      onPartial(partials[chunk]);
    // Checked after the callback, so a cancel made inside onPartial ends the run before another
    // chunk is requested.
    throwIfCancelled(token);
  }
  co_return co_await streamResults.next();
}

QCoro::Task<SpeechRecognitionResult> FakeSpeechRecognizer::transcribeFile(QString path,
                                                                          CancellationToken token,
                                                                          QStringList hotWords) {
  fileRuns.append({path, hotWords});
  throwIfCancelled(token);
  co_return co_await fileResults.next();
}

bool FakeSpeechRecognizer::isHotwordEncodable(const QString& term) const {
  return !unencodableTerms.contains(term);
}

QCoro::Task<void> FakeSpeechRecognizer::dispose() {
  ++disposeCalls;
  co_return;
}

}  // namespace orvane::test
