/*
 * Fits the voice session's request to LocalStreamingRun and hands the run back as a
 * VoiceRecognitionRun. startLocalVoiceRecognition() translates the request, LivePolish puts the
 * core polish session behind the small interface the run expects, and LocalRun forwards the
 * session's calls to the shared run.
 */
#include "speech/src/local_voice_recognition_run.h"

#include "core/src/ports/audio_capture_session.h"
#include "core/src/voice/streaming_voice_input_polish_session.h"
#include "speech/src/local_streaming_run.h"

namespace orvane {

namespace {

class LocalRun final : public VoiceRecognitionRun {
 public:
  explicit LocalRun(std::shared_ptr<LocalStreamingRun> run) : run_(std::move(run)) {}
  QCoro::Task<SpeechRecognitionResult> task() override { return run_->task(); }
  // After an earlier finish() or cancel() this returns a task that does nothing, so the session
  // may call it again.
  QCoro::Task<void> finish() override {
    if (run_->isFinished())
      return noWork();
    return run_->finish();
  }
  QCoro::Task<void> cancel() override { return run_->cancel(); }

 private:
  static QCoro::Task<void> noWork() { co_return; }
  std::shared_ptr<LocalStreamingRun> run_;
};

class LivePolish final : public LivePolishSession {
 public:
  LivePolish(TextOptimizationClient& optimizer, const Clock& clock,
             std::function<void(const QString&)> onPreview)
      : session_(optimizer, clock,
                 [onPreview = std::move(onPreview)](const QString&, const QString& preview) {
                   // The polish session reports two texts; only the second, the preview, is passed
                   // on.
                   if (onPreview)
                     onPreview(preview);
                 }) {}
  void consumePartial(const QString& rawText) override { session_.consumePartial(rawText); }
  void cancel() override { session_.cancel(); }

 private:
  StreamingVoiceInputPolishSession session_;
};

}  // namespace

std::shared_ptr<VoiceRecognitionRun> startLocalVoiceRecognition(LocalRecognitionRequest request) {
  if (!request.capture)
    return nullptr;
  LocalStreamingRequest local;
  local.hotWords = request.hotWords;
  local.onPreview = request.onPreview;
  // Connects nothing yet: start() calls the subscription after its own checks, so a refused
  // request leaves the capture untouched.
  local.capturePcm = subscribeToCapturePcm(request.capture);
  local.livePolish = request.processingMode == VoiceInputProcessingMode::livePolish;
  local.provider = toWireName(request.provider);
  local.recognizer = request.recognizer;
  // A polish session needs both. With either one missing startLivePolish stays empty, and a
  // live-polish request runs as plain recognition without previews.
  if (request.streamingOptimizer && request.clock) {
    TextOptimizationClient* optimizer = request.streamingOptimizer;
    const Clock* clock = request.clock;
    local.startLivePolish = [optimizer, clock](std::function<void(const QString&)> onPreview) {
      return std::unique_ptr<LivePolishSession>(
          std::make_unique<LivePolish>(*optimizer, *clock, std::move(onPreview)));
    };
  }
  std::shared_ptr<LocalStreamingRun> run = LocalStreamingRun::start(std::move(local));
  if (!run)
    return nullptr;
  return std::make_shared<LocalRun>(std::move(run));
}

}  // namespace orvane
