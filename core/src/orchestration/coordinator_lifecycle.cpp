#include "core/src/orchestration/coordinator_lifecycle.h"

#include <exception>

#include "core/src/meeting/meeting_recording.h"
#include "core/src/orchestration/orvane_toasts.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/settings/settings_keys.h"
#include "core/src/util/async_latch.h"
#include "core/src/util/detach.h"
#include "core/src/util/freed_memory.h"
#include "core/src/util/with_timeout.h"

namespace orvane {

namespace {

QString errorText(const std::exception& error) {
  return QString::fromUtf8(error.what());
}

// Awaits a task whose answer nobody needs.
QCoro::Task<void> ignoreAnswer(QCoro::Task<int> task) {
  co_await task;
}

QCoro::Task<void> waitFor(AsyncLatch latch) {
  co_await latch.wait();
}

}  // namespace

QCoro::Task<void> CoordinatorLifecycle::startStep(QString name, QCoro::Task<void> step) {
  // A step still waiting when the program ends is resumed as its parts go: then nothing of
  // the coordinator is there to tell.
  const std::weak_ptr<const bool> alive = c_.alive;
  try {
    co_await step;
  } catch (const std::exception& error) {
    if (alive.expired())
      co_return;
    c_.log.warning(QStringLiteral("start step \"") + name + QStringLiteral("\" failed; going on"),
                   errorText(error));
  }
}

void CoordinatorLifecycle::startStep(const QString& name, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& error) {
    c_.log.warning(QStringLiteral("start step \"") + name + QStringLiteral("\" failed; going on"),
                   errorText(error));
  }
}

QCoro::Task<void> CoordinatorLifecycle::refreshPermissionsStep() {
  co_await c_.permissions->refresh();
}

QCoro::Task<void> CoordinatorLifecycle::loadVocabularyStep() {
  const SharedList<VocabularyTerm> vocabulary = co_await c_.collaborators.loadVocabulary();
  c_.amend([&](OrvaneCoordinatorState& s) { s.vocabulary = vocabulary; });
}

