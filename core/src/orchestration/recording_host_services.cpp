/*
 * Carries what the recording sessions report into the shared coordinator context: the recorder,
 * overlay, history, toasts and published state. The setters for the recorder state, preview text,
 * level and elapsed time return early on an unchanged value; otherwise they tell the collaborator
 * concerned first and publish afterwards. Operations that wait for history, permissions or the
 * cloud hold a weak copy of the context's alive flag, and touch the context again only if that
 * flag still exists. Cloud availability is shared between a check that asks the service and
 * sessions that report what they learned, and a generation counter decides whose value stands.
 */
#include "core/src/orchestration/recording_host_services.h"

#include "core/src/history/vocabulary_term.h"
#include "core/src/meeting/meeting_keyterm_limits.h"
#include "core/src/orchestration/orvane_toasts.h"
#include "core/src/util/with_timeout.h"

namespace orvane {

PermissionState RecordingHostServices::permissionState() const {
  return c_.permissions->state();
}

QCoro::Task<void> RecordingHostServices::refreshPermissions() {
  // The bound operation does its own storing and publishing, so the plain re-read below must not
  // run after it.
  if (refreshPermissionsOperation) {
    co_await refreshPermissionsOperation();
    co_return;
  }
  const std::weak_ptr<const bool> alive = c_.alive;
  const PermissionState refreshed = co_await c_.permissions->refresh();
  if (alive.expired())
    co_return;
  c_.publish([&](OrvaneCoordinatorState& s) { s.permissions = refreshed; });
}

void RecordingHostServices::setRecorderState(RecorderState state) {
  // The comparison also protects the history calls below: reporting the same recording state twice
  // prepares one insert, not two.
  if (c_.state()->recorderState == state)
    return;
  // A recording ends with a record (or none, when it goes back to idle without one).
  if (std::holds_alternative<RecorderRecording>(state))
    c_.history->prepareInsert();
  else if (std::holds_alternative<RecorderIdle>(state))
    c_.history->releasePreparedInsert();
  // The state is moved from here, so the checks on its kind have to come before this line. States
  // other than recording and idle leave a prepared insert as it is, since the record may still be
  // on its way.
  c_.publish([&](OrvaneCoordinatorState& s) { s.recorderState = std::move(state); });
}

void RecordingHostServices::showOverlay(OverlayState state) {
  // The overlay controller emits its new state; the coordinator's subscription publishes.
  c_.overlay->show(std::move(state));
}

void RecordingHostServices::hideOverlay() {
  c_.overlay->hide();
}

void RecordingHostServices::setLivePreviewText(const QString& text) {
  if (c_.state()->voiceInputLivePreviewText == text)
    return;
  c_.overlay->setPreviewText(text);
  c_.publish([&](OrvaneCoordinatorState& s) { s.voiceInputLivePreviewText = text; });
}

void RecordingHostServices::setInputLevel(double level) {
  // The comparison is exact, so even a tiny change of level goes to the overlay and is published.
  if (c_.state()->inputLevel == level)
    return;
  c_.overlay->setLevel(level);
  c_.publish([&](OrvaneCoordinatorState& s) { s.inputLevel = level; });
}

void RecordingHostServices::setElapsed(Duration elapsed) {
  if (c_.state()->recordingElapsed == elapsed)
    return;
  c_.overlay->setElapsed(elapsed);
  c_.publish([&](OrvaneCoordinatorState& s) { s.recordingElapsed = elapsed; });
  // The running clock doubles as the timer for the shortcut health probe. The recorder state is
  // checked because elapsed time can also be set outside a recording, for instance back to zero,
  // and no probe is wanted then.
  if (std::holds_alternative<RecorderRecording>(c_.state()->recorderState))
    c_.shortcuts->probeHealthIfDue();
}

void RecordingHostServices::setErrorMessage(std::optional<LocalizedMessage> message) {
  // The cause is noted together with the readings at this moment, so that followErrorCause can
  // later tell a cause that went away from one that was never seen. This and the copy into
  // lastErrorMessage must precede the publish, which moves the message out.
  c_.errorCause.raised(message, causeReading());
  c_.lastErrorMessage = message;
  c_.publish([&](OrvaneCoordinatorState& s) { s.errorMessage = std::move(message); });
}

CauseReading RecordingHostServices::causeReading() const {
  // Without a permissions or session collaborator the reading falls back to a default permission
  // state and to not signed in, so an error can be raised before either is there.
  return CauseReading{c_.permissions ? c_.permissions->state() : PermissionState(),
                      c_.session && c_.session->isSignedIn()};
}

void RecordingHostServices::followErrorCause() {
  const std::optional<ErrorCause> cause = c_.errorCause.cause();
  // Two cases keep the message: it names no known cause, or the current readings do not show that
  // its cause is gone.
  if (!cause || !c_.errorCause.causeGone(causeReading()))
    return;
  c_.log.info(QStringLiteral("the error message's cause is gone (") + toWireName(*cause) +
              QStringLiteral("); the message is taken away"));
  // Both copies of the message are cleared together; otherwise lastErrorMessage would still hold
  // an error that the state no longer shows.
  c_.lastErrorMessage.reset();
  c_.amend([](OrvaneCoordinatorState& s) { s.errorMessage.reset(); });
}

QCoro::Task<Shared<HistoryRecord>> RecordingHostServices::persistVoiceInputResult(
    Shared<SpeechTextEnvelope> envelope, QString audioPath, double durationSeconds) {
  const std::weak_ptr<const bool> alive = c_.alive;
  // The time is read before the insert is awaited, so a slow write does not shift the record's
  // time.
  const Instant now = c_.ports.clock.now();
  const Shared<HistoryRecord> record = co_await c_.history->insertVoiceInputResult(
      envelope, std::move(audioPath), durationSeconds, now);
  // The insert has already finished here, so the record is returned even when the coordinator is
  // gone; only the latest result, the upload count and the publish are skipped.
  if (!alive.expired()) {
    c_.history->setLatestResult(envelope, record);
    c_.uploads->recount();
    c_.publish();
  }
  co_return Shared<HistoryRecord>(record);
}

QCoro::Task<void> RecordingHostServices::persistFailedVoiceInput(QString audioPath,
                                                                 double durationSeconds,
                                                                 QString failure) {
  const std::weak_ptr<const bool> alive = c_.alive;
  co_await c_.history->insertFailedVoiceInput(std::move(audioPath), durationSeconds,
                                              c_.ports.clock.now(), std::move(failure));
  if (alive.expired())
    co_return;
  c_.uploads->recount();
  c_.publish();
}

void RecordingHostServices::recordVoiceInputLatencyReport(const QString& line) {
  c_.log.info(line);
  c_.publish([&](OrvaneCoordinatorState& s) { s.lastVoiceInputLatencyReport = line; });
}

void RecordingHostServices::presentToast(ToastItem toast, std::optional<Millis> autoDismissAfter) {
  c_.toasts->present(std::move(toast), autoDismissAfter);
  c_.publish();
}

void RecordingHostServices::dismissToast(const QString& id) {
  c_.toasts->dismiss(id);
  c_.publish();
}

void RecordingHostServices::presentMeetingStreamFallbackToast() {
  presentToast(OrvaneToasts::meetingStreamFallback(), OrvaneToasts::kMeetingStreamFallbackTime);
}

QCoro::Task<void> RecordingHostServices::stopMultiSpeakerRecording() {
  // Until a stop function is bound this completes at once and stops nothing.
  if (stopMeeting)
    co_await stopMeeting();
}

QStringList RecordingHostServices::keytermSnapshot() const {
  return meeting_keyterm_limits::vocabularyKeyterms(c_.state()->vocabulary.get());
}

QStringList RecordingHostServices::protectedTermSnapshot() const {
  QStringList terms;
  // Unlike the key terms, this list is neither shortened nor freed of duplicates: 40 vocabulary
  // terms give 40 entries.
  for (const VocabularyTerm& term : c_.state()->vocabulary.get())
    terms << term.term;
  return terms;
}

void RecordingHostServices::pushOptimizerContext() {
  c_.optimizer->applyContext(c_.scenes->selection(), c_.state()->voiceInputPolishLevel,
                             protectedTermSnapshot());
}

void RecordingHostServices::setCloudVoiceAvailability(CloudVoiceAvailability availability) {
  if (c_.states.isClosed() || c_.isShuttingDown)
    return;
  // Raising the counter makes a check in flight stale. If a check began as generation 5 and a
  // session reports a value meanwhile, the counter becomes 6 and the check's later answer is
  // dropped.
  ++c_.availabilityGeneration;
  c_.publish([&](OrvaneCoordinatorState& s) { s.cloudVoiceAvailability = availability; });
}

QCoro::Task<void> RecordingHostServices::refreshCloudVoiceAvailability() {
  // The number is taken before the sign-in test, so even a call that ends early with unknown
  // outdates an older check that is still waiting.
  const quint64 generation = ++c_.availabilityGeneration;
  if (!c_.session->isSignedIn() || !c_.collaborators.hasVoiceAvailabilityService()) {
    setCloudVoiceAvailability(CloudVoiceAvailability::unknown);
    co_return;
  }
  const std::weak_ptr<const bool> alive = c_.alive;
  auto answer = CloudVoiceAvailability::unknown;
  try {
    // The request is made inside the try block, so a failure while it is being created, a failure
    // while waiting and a timeout all end as unknown.
    answer = co_await withTimeout(c_.ports.scheduler, c_.collaborators.fetchVoiceAvailability(),
                                  kAvailabilityTimeout);
  } catch (...) {
    // A failed or late answer says nothing about the service.
    answer = CloudVoiceAvailability::unknown;
  }
  // The alive flag is tested first because the counter lives in the context, which may not be read
  // once the flag has expired.
  if (alive.expired() || c_.availabilityGeneration != generation)
    co_return;
  setCloudVoiceAvailability(answer);
}

}  // namespace orvane
