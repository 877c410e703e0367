// When the error message of a failure goes by itself: once the cause it names was seen to hold
// after the failure and is seen gone.
#include "core/src/orchestration/error_cause_watch.h"

#include <gtest/gtest.h>

#include <QList>

#include "core/src/orchestration/failure_wording.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

CauseReading microphone(PermissionStatus status, MicrophoneIssue issue, bool signedIn = true) {
  CauseReading reading;
  reading.permissions.microphone = status;
  reading.permissions.microphoneIssue = issue;
  reading.permissions.accessibility = PermissionStatus::authorized;
  reading.signedIn = signedIn;
  return reading;
}

const CauseReading kRecordable = microphone(PermissionStatus::authorized, MicrophoneIssue::none);
const CauseReading kServerGone =
    microphone(PermissionStatus::unknown, MicrophoneIssue::soundServerUnavailable);
const CauseReading kNoInput = microphone(PermissionStatus::denied, MicrophoneIssue::noInputDevice);
const CauseReading kRefused = microphone(PermissionStatus::denied, MicrophoneIssue::refused);
// A reading that timed out or failed: it says nothing of the server.
const CauseReading kUntold = microphone(PermissionStatus::unknown, MicrophoneIssue::none);
const CauseReading kSignedOut =
    microphone(PermissionStatus::authorized, MicrophoneIssue::none, false);

LocalizedMessage keyed(const char* key) {
  return LocalizedMessage::keyed(QString::fromLatin1(key));
}

struct CauseRow {
  const char* name;
  LocalizedMessage message;
  CauseReading atRaise;
  QList<CauseReading> later;
  // The reading of `later` at which the message goes; -1: it stays through all of them.
  int goneAt;
};

void PrintTo(const CauseRow& row, std::ostream* out) {
  *out << row.name;
}

class ErrorCauseTest : public ::testing::TestWithParam<CauseRow> {};

TEST_P(ErrorCauseTest, TheMessageGoesOnlyWhenItsCauseWasSeenToGo) {
  const CauseRow& row = GetParam();
  ErrorCauseWatch watch;
  watch.raised(row.message, row.atRaise);
  for (int i = 0; i < row.later.size(); ++i)
    EXPECT_EQ(watch.causeGone(row.later[i]), i == row.goneAt) << "reading " << i;
  // Gone once: the watch forgets the cause, and nothing later takes anything away.
  if (row.goneAt >= 0) {
    EXPECT_FALSE(watch.cause());
    EXPECT_FALSE(watch.causeGone(kRecordable));
  }
}

const LocalizedMessage kServerFailure = keyed("errorSoundServerUnavailable");
const LocalizedMessage kSignInFailure = keyed("errorNotSignedIn");

INSTANTIATE_TEST_SUITE_P(
    Causes, ErrorCauseTest,
    ::testing::Values(
        // The sound server.
        CauseRow{"server_answers_again", kServerFailure, kServerGone, {kRecordable}, 0},
        CauseRow{"server_answers_without_an_input", kServerFailure, kServerGone, {kNoInput}, 0},
        CauseRow{"server_answers_with_a_refusal", kServerFailure, kServerGone, {kRefused}, 0},
        CauseRow{"server_still_gone", kServerFailure, kServerGone, {kServerGone, kUntold}, -1},
        CauseRow{"server_reading_untold_then_back",
                 kServerFailure,
                 kServerGone,
                 {kUntold, kRecordable},
                 1},
        // The probe had not noticed yet when the capture failed: its old reading takes nothing
        // away, the first one that sees the server gone arms the watch.
        CauseRow{"server_probe_late", kServerFailure, kRecordable, {kRecordable}, -1},
        CauseRow{"server_probe_late_then_gone_then_back",
                 kServerFailure,
                 kRecordable,
                 {kRecordable, kServerGone, kRecordable},
                 2},
        // No input, and a refusal.
        CauseRow{"microphone_plugged_in", keyed("errorNoMicrophone"), kNoInput, {kRecordable}, 0},
        CauseRow{"still_no_microphone",
                 keyed("errorNoMicrophone"),
                 kNoInput,
                 {kNoInput, kServerGone},
                 -1},
        CauseRow{"server_admits_the_program",
                 keyed("errorMicrophoneRefused"),
                 kRefused,
                 {kRefused, kRecordable},
                 1},
        // The account.
        CauseRow{"signs_in", kSignInFailure, kSignedOut, {kRecordable}, 0},
        CauseRow{"still_signed_out", kSignInFailure, kSignedOut, {kSignedOut, kSignedOut}, -1},
        // The service refused the token while the session still said signed in: only a sign-in
        // after the sign-out takes the message away.
        CauseRow{"refused_while_signed_in", kSignInFailure, kRecordable, {kRecordable}, -1},
        CauseRow{"refused_while_signed_in_then_out_and_in",
                 kSignInFailure,
                 kRecordable,
                 {kSignedOut, kRecordable},
                 1},
        // A sign-in says nothing of the sound server, and the server nothing of the account.
        CauseRow{
            "server_failure_and_a_sign_in",
            kServerFailure,
            microphone(PermissionStatus::unknown, MicrophoneIssue::soundServerUnavailable, false),
            {kServerGone},
            -1},
        CauseRow{
            "sign_in_failure_and_the_server_back",
            kSignInFailure,
            microphone(PermissionStatus::unknown, MicrophoneIssue::soundServerUnavailable, false),
            {kSignedOut},
            -1},
        // Messages that name no cause stay until the next recording.
        CauseRow{
            "an_event", keyed("recordingMicrophoneStoppedKept"), kServerGone, {kRecordable}, -1},
        CauseRow{"two_parts",
                 stoppedThenFailedWording(keyed("recordingMicrophoneStoppedKept"), kSignInFailure),
                 kSignedOut,
                 {kRecordable},
                 -1},
        CauseRow{"another_failure", keyed("errorNetwork"), kSignedOut, {kRecordable}, -1},
        CauseRow{"a_literal",
                 LocalizedMessage::literal(QStringLiteral("errorNotSignedIn")),
                 kSignedOut,
                 {kRecordable},
                 -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorCauseWatchTest, AClearedOrReplacedMessageForgetsTheEarlierCause) {
  ErrorCauseWatch watch;
  watch.raised(kServerFailure, kServerGone);
  watch.raised(std::nullopt, kServerGone);
  EXPECT_FALSE(watch.causeGone(kRecordable));

  watch.raised(kServerFailure, kServerGone);
  watch.raised(kSignInFailure, kSignedOut);
  EXPECT_FALSE(watch.causeGone(microphone(PermissionStatus::authorized, MicrophoneIssue::none,
                                          /*signedIn=*/false)));
  EXPECT_EQ(watch.cause(), ErrorCause::signedOut);
  EXPECT_TRUE(watch.causeGone(kRecordable));
}

}  // namespace
}  // namespace orvane
