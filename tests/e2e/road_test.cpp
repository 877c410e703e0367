// The roads of a dictation and of a meeting through the whole program, as a user takes them:
// bin/Orvane of the build tree on a private X server with a window manager, a private D-Bus
// session with an unlocked keyring, PulseAudio whose microphone the test feeds, the service
// double, and a target window of another process that receives the text.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/src/voice/voice_pcm_protocol.h"
#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"
#include "tests/e2e/road_service.h"
#include "tests/e2e/uploaded_audio.h"
#include "tests/support/private_x_session.h"
#include "tests/support/required_service.h"
#include "tests/support/service/device_registration_route.h"
#include "tests/support/service/voice_pcm_responder.h"
#include "tests/support/ui/program_pointer.h"
#include "tests/support/zeph_fixtures.h"

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/Xlib.h>

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

// The recording's tail after the second tap, for the timing printout.
constexpr int kRecordingTailMs = 350;
// Seconds of tone the computer plays during the meeting.
constexpr int kToneSeconds = 30;
// How long the meeting lasts from its overlay on: over the five seconds a meeting must have to
// be kept, with room for a loaded machine (a sanitizer build among other tests) that starts the
// capture a second or more after the overlay shows.
constexpr qint64 kMeetingMs = 8000;
// Audio the double must have received before a silent run is stopped: one second.
constexpr qint64 kSilentRunBytes = 32000;
// The windows of a first run.
constexpr QSize kLanguageWindow(560, 360);
// How long the person at the keyring's prompt reads and types: longer than the ten seconds after
// which the keyring store used to give up.
constexpr qint64 kPersonAtThePromptMs = 15000;

// What lands in the target.
enum class Expected {
  polished,    // the double's polished text
  wordChain,   // the synthetic model's chain of words
  recordText,  // whatever the run's history record holds (a terminal scene may shape it)
};

struct DictationRow {
  const char* name;
  RoadSetup setup;
  Expected expected;
};

const RoadSetup kOnDevice{QStringLiteral("localZEPHNative"), QStringLiteral("off")};

class RoadTest : public RoadFixture {
 protected:
  // The first tap of the dictation shortcut, up to the listening overlay.
  void startListening(const QString& screenshotName) {
    harness->startFocusSampling();
    harness->tap(kDictationKey);
    ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
    harness->screenshot(screenshotName);
  }
};

void PrintTo(const DictationRow& row, std::ostream* out) {
  *out << row.name;
}

class DictationRoadTest : public RoadTest, public ::testing::WithParamInterface<DictationRow> {};

