/*
 * Shows a live preview made of a polished prefix followed by the raw rest of the transcript. Each
 * partial passes through the tracker, updates the state, publishes a preview and may start a
 * polish request; its answer is applied, published and followed by another boundary check. One
 * request is in flight at a time, and each sends the whole prefix from the start, so its answer
 * replaces the earlier polish. committedCount_ marks what has been sent and appliedCount_ what has
 * been answered. Request ids, the epoch and a cancel flag keep outdated answers out.
 */
#include "core/src/voice/streaming_voice_input_polish_session.h"

#include <algorithm>

#include "core/src/text/character_classes.h"
#include "core/src/text/graphemes.h"
#include "core/src/text/text_trimming.h"
#include "core/src/util/detach.h"

namespace orvane {

namespace {

bool startsWithGraphemeWhiteSpace(const QString& grapheme) {
  if (grapheme.isEmpty())
    return false;
  const char32_t c = grapheme.toUcs4().value(0);
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool needsSpace(const QString& grapheme) {
  return !startsWithGraphemeWhiteSpace(grapheme) && !isPunctuationCharacter(grapheme) &&
         isAsciiAlphanumericCharacter(grapheme);
}

// The text neither continues `source` nor is a beginning of it.
bool departsFrom(const QString& text, const QString& source) {
  // An empty source never departs, because every text starts with it; a revision before the first
  // polish therefore causes no reset.
  return !text.startsWith(source) && !source.startsWith(text);
}

QString reasonLabel(SemanticBoundaryReason reason) {
  switch (reason) {
    case SemanticBoundaryReason::punctuation:
      return QStringLiteral("punct");
    case SemanticBoundaryReason::pause:
      return QStringLiteral("pause");
    case SemanticBoundaryReason::lengthFallback:
      return QStringLiteral("length");
    case SemanticBoundaryReason::timeFallback:
      return QStringLiteral("time");
  }
  return QString();
}

}  // namespace

QString joinPreview(const QString& polished, const QString& tail) {
  if (polished.isEmpty())
    return tail;
  if (tail.isEmpty())
    return polished;
  const QStringList left = Graphemes::split(polished);
  const QStringList right = Graphemes::split(tail);
  // Both sides must be ASCII letters or digits: "hello" and "world" get a space, "你好" and "world"
  // do not.
  if (needsSpace(left.last()) && needsSpace(right.first()))
    return polished + QLatin1Char(' ') + tail;
  return polished + tail;
}

StreamingVoiceInputPolishSession::StreamingVoiceInputPolishSession(
    TextOptimizationClient& optimizer, const Clock& clock, PreviewCallback onPreview)
    : optimizer_(optimizer), clock_(clock), onPreview_(std::move(onPreview)) {}

StreamingVoiceInputPolishSession::~StreamingVoiceInputPolishSession() {
  cancel();
}

void StreamingVoiceInputPolishSession::consumePartial(const QString& partial) {
  if (cancelled_)
    return;
  const Time now = clock_.monotonic();
  const ASRMonotonicUpdate update = tracker_.ingest(partial);
  if (update.text.isEmpty())
    return;
  switch (update.status) {
    case ASRMonotonicStatus::revised:
      applyRevision(update.text, now);
      break;
    case ASRMonotonicStatus::unchanged:
      // lastUpdate_ is left alone, so repeated identical partials let the pause run on and can
      // trigger its boundary.
      latestText_ = update.text;
      break;
    case ASRMonotonicStatus::appended:
      // Text the tracker calls appended may still disagree with the source of the current polish,
      // and the old polish must not be put in front of it.
      if (!polishedSource_.isEmpty() && departsFrom(update.text, polishedSource_)) {
        applyRevision(update.text, now);
      } else {
        latestText_ = update.text;
        lastUpdate_ = now;
        // An already running wait keeps its start, so the time fallback measures from the oldest
        // unsent text and not from the latest partial.
        if (!pendingSince_ && committedCount_ < Graphemes::count(update.text))
          pendingSince_ = now;
      }
      break;
  }
  publishPreview();
  evaluateBoundary(now);
}

void StreamingVoiceInputPolishSession::dropInFlight() {
  inFlightId_.reset();
  inFlightSource_.reset();
  // The flag is set before this share is released; the coroutine holds its own share and reads the
  // flag when the answer arrives.
  if (inFlightTask_)
    inFlightTask_->cancelled = true;
  inFlightTask_.reset();
}

void StreamingVoiceInputPolishSession::applyRevision(const QString& text, Time now) {
  latestText_ = text;
  lastUpdate_ = now;
  // A request survives when the new text still begins with what was sent, since its answer still
  // fits that prefix.
  const bool keepRequest = inFlightSource_ && text.startsWith(*inFlightSource_);
  if (!keepRequest) {
    ++epoch_;
    dropInFlight();
  }
  const qsizetype n = Graphemes::count(text);
  if (departsFrom(text, polishedSource_)) {
    if (!polishedText_.isEmpty()) {
      stickyText_ = polishedText_;
      stickyCount_ = appliedCount_;
    }
    pendingSince_ = now;
    committedCount_ = 0;
    appliedCount_ = 0;
    polishedSource_.clear();
    polishedText_.clear();
    log_.info(QStringLiteral("Lumeth LivePolish reset reason=asr_non_monotonic, chars=%1, "
                             "stickyChars=%2")
                  .arg(n)
                  .arg(Graphemes::count(stickyText_)));
    return;
  }
  // The dropped request's range counts as unsent again: with 20 graphemes applied and 35 sent, the
  // count returns to 20.
  if (!keepRequest)
    committedCount_ = appliedCount_;
  pendingSince_ = committedCount_ >= n ? std::nullopt : std::optional<Time>(now);
  if (appliedCount_ > 0)
    log_.info(
        QStringLiteral("Lumeth LivePolish revision kept=%1, chars=%2").arg(appliedCount_).arg(n));
}

void StreamingVoiceInputPolishSession::publishPreview() {
  const qsizetype n = Graphemes::count(latestText_);
  // The sticky polish is used only until a new one exists and while the text is longer than the
  // part it covers. With a sticky count of 20 and 25 graphemes, the last 5 follow it raw; at 20 or
  // fewer, the raw text is shown alone.
  const bool useSticky = polishedText_.isEmpty() && !stickyText_.isEmpty() && stickyCount_ < n;
  const QString& polished = useSticky ? stickyText_ : polishedText_;
  const qsizetype count = useSticky ? stickyCount_ : appliedCount_;
  const QString preview = joinPreview(polished, Graphemes::sub(latestText_, std::min(count, n), n));
  std::pair<QString, QString> pair{latestText_, preview};
  // Callers publish freely after each step; an unchanged pair does not reach the callback again.
  if (lastPublished_ == pair)
    return;
  lastPublished_ = pair;
  if (onPreview_)
    onPreview_(pair.first, pair.second);
}

void StreamingVoiceInputPolishSession::evaluateBoundary(Time now) {
  // Text arriving during a request waits here, and finishRequest calls again once the request has
  // ended. The cancelled check also covers a preview callback that has just called cancel().
  if (cancelled_ || inFlightId_ || !lastUpdate_)
    return;
  const std::optional<SemanticBoundaryDecision> decision =
      detector_.decision(*lastUpdate_, now, pendingSince_, committedCount_, latestText_);
  if (decision && decision->end > committedCount_)
    startCumulativePolish(decision->end, decision->reason, now);
}

void StreamingVoiceInputPolishSession::startCumulativePolish(qsizetype end,
                                                             SemanticBoundaryReason reason,
                                                             Time now) {
  const QString source = Graphemes::take(latestText_, end);
  // Returning before any state changes keeps a blank prefix uncommitted, so later text can extend
  // it.
  if (trimWhitespaceAndNewlines(source).isEmpty())
    return;
  const quint64 id = ++requestCounter_;
  inFlightId_ = id;
  inFlightSource_ = source;
  // The count advances on sending, not on the answer. A cut at 18 of 30 graphemes leaves 12
  // waiting from now; a cut at 30 clears the wait.
  committedCount_ = Graphemes::count(source);
  pendingSince_ =
      committedCount_ >= Graphemes::count(latestText_) ? std::nullopt : std::optional<Time>(now);
  log_.info(QStringLiteral("Lumeth LivePolish cumulative request id=%1, revision=%2, reason=%3")
                .arg(id)
                .arg(committedCount_)
                .arg(reasonLabel(reason)));
  inFlightTask_ = std::make_shared<PolishTask>();
  // The epoch, id and source are passed by value, because the members may change while the request
  // is suspended.
  detach(request(this, alive_, inFlightTask_, epoch_, id, source), log_,
         QStringLiteral("live polish request failed"));
}

QCoro::Task<void> StreamingVoiceInputPolishSession::request(StreamingVoiceInputPolishSession* self,
                                                            std::weak_ptr<const bool> alive,
                                                            std::shared_ptr<PolishTask> task,
                                                            quint64 epoch, quint64 id,
                                                            QString source) {
  const Time started = self->clock_.monotonic();
  std::optional<QString> answer;
  QString error;
  try {
    answer = co_await self->optimizer_.optimizeCumulative(source);
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
  }
  // The session may have been destroyed during the wait, so self must not be touched before this
  // check.
  if (alive.expired() || task->cancelled)
    co_return;
  const qint64 elapsedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(self->clock_.monotonic() - started)
          .count();
  self->finishRequest(elapsedMs, answer, error, epoch, id, source);
}

void StreamingVoiceInputPolishSession::finishRequest(qint64 elapsedMs,
                                                     std::optional<QString> answer,
                                                     const QString& error, quint64 epoch,
                                                     quint64 id, const QString& source) {
  // An answer that is no longer the current request must not clear the state of a newer one.
  if (inFlightId_ != id)
    return;
  // Cleared before the outcome is examined, as evaluateBoundary below would return at once while
  // an id is set.
  inFlightId_.reset();
  inFlightSource_.reset();
  inFlightTask_.reset();
  if (cancelled_ || epoch != epoch_)
    return;
  const qsizetype sourceCount = Graphemes::count(source);
  if (answer) {
    // The transcript may have moved on during the wait; an answer is used only if its source is
    // still a prefix.
    if (latestText_.startsWith(source)) {
      const QString polished = trimWhitespaceAndNewlines(*answer);
      // A blank answer leaves the previous polish in place. After it, as after a failure,
      // committedCount_ stays put, so with 18 sent the next request needs at least 26 graphemes
      // and covers the first 18 again.
      if (!polished.isEmpty()) {
        polishedText_ = polished;
        appliedCount_ = sourceCount;
        polishedSource_ = source;
        stickyText_.clear();
        stickyCount_ = 0;
        log_.info(QStringLiteral("Lumeth LivePolish cumulative applied id=%1, revision=%2, "
                                 "changed=%3, elapsed=%4ms")
                      .arg(id)
                      .arg(sourceCount)
                      .arg(polished != source ? QStringLiteral("true") : QStringLiteral("false"))
                      .arg(elapsedMs));
      }
    } else {
      log_.info(
          QStringLiteral("Lumeth LivePolish cumulative discarded id=%1, reason=stale_snapshot")
              .arg(id));
    }
  } else {
    log_.info(QStringLiteral("Lumeth LivePolish cumulative failed id=%1, revision=%2, "
                             "elapsed=%3ms, error=%4")
                  .arg(id)
                  .arg(sourceCount)
                  .arg(elapsedMs)
                  .arg(error));
  }
  // Runs after failures too, so that waiting text gets its next boundary check without a new
  // partial.
  publishPreview();
  evaluateBoundary(clock_.monotonic());
}

void StreamingVoiceInputPolishSession::cancel() {
  // Final for the session: nothing here resets the flag, and later partials are ignored. The
  // optimizer call itself is not stopped; its answer is dropped when it arrives.
  cancelled_ = true;
  ++epoch_;
  dropInFlight();
}

}  // namespace orvane
