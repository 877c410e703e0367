#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/text/text_optimization_client.h"
#include "core/src/util/clock.h"
#include "core/src/util/logger.h"
#include "core/src/voice/asr_monotonic_tracker.h"
#include "core/src/voice/semantic_boundary_detector.h"

namespace orvane {

// Joins the polished beginning of the preview and its raw tail: one space between two ASCII
// letters or digits, nothing otherwise (Chinese text, punctuation, white space at the seam).
QString joinPreview(const QString& polished, const QString& tail);

// The live preview of a dictation in live-polish mode: each partial transcript is cut at
// semantic boundaries, the prefix up to the boundary is polished as a whole (one request at a
// time), and the preview shows the polished prefix followed by the raw rest. An answer that no
// longer matches the transcript is dropped. Display only: the final text is polished again.
class StreamingVoiceInputPolishSession {
 public:
  // Receives (latest raw text, preview text).
  using PreviewCallback = std::function<void(const QString& raw, const QString& preview)>;

  StreamingVoiceInputPolishSession(TextOptimizationClient& optimizer, const Clock& clock,
                                   PreviewCallback onPreview);
  ~StreamingVoiceInputPolishSession();
  StreamingVoiceInputPolishSession(const StreamingVoiceInputPolishSession&) = delete;
  StreamingVoiceInputPolishSession& operator=(const StreamingVoiceInputPolishSession&) = delete;

  void consumePartial(const QString& partial);
  // Stops for good; a running request's answer is ignored.
  void cancel();
  bool isCancelled() const { return cancelled_; }

 private:
  using Time = std::chrono::microseconds;
  struct PolishTask {
    bool cancelled = false;
  };

  void applyRevision(const QString& text, Time now);
  void publishPreview();
  void evaluateBoundary(Time now);
  void startCumulativePolish(qsizetype end, SemanticBoundaryReason reason, Time now);
  void finishRequest(qint64 elapsedMs, std::optional<QString> answer, const QString& error,
                     quint64 epoch, quint64 id, const QString& source);
  void dropInFlight();
  static QCoro::Task<void> request(StreamingVoiceInputPolishSession* self,
                                   std::weak_ptr<const bool> alive,
                                   std::shared_ptr<PolishTask> task, quint64 epoch, quint64 id,
                                   QString source);

  TextOptimizationClient& optimizer_;
  const Clock& clock_;
  PreviewCallback onPreview_;
  RuleBasedSemanticBoundaryDetector detector_;
  ASRMonotonicTracker tracker_;
  Logger log_{QStringLiteral("orvane.text")};

  QString latestText_;
  std::optional<Time> lastUpdate_;
  std::optional<Time> pendingSince_;
  qsizetype committedCount_ = 0;
  qsizetype appliedCount_ = 0;
  QString polishedSource_;
  QString polishedText_;
  QString stickyText_;
  qsizetype stickyCount_ = 0;
  std::optional<std::pair<QString, QString>> lastPublished_;
  std::shared_ptr<PolishTask> inFlightTask_;
  std::optional<quint64> inFlightId_;
  std::optional<QString> inFlightSource_;
  quint64 requestCounter_ = 0;
  quint64 epoch_ = 0;
  bool cancelled_ = false;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