TEST_P(DictationRoadTest, DeliversTheTextOnceIntoTheTargetThatKeepsTheFocus) {
  const DictationRow& row = GetParam();
  startProgram(row.setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  startListening(QStringLiteral("listening-") + QString::fromLatin1(row.name));
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(harness->speak());

  QElapsedTimer sinceSecondTap;
  harness->tap(kDictationKey);
  sinceSecondTap.start();
  ASSERT_TRUE(pollUntil([&] { return harness->target().text().has_value(); }))
      << harness->log().toStdString();
  const qint64 toText = sinceSecondTap.elapsed();
  ASSERT_TRUE(pollUntil([&] { return harness->history().size() == 1; }));
  QElapsedTimer sinceText;
  sinceText.start();
  ASSERT_TRUE(harness->waitForOverlayHidden());
  const qint64 toHidden = sinceText.elapsed();
  const QSet<unsigned long> focus = harness->stopFocusSampling();

  const QString delivered = *harness->target().text();
  const QList<HistoryRecord> history = harness->history();
  ASSERT_EQ(history.size(), 1);
  EXPECT_EQ(delivered, history.first().displayText());
  switch (row.expected) {
    case Expected::polished:
      EXPECT_EQ(delivered, kPolishedText);
      break;
    case Expected::wordChain:
      EXPECT_TRUE(isZephChainPrefix(delivered)) << delivered.toStdString();
      break;
    case Expected::recordText:
      EXPECT_FALSE(delivered.isEmpty());
      break;
  }
  // Once: one change of the field, and nothing more arrived while the overlay went away.
  EXPECT_EQ(harness->target().changes(), 1);
  EXPECT_EQ(focus, QSet<unsigned long>{harness->target().window()});
  const auto overlay = harness->overlay();
  ASSERT_TRUE(overlay);
  EXPECT_FALSE(focus.contains(overlay->id));

  std::printf(
      "[ timing ] %s: second tap to the text in the target %lld ms (recording tail %d "
      "ms); text to the overlay hidden %lld ms\n",
      row.name, static_cast<long long>(toText), kRecordingTailMs, static_cast<long long>(toHidden));
  RecordProperty("second_tap_to_text_ms", static_cast<int>(toText));
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, DictationRoadTest,
    ::testing::Values(DictationRow{"cloud", RoadSetup{}, Expected::polished},
                      DictationRow{"on_device", kOnDevice, Expected::wordChain},
                      DictationRow{"terminal",
                                   RoadSetup{kOnDevice.provider, kOnDevice.polishLevel, true},
                                   Expected::recordText}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoadTest, SilenceAloneDeliversNothingAndLeavesNoRecordOrRecording) {
  startProgram(RoadSetup{});
  if (HasFatalFailure() || IsSkipped())
    return;
  startListening(QStringLiteral("listening-silence"));
  if (HasFatalFailure())
    return;
  // Stopped once the service has heard a second of the silence.
  ASSERT_TRUE(pollUntil([&] {
    const auto& peers = harness->service().webSocketPeers();
    return !peers.empty() && peers.back()->binaryBytes() >= kSilentRunBytes;
  })) << harness->log().toStdString();
  harness->tap(kDictationKey);
  ASSERT_TRUE(harness->waitForOverlayHidden());

  EXPECT_EQ(harness->target().text(), std::nullopt);
  EXPECT_TRUE(harness->history().isEmpty());
  EXPECT_EQ(harness->recordings(), QStringList());
  EXPECT_EQ(harness->recordingsAnywhere(), QStringList());
  EXPECT_EQ(harness->terminate(), 0);
}

// The service refuses the dictation's stream (an internal error): what the person said is
// kept, as a failed dictation in the history with its recording, and nothing is pasted.
TEST_F(RoadTest, ARecognitionFailureKeepsTheRecordingAndAFailedRecord) {
  startProgram(RoadSetup{});
  if (HasFatalFailure() || IsSkipped())
    return;
  harness->service().acceptWebSockets(
      QLatin1Char('/') + QLatin1String(voice_pcm::kPath), [](WebSocketPeer& peer) {
        peer.onText = [](WebSocketPeer& self, const QString&) {
          self.sendText(voice_pcm_double::error(500, QStringLiteral("internal_error")));
        };
      });
  startListening(QStringLiteral("listening-refused"));
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(harness->speak());
  harness->tap(kDictationKey);

  ASSERT_TRUE(pollUntil([&] { return harness->history().size() == 1; }))
      << harness->log().toStdString();
  const HistoryRecord kept = harness->history().first();
  EXPECT_EQ(kept.mode, RecordingMode::singleSpeaker);
  EXPECT_EQ(kept.meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
  EXPECT_TRUE(kept.displayText().isEmpty());
  EXPECT_EQ(harness->recordings(), QStringList{kept.audioFilePath});
  EXPECT_EQ(harness->target().text(), std::nullopt);
  harness->screenshot(QStringLiteral("refused"));
  EXPECT_EQ(harness->terminate(), 0);
}

// Another client holds the keyboard while the text is pasted (as a screen locker or a game
// does): the paste cannot be confirmed, so the record is kept and the text stays on the
// clipboard for the user.
TEST_F(RoadTest, AKeyboardGrabByAnotherClientPastesNothingAndLeavesTheTextOnTheClipboard) {
  startProgram(RoadSetup{});
  if (HasFatalFailure() || IsSkipped())
    return;
  startListening(QStringLiteral("listening-grabbed"));
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(harness->speak());
  harness->tap(kDictationKey);
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
  XSync(other, False);

  ASSERT_TRUE(pollUntil([&] { return harness->history().size() == 1; }))
      << harness->log().toStdString();
  // X11 cannot tell a grab of another client without a grab of its own, which would move the
  // focus away from the target: the paste keys go to the client that holds the grab.
  harness->screenshot(QStringLiteral("grabbed"));
  ASSERT_TRUE(harness->waitForOverlayHidden());
  XUngrabKeyboard(other, CurrentTime);
  XCloseDisplay(other);

  EXPECT_EQ(harness->target().text(), std::nullopt);
  EXPECT_EQ(harness->history().first().displayText(), kPolishedText);
  EXPECT_EQ(harness->target().readClipboard(), kPolishedText);
  EXPECT_EQ(harness->terminate(), 0);
}

TEST_F(RoadTest, AMeetingRecordsBothSourcesAndKeepsTheServicesTranscript) {
  startProgram(RoadSetup{QStringLiteral("server"), std::nullopt, false, true});
  if (HasFatalFailure() || IsSkipped())
    return;
  harness->chord(kMeetingModifier, kMeetingKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  QElapsedTimer meetingTime;
  meetingTime.start();
  ASSERT_TRUE(harness->playTone(kToneSeconds));
  ASSERT_TRUE(harness->speak());
  pollUntil([&] { return meetingTime.hasExpired(kMeetingMs); });
  harness->chord(kMeetingModifier, kMeetingKey);

  ASSERT_TRUE(pollUntil([&] {
    const QList<HistoryRecord> history = harness->history();
    return history.size() == 1 &&
           history.first().meetingMinutesStatus == MeetingMinutesStatus::completed;
  })) << harness->log().toStdString();
  const HistoryRecord meeting = harness->history().first();
  EXPECT_TRUE(meeting.isMeeting());
  EXPECT_EQ(meeting.rawTranscript, kMeetingTranscript);
  EXPECT_EQ(meeting.summary, kMeetingSummary);

  const QList<RecordedRequest> uploads = harness->service().requestsTo(kUploadContentPath);
  ASSERT_EQ(uploads.size(), 1);
  const std::optional<std::vector<short>> uploaded = uploadedAudio(uploads.first().body);
  ASSERT_TRUE(uploaded) << "the upload holds no audio file";
  const HeardSources heard = heardSources(*uploaded);
  EXPECT_TRUE(heard.tone) << "the computer's sound is not in the uploaded file";
  EXPECT_TRUE(heard.otherSound) << "the microphone's speech is not in the uploaded file";

  EXPECT_EQ(harness->meetingUploadScratch(), QStringList());
  const QStringList kept = harness->recordings();
  for (const QString& file : harness->recordingsAnywhere())
    EXPECT_TRUE(kept.contains(file)) << file.toStdString();
  EXPECT_EQ(harness->terminate(), 0);
}

// A new user's first run from a fresh home folder, all of it through the screen, the keyboard
// and the mouse: the language page; sign-in by phone code in the sheet, against a service that
// holds the device registration to its documented record; the desktop's prompt for a new
// keyring answered after 15 s; the guide to its end; then a cloud dictation into the target
// window.
TEST_F(RoadTest, AFirstRunSignsInThroughTheGuideAndDictatesInTheCloud) {
  using orvane::testing::clickAt;
  using orvane::testing::pressKeys;
  using orvane::testing::typeText;
  RoadSetup setup;
  setup.firstRun = true;
  prepareHarness(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  scriptFirstSignIn(harness->service());
  const std::optional<QString> failure = harness->start();
  ASSERT_EQ(failure, std::nullopt) << failure->toStdString();

  // The language page: English, through its picker.
  const auto language = harness->windowOfSize(kLanguageWindow);
  ASSERT_TRUE(language) << harness->log().toStdString();
  harness->screenshot(QStringLiteral("first-run-language"));
  const std::optional<QPoint> picker = orvane::testing::languagePickerPoint(
      *language, orvane::testing::grabProgramWindow(*language));
  ASSERT_TRUE(picker) << "nothing drawn on the language page";
  const int windowsBefore = harness->viewableWindows();
  ASSERT_TRUE(clickAt(*picker));
  ASSERT_TRUE(pollUntil([&] { return harness->viewableWindows() > windowsBefore; }));
  ASSERT_TRUE(
      pressKeys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));

  // The main window with the sign-in sheet, which holds the focus: Tab reaches the phone
  // field, and Return sends the code.
  const auto main = harness->shownMainWindow();
  ASSERT_TRUE(main) << harness->log().toStdString();
  ASSERT_TRUE(orvane::testing::activateWindow(main->id));
  ASSERT_TRUE(harness->waitForAccessibleName(QStringLiteral("Send code")))
      << "the sign-in sheet did not show\n"
      << harness->log().toStdString();
  harness->screenshot(QStringLiteral("first-run-sign-in"));
  ASSERT_TRUE(pressKeys({QStringLiteral("Tab")}));
  ASSERT_TRUE(typeText(kPhoneNumber));
  ASSERT_TRUE(pressKeys({QStringLiteral("Return")}));
  ASSERT_TRUE(pollUntil([&] { return !harness->service().requestsTo(kChallengesPath).isEmpty(); }))
      << harness->log().toStdString();

  // The code step has the keyboard: the code is typed and checked at once. The service accepts
  // it; the keyring does not exist yet, and the desktop asks for a new keyring password.
  harness->screenshot(QStringLiteral("first-run-code"));
  ASSERT_TRUE(typeText(kOneTimeCode));
  ASSERT_TRUE(pollUntil([&] { return harness->keyringPromptShown(); }))
      << harness->log().toStdString();
  harness->screenshot(QStringLiteral("first-run-keyring-prompt"));
  QElapsedTimer reading;
  reading.start();
  pollUntil([&] { return reading.hasExpired(kPersonAtThePromptMs); }, 2 * kPersonAtThePromptMs);
  ASSERT_TRUE(harness->answerKeyringPrompt("orvane-keyring"));
  harness->screenshot(QStringLiteral("first-run-keyring-answered"));

  // Signed in with the one code, and the device registered with the word the service admits.
  ASSERT_TRUE(pollUntil([&] {
    return !harness->service().requestsTo(kDeviceRegistrationPath).isEmpty();
  })) << harness->log().toStdString();
  EXPECT_EQ(harness->service().requestsTo(kVerifyPath).size(), 1);
  const auto registration = nlohmann::json::parse(
      harness->service().requestsTo(kDeviceRegistrationPath).first().body.toStdString());
  EXPECT_EQ(registration["platform"], "macos");
  EXPECT_FALSE(registration.value("os_version", "").empty());
  EXPECT_FALSE(harness->log().contains("device registration failed"))
      << harness->log().toStdString();
  harness->screenshot(QStringLiteral("first-run-signed-in"));

  // The guide follows the sheet, on its welcome step with the account signed in; each step's
  // live primary button has the keyboard.
  ASSERT_TRUE(orvane::testing::activateWindow(main->id));
  harness->screenshot(QStringLiteral("first-run-welcome"));
  ASSERT_TRUE(pressKeys({QStringLiteral("Return")}));  // Get started
  harness->screenshot(QStringLiteral("first-run-permissions"));
  for (const char* step : {"try-it", "meeting", "assistant"}) {
    ASSERT_TRUE(pressKeys({QStringLiteral("Return")}));
    harness->screenshot(QStringLiteral("first-run-") + QString::fromLatin1(step));
  }
  ASSERT_TRUE(pressKeys({QStringLiteral("Return")}));  // Finish
  ASSERT_TRUE(pollUntil([&] {
    return harness->storedSettings().value(QStringLiteral("lumeth.onboarding.completed.v1")) ==
           QJsonValue(true);
  })) << harness->log().toStdString();
  harness->screenshot(QStringLiteral("first-run-home"));

  // A cloud dictation into the target window.
  ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();
  ASSERT_TRUE(harness->activateTarget());
  startListening(QStringLiteral("first-run-listening"));
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(harness->speak());
  harness->tap(kDictationKey);
  ASSERT_TRUE(pollUntil([&] { return harness->target().text().has_value(); }))
      << harness->log().toStdString();
  EXPECT_EQ(*harness->target().text(), kPolishedText);
  // Registered once, not before every call of the cloud.
  EXPECT_EQ(harness->service().requestsTo(kDeviceRegistrationPath).size(), 1);
  EXPECT_FALSE(harness->log().contains("No such method")) << harness->log().toStdString();
  EXPECT_EQ(harness->terminate(), 0);
}

// A desktop program often starts before the network: the service is down when the program
// starts and comes up a little later. The account stored in the keyring signs in by itself,
// without a new code, and the sidebar names the person.
TEST_F(RoadTest, AServiceThatComesUpAfterTheStartSignsTheStoredAccountIn) {
  RoadSetup setup;
  setup.accessible = true;
  prepareHarness(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  LoopbackService& service = harness->service();
  const QString name = QStringLiteral("Ada Example");
  scriptAccountName(service, name);
  service.stopListening();
  const std::optional<QString> failure = harness->start();
  ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();

  // The restore of the start could not reach the service: not signed in for now.
  ASSERT_TRUE(pollUntil([&] { return harness->log().contains("session restore failed"); }))
      << harness->log().toStdString();
  ASSERT_TRUE(harness->waitForAccessibleName(QStringLiteral("Account")))
      << harness->log().toStdString();
  harness->screenshot(QStringLiteral("service-down"));

  ASSERT_TRUE(service.listenAgain());
  ASSERT_TRUE(harness->waitForAccessibleName(name)) << harness->log().toStdString();
  harness->screenshot(QStringLiteral("service-up"));
  const QList<RecordedRequest> refreshes = service.requestsTo(kRefreshPath);
  ASSERT_FALSE(refreshes.isEmpty());
  EXPECT_EQ(nlohmann::json::parse(refreshes[0].body.toStdString())["refresh_token"],
            kRefreshToken.toStdString());
  EXPECT_TRUE(service.requestsTo(kChallengesPath).isEmpty());
  EXPECT_EQ(harness->terminate(), 0);
}

}  // namespace
}  // namespace orvane::test::e2e