QCoro::Task<void> CoordinatorLifecycle::start() {
  SettingsStore& settings = c_.ports.settings;
  const Instant startedAt = c_.ports.clock.now();

  // Preferences.
  const bool speakerLabels =
      settings.getBool(settings_registry::meetingSpeakerLabelsEnabled.name).value_or(true);
  const bool autoSummary =
      settings.getBool(settings_registry::meetingAutoSummaryEnabled.name).value_or(true);
  const bool onboardingCompleted = storedBool(settings, settings_keys::onboardingCompleted);
  Shared<MeetingMinutesGenerationOptions> minutesOptions;
  bool streaming = false;
  VoiceInputPolishLevel polishLevel = VoiceInputPolishLevel::high;
  startStep(QStringLiteral("preferences"), [&] {
    minutesOptions = c_.collaborators.loadMinutesDefaults();
    streaming = c_.collaborators.meetingStreamingEnabled();
    polishLevel = c_.collaborators.resolvePolishLevel(onboardingCompleted);
    c_.optimizer->applyPolishLevel(polishLevel);
  });

  // Stored data, permissions, scenes and the overlay's place, one after the other. A quit may
  // begin during any of them: the start then ends there, leaving the rest to a runtime that is
  // going away.
  const StartSteps loads = {
      {QStringLiteral("history load"), [this] { return c_.history->load(); }},
      {QStringLiteral("entries load"), [this] { return c_.entries->load(); }},
      {QStringLiteral("answers load"), [this] { return c_.answers->load(); }},
      {QStringLiteral("shortcut bindings load"), [this] { return c_.shortcuts->load(); }},
      {QStringLiteral("permissions refresh"), [this] { return refreshPermissionsStep(); }},
      {QStringLiteral("vocabulary load"), [this] { return loadVocabularyStep(); }},
      {QStringLiteral("scene detection"), [this] { return c_.scenes->start(); }},
      {QStringLiteral("overlay origin"), [this] { return c_.overlay->restoreOrigin(); }},
  };
  if (!co_await runStartSteps(loads))
    co_return;
  startStep(QStringLiteral("history damage notice"), [&] { tellHistoryDamage(); });

  c_.amend([&](OrvaneCoordinatorState& s) {
    s.meetingSpeakerLabelsEnabled = speakerLabels;
    s.meetingAutoSummaryEnabled = autoSummary;
    s.meetingMinutesOptions = minutesOptions;
    s.meetingStreamingTranscriptionEnabled = streaming;
    s.voiceInputPolishLevel = polishLevel;
  });
  startStep(QStringLiteral("optimizer context"), [&] { host_.pushOptimizerContext(); });

  // Shortcuts and the account session.
  const StartSteps session = {
      {QStringLiteral("shortcut registration"),
       [this] { return c_.shortcuts->applyRegistration(); }},
      {QStringLiteral("session restore"), [this] { return c_.session->restoreIfPossible(); }},
  };
  if (!co_await runStartSteps(session))
    co_return;
  const bool signedIn = c_.session->isSignedIn();
  c_.lastSignedIn = signedIn;
  detach(host_.refreshCloudVoiceAvailability(), c_.log,
         QStringLiteral("cloud availability check failed"));

  startStep(QStringLiteral("first run"), [&] {
    c_.firstRun->resolve(onboardingCompleted, c_.permissions->state().requiredPermissionsGranted(),
                         signedIn);
  });
  startStep(QStringLiteral("upload queue"), [&] { c_.uploads->start(); });
  if (autoSummary) {
    startStep(QStringLiteral("meeting titles"), [&] {
      detach(ignoreAnswer(c_.meetingWorkflow->backfillMissingMeetingTitles()), c_.log,
             QStringLiteral("meeting title back-fill failed"));
    });
  }
  startStep(QStringLiteral("recording sweep"), [&] {
    const bool recordingActive = c_.voiceInput->holdsCapture() || c_.meeting->holdsCapture() ||
                                 c_.quickCapture->isRecording();
    // A history file that could not be read may still refer to any recording: without its
    // references nothing may be taken as unreferenced.
    if (c_.history->loadFailed()) {
      c_.log.info(QStringLiteral(
          "Lumeth RecordingSweep skipped: the history could not be read at this start"));
    } else {
      detach(keepRecordingsThenSweep(startedAt, recordingActive), c_.log,
             QStringLiteral("recording sweep failed"));
    }
    detach(c_.retention->sweepDerivedTemporaryFolders(), c_.log,
           QStringLiteral("temporary folder sweep failed"));
    detach(c_.retention->sweepInterruptedWrites(), c_.log,
           QStringLiteral("interrupted write sweep failed"));
  });

  c_.publish();
}

QCoro::Task<void> CoordinatorLifecycle::keepRecordingsThenSweep(Instant startedAt,
                                                                bool recordingActive) {
  const std::weak_ptr<const bool> alive = c_.alive;
  const auto quitting = [&] { return alive.expired() || shutdownStarted_ || disposed_; };
  // What the person let go and an earlier run could not delete goes first; it never becomes a
  // record again.
  co_await c_.history->sweepReleasedAudio();
  if (quitting())
    co_return;
  // The records of a damaged history set aside at an earlier start may hold recordings: those
  // are neither given new records nor deleted.
  const QSet<QString> setAside = co_await c_.history->setAsideAudioNames();
  if (quitting())
    co_return;
  const auto kept = [&] { return c_.history->referencedAudioPaths() + setAside; };
  // A recording whose record was never written (the program ended while it recorded, or
  // between its stop and its record) gets one now, as an interrupted recording that can be
  // transcribed again: the sweep would otherwise delete it.
  const QList<UnreferencedRecording> recordings = co_await c_.retention->findUnreferencedRecordings(
      startedAt, recordingActive, kept(), c_.history->releasedAudioPaths());
  if (quitting())
    co_return;
  for (const UnreferencedRecording& recording : recordings) {
    co_await recoverRecording(recording);
    if (quitting())
      co_return;
  }
  if (!recordings.isEmpty())
    c_.publish();
  co_await c_.retention->sweepRecordings(startedAt, recordingActive, kept());
  // The sweep and the search before it place every record's recording: on a long history,
  // megabytes of short-lived paths, given back now rather than held for the program's life.
  returnFreedMemory();
}

