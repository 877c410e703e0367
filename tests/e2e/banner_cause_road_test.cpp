// A banner goes when its cause goes, through the whole program (bin/Orvane on a private X server
// with a window manager, D-Bus with a keyring, PulseAudio fed through a pipe source, the service
// double), in English on the light appearance and in Chinese on the dark one: the sound server
// killed under the Home page and a dictation that failed for it, then the server back on the
// same socket; a dictation signed out that failed for it, then the person signs in through the
// account page. Each trial prints how many seconds the banner stood after its cause went.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstdio>

#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"
#include "tests/e2e/road_service.h"
#include "tests/support/ui/program_pointer.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

// How long a trial watches a banner after its cause went. Not a timing assertion: a banner that
// follows its cause goes within a few seconds on a loaded machine; one that does not is still
// there at the end and the trial says so.
constexpr int kWatchMs = 20000;

// The texts a person reads, in one interface language.
struct BannerTexts {
  const char* name;
  const char* language;  // "lumeth.ui.language"
  const char* appearance;
  QString home;           // sidebar rows
  QString homeDictation;  // the Home page's dictation row, which shows while the page does
  QString voiceTyping;
  QString tryIt;  // the Voice Typing page's button, which shows while the page does
  QString account;
  QString signIn;         // the account page's button
  QString sendCode;       // the sign-in sheet's button
  QString serverTitle;    // the microphone banner while the sound server does not answer
  QString failureTitle;   // the banner of a failed dictation
  QString serverFailure;  // its text for a sound server that does not answer
  QString signInFailure;  // its text for a dictation signed out
};

const BannerTexts kEnglishLight{
    "EnglishLight",
    "en",
    "light",
    "Home",
    "Speak — the draft lands at your cursor",
    "Voice Typing",
    "Try it",
    "Account",
    "Sign in",
    "Send code",
    "Sound server not answering",
    "Something went wrong",
    "The sound server (PulseAudio or PipeWire) is not answering. Restart it, then try again.",
    "Please sign in to continue."};
const BannerTexts kChineseDark{
    "ChineseDark",
    "zh-Hans",
    "dark",
    "首页",
    "说话，成稿写回光标",
    "语音输入",
    "试一试",
    "账户",
    "登录",
    "发送验证码",
    "声音服务没有响应",
    "出现问题",
    "声音服务（PulseAudio 或 PipeWire）没有响应。请重新启动它，然后重试。",
    "请先登录。"};

void PrintTo(const BannerTexts& texts, std::ostream* out) {
  *out << texts.name;
}

class BannerCauseTest : public RoadFixture, public ::testing::WithParamInterface<BannerTexts> {
 protected:
  const BannerTexts& texts() const { return GetParam(); }

  RoadSetup setup() const {
    RoadSetup setup;
    setup.accessible = true;
    setup.language = QString::fromLatin1(texts().language);
    setup.appearance = QString::fromLatin1(texts().appearance);
    return setup;
  }

  void shoot(const char* what) {
    harness->screenshot(QStringLiteral("banner-cause-%1-%2")
                            .arg(QString::fromLatin1(what), QString::fromLatin1(texts().name)));
  }

  // A banner on the screen: its title, and its text when given.
  struct Banner {
    QString title;
    QString text;
  };

  bool showsAny(const QList<Banner>& banners) const {
    for (const Banner& banner : banners) {
      const auto shown = harness->showing(banner.title);
      if (shown && (banner.text.isEmpty() || shown->description == banner.text))
        return true;
    }
    return false;
  }

  Banner serverFailure() const { return {texts().failureTitle, texts().serverFailure}; }
  Banner signInFailure() const { return {texts().failureTitle, texts().signInFailure}; }

  bool waitForBanner(const Banner& banner) {
    return pollUntil([&] { return showsAny({banner}); });
  }

  // Seconds from now until the page that shows `page` shows none of `banners` any more; none
  // when one still shows at the end of the watch.
  std::optional<double> secondsUntilGone(const QString& page, const QList<Banner>& banners) {
    QElapsedTimer watch;
    watch.start();
    const bool gone =
        pollUntil([&] { return harness->showing(page) && !showsAny(banners); }, kWatchMs);
    if (!gone)
      return std::nullopt;
    return double(watch.elapsed()) / 1000.0;
  }

  void report(const char* banner, const std::optional<double>& seconds) {
    if (seconds)
      std::printf("[ banner  ] %s, %s: gone %.1f s after its cause\n", texts().name, banner,
                  *seconds);
    else
      std::printf("[ banner  ] %s, %s: still shown %d s after its cause\n", texts().name, banner,
                  kWatchMs / 1000);
  }

  // The Home page in front.
  bool openHome() {
    return harness->reopen() && harness->shownMainWindow() && harness->clickNamed(texts().home);
  }
};

