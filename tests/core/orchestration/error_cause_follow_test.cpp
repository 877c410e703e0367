// The coordinator takes a failure's message away when its cause goes: the microphone's reading
// says the sound server answers again, or the account signs in. Other messages, and messages
// whose cause still holds, stay.
#include <gtest/gtest.h>

#include "tests/core/orchestration/coordinator_fixture.h"
#include "tests/support/captured_log.h"
#include "tests/support/qt_printers.h"

namespace orvane::test {
namespace {

const PermissionState kServerGone =
    microphoneReading(PermissionStatus::unknown, MicrophoneIssue::soundServerUnavailable);
const PermissionState kRecordable =
    microphoneReading(PermissionStatus::authorized, MicrophoneIssue::none);

class ErrorCauseFollowTest : public CoordinatorFixture {
 protected:
  void SetUp() override { buildAndStart(); }
};

TEST_F(ErrorCauseFollowTest, TheSoundServersMessageGoesWhenTheProbeFindsItAnswering) {
  readPermissions(kServerGone);
  host().setErrorMessage(LocalizedMessage::keyed(QStringLiteral("errorSoundServerUnavailable")));

  // Another change of the reading, with the server still gone: the message stays.
  PermissionState stillGone = kServerGone;
  stillGone.notifications = NotificationPermissionStatus::authorized;
  readPermissions(stillGone);
  ASSERT_TRUE(state().errorMessage);

  CapturedLog log(LogLevel::info);
  const size_t before = published.size();
  readPermissions(kRecordable);
  EXPECT_FALSE(state().errorMessage);
  // Published once, with the new reading and without the message.
  ASSERT_EQ(published.size(), before + 1);
  EXPECT_FALSE(published.back()->errorMessage);
  EXPECT_EQ(published.back()->permissions, kRecordable);
  EXPECT_EQ(log.lines().filter(QStringLiteral("cause is gone (soundServerGone)")).size(), 1);
}

TEST_F(ErrorCauseFollowTest, TheSignInMessageGoesWhenTheAccountSignsIn) {
  session->publish(false);
  host().setErrorMessage(LocalizedMessage::keyed(QStringLiteral("errorNotSignedIn")));
  session->publish(false);
  ASSERT_TRUE(state().errorMessage);
  // The microphone's reading says nothing of the account.
  readPermissions(kRecordable);
  ASSERT_TRUE(state().errorMessage);

  session->publish(true);
  EXPECT_FALSE(state().errorMessage);
  EXPECT_FALSE(published.back()->errorMessage);
  EXPECT_TRUE(published.back()->signedIn);
}

TEST_F(ErrorCauseFollowTest, AMessageOfAnotherFailureStaysThroughBoth) {
  readPermissions(kServerGone);
  session->publish(false);
  const LocalizedMessage failure = LocalizedMessage::keyed(QStringLiteral("errorNetwork"));
  host().setErrorMessage(failure);
  readPermissions(kRecordable);
  session->publish(true);
  EXPECT_EQ(state().errorMessage, failure);
}

// The message a later failure put in place of the first is followed by its own cause only.
TEST_F(ErrorCauseFollowTest, ALaterMessageReplacesTheCauseOfTheEarlierOne) {
  readPermissions(kServerGone);
  session->publish(false);
  host().setErrorMessage(LocalizedMessage::keyed(QStringLiteral("errorSoundServerUnavailable")));
  const LocalizedMessage signIn = LocalizedMessage::keyed(QStringLiteral("errorNotSignedIn"));
  host().setErrorMessage(signIn);
  readPermissions(kRecordable);
  EXPECT_EQ(state().errorMessage, signIn);
  session->publish(true);
  EXPECT_FALSE(state().errorMessage);
}

}  // namespace
}  // namespace orvane::test