void CoordinatorLifecycle::tellHistoryDamage() {
  const std::optional<HistoryLoadDamage> damage = c_.history->loadDamage();
  if (!damage)
    return;
  host_.presentToast(
      OrvaneToasts::historyPartlyUnreadable(damage->keptRecords, damage->skippedRecords,
                                            revealAction(damage->preservedAt())),
      OrvaneToasts::kHistoryPartlyUnreadableTime);
}

void CoordinatorLifecycle::tellOutsideWrite(const HistoryOutsideWrite& write) {
  if (disposed_)
    return;
  switch (write.kind) {
    case HistoryOutsideWrite::Kind::copiedAside:
      host_.presentToast(OrvaneToasts::historyCopiedAside(revealAction(write.copyPath)),
                         OrvaneToasts::kHistoryPartlyUnreadableTime);
      break;
    case HistoryOutsideWrite::Kind::keepsWriting:
      host_.presentToast(OrvaneToasts::historyWrittenElsewhere(),
                         OrvaneToasts::kHistoryPartlyUnreadableTime);
      break;
  }
}

std::function<void()> CoordinatorLifecycle::revealAction(const QString& path) const {
  if (!c_.onRevealFile)
    return {};
  return [reveal = c_.onRevealFile, path, log = c_.log] {
    detach(reveal(path), log, QStringLiteral("showing the set-aside history failed"));
  };
}

QCoro::Task<void> CoordinatorLifecycle::recoverRecording(UnreferencedRecording recording) {
  const double seconds = double(recording.duration.count()) / 1'000'000.0;
  const QString audio =
      QStringLiteral("audio=") + QString::number(seconds, 'f', 2) + QStringLiteral("s");
  if (recording.mode == RecordingMode::multiSpeaker) {
    c_.log.info(QStringLiteral("Lumeth MeetingRecovered reason=no_record, ") + audio);
    const auto meeting = Shared<MeetingRecording>::of(
        MeetingRecording{recording.path, recording.duration, recording.format});
    co_await c_.history->insertInterruptedMeeting(meeting, recording.modified,
                                                  c_.state()->meetingMinutesOptions);
  } else {
    // Kept as a dictation whose recognition failed, with the interrupted meeting's words (they
    // name no meeting): the history offers to transcribe it again.
    c_.log.info(QStringLiteral("Lumeth VoiceInputRecovered reason=no_record, ") + audio);
    co_await c_.history->insertFailedVoiceInput(
        recording.path, seconds, recording.modified,
        QStringLiteral("meetingTranscriptionInterruptedMessage"));
  }
}

QCoro::Task<bool> CoordinatorLifecycle::runStartSteps(StartSteps steps) {
  const std::weak_ptr<const bool> alive = c_.alive;
  for (const auto& [name, step] : steps) {
    co_await startStep(name, step());
    if (alive.expired())
      co_return false;
    if (shutdownStarted_ || disposed_) {
      c_.log.info(QStringLiteral("start stopped after \"") + name +
                  QStringLiteral("\": the quit began"));
      co_return false;
    }
  }
  co_return true;
}

QCoro::Task<void> CoordinatorLifecycle::boundedWait(QString name, QCoro::Task<void> step,
                                                    Millis limit) {
  try {
    co_await withTimeout(c_.ports.scheduler, std::move(step), limit);
  } catch (const TimeoutException&) {
    c_.log.warning(QStringLiteral("shutdown step \"") + name + QStringLiteral("\" exceeded ") +
                   QString::number(limit.count()) + QStringLiteral("ms; abandoning it"));
  }
}

QCoro::Task<void> CoordinatorLifecycle::saveInterruptedMeeting() {
  // A stop under way holds the recording: it ends it as a meeting record of its own (saved as
  // interrupted during shutdown), which a finalize here would not find.
  if (c_.meetingStop) {
    const QString step = QStringLiteral("meeting stop");
    QCoro::Task<void> stopped = waitFor(*c_.meetingStop);
    co_await boundedWait(step, std::move(stopped), kMeetingStopLimit);
  }
  co_await boundedWait(QStringLiteral("interrupted meeting"), keepMeetingRecording(),
                       kInterruptedMeetingLimit);
}