// The sound server goes under the Home page and comes back on the same socket: the microphone
// banner goes, on the Home page and on the Voice Typing page. It goes again, and a dictation
// fails for it: when it is back, the failure's banner goes too.
TEST_P(BannerCauseTest, TheSoundServerBannersGoWhenTheServerAnswersAgain) {
  startProgram(setup());
  if (HasFatalFailure() || IsSkipped())
    return;
  const Banner microphone{texts().serverTitle, {}};
  ASSERT_TRUE(openHome()) << harness->log().toStdString();

  ASSERT_TRUE(harness->killSoundServer());
  ASSERT_TRUE(waitForBanner(microphone)) << harness->log().toStdString();
  shoot("server-gone");
  ASSERT_TRUE(harness->restartSoundServer()) << harness->pulse().failure().toStdString();
  std::optional<double> seconds = secondsUntilGone(texts().homeDictation, {microphone});
  report("Home microphone banner", seconds);
  shoot("server-back");
  EXPECT_TRUE(seconds) << "the Home page's microphone banner stayed after the server answered";

  ASSERT_TRUE(harness->clickNamed(texts().voiceTyping));
  ASSERT_TRUE(harness->killSoundServer());
  ASSERT_TRUE(waitForBanner(microphone)) << harness->log().toStdString();
  shoot("server-gone-voice-typing");
  ASSERT_TRUE(harness->restartSoundServer()) << harness->pulse().failure().toStdString();
  seconds = secondsUntilGone(texts().tryIt, {microphone});
  report("Voice Typing microphone banner", seconds);
  shoot("server-back-voice-typing");
  EXPECT_TRUE(seconds) << "the Voice Typing page's banner stayed after the server answered";

  // A dictation now fails for the sound server, and its banner comes first.
  ASSERT_TRUE(harness->killSoundServer());
  ASSERT_TRUE(waitForBanner(microphone)) << harness->log().toStdString();
  ASSERT_TRUE(harness->activateTarget());
  harness->tap(kDictationKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  ASSERT_TRUE(harness->waitForOverlayHidden()) << harness->log().toStdString();
  ASSERT_TRUE(openHome());
  ASSERT_TRUE(waitForBanner(serverFailure())) << harness->log().toStdString();
  shoot("server-failed");
  ASSERT_TRUE(harness->restartSoundServer()) << harness->pulse().failure().toStdString();
  seconds = secondsUntilGone(texts().homeDictation, {serverFailure(), microphone});
  report("Home failure banner", seconds);
  shoot("server-failed-back");
  EXPECT_TRUE(seconds) << "the failure's banner stayed after the server answered";
  EXPECT_EQ(harness->terminate(), 0);
}

// Signed out, a cloud dictation fails for it; once the person signs in through the account
// page, the banner that asked for it goes.
TEST_P(BannerCauseTest, TheSignInBannerGoesWhenThePersonSignsIn) {
  using orvane::testing::pressKeys;
  using orvane::testing::typeText;
  RoadSetup road = setup();
  road.signedIn = false;
  prepareHarness(road);
  if (HasFatalFailure() || IsSkipped())
    return;
  scriptFirstSignIn(harness->service());
  refuseDictationSignedOut(harness->service());
  const std::optional<QString> failure = harness->startReadyForKeys();
  ASSERT_EQ(failure, std::nullopt) << failure->toStdString();

  harness->tap(kDictationKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  ASSERT_TRUE(harness->speak());
  harness->tap(kDictationKey);
  ASSERT_TRUE(harness->waitForOverlayHidden()) << harness->log().toStdString();
  ASSERT_TRUE(openHome()) << harness->log().toStdString();
  ASSERT_TRUE(waitForBanner(signInFailure())) << harness->log().toStdString();
  shoot("signed-out-failed");

  // Signing in as a person does: the account page, its button, the phone number and the code.
  ASSERT_TRUE(harness->clickNamed(texts().account)) << harness->log().toStdString();
  ASSERT_TRUE(harness->clickNamed(texts().signIn)) << harness->log().toStdString();
  ASSERT_TRUE(harness->waitForAccessibleName(texts().sendCode)) << harness->log().toStdString();
  const auto main = harness->mainWindow();
  ASSERT_TRUE(main);
  ASSERT_TRUE(orvane::testing::activateWindow(main->id));
  ASSERT_TRUE(pressKeys({QStringLiteral("Tab")}));
  ASSERT_TRUE(typeText(kPhoneNumber));
  ASSERT_TRUE(pressKeys({QStringLiteral("Return")}));
  ASSERT_TRUE(pollUntil([&] { return !harness->service().requestsTo(kChallengesPath).isEmpty(); }))
      << harness->log().toStdString();
  ASSERT_TRUE(typeText(kOneTimeCode));
  ASSERT_TRUE(harness->waitForAccessibleName(kMaskedPhone)) << harness->log().toStdString();
  shoot("signed-in");

  ASSERT_TRUE(harness->clickNamed(texts().home)) << harness->log().toStdString();
  const std::optional<double> seconds = secondsUntilGone(texts().homeDictation, {signInFailure()});
  report("sign-in", seconds);
  shoot("signed-in-home");
  EXPECT_TRUE(seconds) << "the banner that asked to sign in stayed after signing in";
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, BannerCauseTest, ::testing::Values(kEnglishLight, kChineseDark),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test::e2e