QCoro::Task<void> CoordinatorLifecycle::keepMeetingRecording() {
  const std::weak_ptr<const bool> alive = c_.alive;
  const Shared<MeetingRecording> recording = co_await c_.meeting->finalizeForShutdown();
  // Past its bound the quit went on without it, and the coordinator may be gone.
  if (!recording.isSet() || alive.expired())
    co_return;
  co_await c_.history->insertInterruptedMeeting(recording, c_.ports.clock.now(),
                                                c_.state()->meetingMinutesOptions);
}

QCoro::Task<void> CoordinatorLifecycle::flushHistory() {
  try {
    co_await boundedWait(QStringLiteral("history flush"), c_.history->flush(), kHistoryFlushLimit);
  } catch (const std::exception& error) {
    c_.log.severe(QStringLiteral("history flush failed during shutdown: ") + errorText(error));
  }
}

template <typename Start>
QCoro::Task<void> CoordinatorLifecycle::shutdownStep(const char* name, Start start) {
  try {
    QCoro::Task<void> step = start();
    co_await step;
  } catch (const std::exception& error) {
    c_.log.severe(QStringLiteral("shutdown step \"") + QString::fromUtf8(name) +
                  QStringLiteral("\" failed: ") + errorText(error));
  }
}

QCoro::Task<void> CoordinatorLifecycle::shutdown() {
  if (shutdownStarted_)
    co_return;
  shutdownStarted_ = true;
  c_.isShuttingDown = true;
  c_.publish();

  // Every step runs whatever happened to the one before: a failing port must not cost the
  // user a meeting recording or unsaved history.
  co_await shutdownStep("shortcut registrations",
                        [this] { return c_.shortcuts->clearRegistrations(); });
  co_await shutdownStep("quick capture", [this] { return c_.quickCapture->cancel(); });
  co_await shutdownStep("agent answer", [this] { return c_.answers->cancelActiveAnswer(); });
  // Bounded so that a port that never answers cannot hang quit.
  co_await shutdownStep("entry operations", [this] {
    return boundedWait(QStringLiteral("entry operations"), c_.entries->pendingWork(),
                       kEntryOperationsLimit);
  });
  co_await shutdownStep("interrupted meeting", [this] { return saveInterruptedMeeting(); });
  // A stopped dictation may still deliver its text; one still recording cannot end by itself.
  const bool recording = c_.activeRecordingMode == RecordingMode::singleSpeaker;
  if (c_.voiceInput->isRunInProgress() && !recording) {
    co_await shutdownStep("voice-input run", [this] {
      return boundedWait(QStringLiteral("voice-input run"), c_.voiceInput->runFinished(),
                         kDictationLimit);
    });
  }
  // What the dictation heard is kept, as a meeting's is, to be transcribed again.
  co_await shutdownStep("interrupted dictation", [this] {
    return boundedWait(QStringLiteral("interrupted dictation"), c_.voiceInput->keepForShutdown(),
                       kInterruptedDictationLimit);
  });
  co_await shutdownStep("voice-input cancel", [this] { return c_.voiceInput->cancel(); });
  co_await shutdownStep("meeting cancel", [this] { return c_.meeting->cancel(); });
  co_await shutdownStep("upload queue", [this] {
    return boundedWait(QStringLiteral("upload queue"), c_.uploads->stop(), kUploadQueueLimit);
  });
  co_await flushHistory();
  co_await shutdownStep("settings flush", [this] { return c_.ports.settings.flush(); });
  c_.toasts->clear();
  c_.overlay->hide();
}

QCoro::Task<void> CoordinatorLifecycle::dispose() {
  if (disposed_)
    co_return;
  disposed_ = true;
  ++c_.availabilityGeneration;
  for (const QMetaObject::Connection& subscription : std::as_const(c_.subscriptions))
    QObject::disconnect(subscription);
  c_.subscriptions.clear();

  co_await c_.shortcuts->dispose();
  co_await c_.permissions->dispose();
  co_await c_.firstRun->dispose();
  co_await c_.scenes->dispose();
  co_await c_.uploads->dispose();
  co_await c_.quickCapture->cancel();
  co_await c_.overlay->dispose();
  c_.toasts->dispose();
  co_await c_.history->dispose();
  co_await c_.entries->dispose();
  co_await c_.answers->dispose();
  c_.states.close();
}

}  // namespace orvane
