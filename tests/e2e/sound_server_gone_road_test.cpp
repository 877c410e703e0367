// The sound server goes away under the whole program (bin/Orvane on a private X server with a
// window manager, D-Bus with a keyring, PulseAudio fed through a pipe source, the service
// double), signed in and signed out: the Home page says that the sound server does not answer,
// never that a permission is missing, and so does the capsule of a dictation started then.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

struct GoneRow {
  const char* name;
  const char* language;
  const char* appearance;
  bool signedIn;
  // The Home banner's title once the server is gone.
  QString bannerTitle;
  // The title of the permission banner, which must not show.
  QString permissionTitle;
};

void PrintTo(const GoneRow& row, std::ostream* out) {
  *out << row.name;
}

const QString kEnglishTitle = QStringLiteral("Sound server not answering");
const QString kChineseTitle = QStringLiteral("声音服务没有响应");
const QString kEnglishPermission = QStringLiteral("Microphone access needed");
const QString kChinesePermission = QStringLiteral("需要麦克风权限");

class SoundServerGoneTest : public RoadFixture, public ::testing::WithParamInterface<GoneRow> {
 protected:
  QByteArray logSince(qsizetype from) { return harness->log().mid(from); }
  void shoot(const char* what) {
    harness->screenshot(QStringLiteral("sound-server-gone-%1-%2")
                            .arg(QString::fromLatin1(what), QString::fromLatin1(GetParam().name)));
  }
};

TEST_P(SoundServerGoneTest, HomeAndCapsuleSayTheSoundServerDoesNotAnswer) {
  const GoneRow& row = GetParam();
  RoadSetup setup;
  setup.accessible = true;
  setup.language = QString::fromLatin1(row.language);
  setup.appearance = QString::fromLatin1(row.appearance);
  setup.signedIn = row.signedIn;
  startProgram(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_TRUE(harness->reopen());
  ASSERT_TRUE(harness->shownMainWindow()) << harness->log().toStdString();

  ASSERT_TRUE(harness->killSoundServer());
  const bool said = harness->waitForAccessibleName(row.bannerTitle);
  shoot("home");
  EXPECT_TRUE(said) << "the Home banner does not say that the sound server is gone";
  EXPECT_FALSE(harness->accessibleNames().contains(row.permissionTitle));

  // A dictation started now, from the application in front.
  ASSERT_TRUE(harness->activateTarget());
  const qsizetype logBefore = harness->log().size();
  harness->tap(kDictationKey);
  const bool shown = harness->waitForOverlayShown();
  const QByteArray marker("overlay shows a failure: ");
  pollUntil([&] { return logSince(logBefore).contains(marker); });
  harness->screenshot(
      QStringLiteral("sound-server-gone-capsule-%1").arg(QString::fromLatin1(row.name)));
  ASSERT_TRUE(shown) << harness->log().toStdString();
  const QByteArray told = logSince(logBefore);
  const qsizetype at = told.indexOf(marker);
  ASSERT_GE(at, 0) << told.toStdString();
  const QByteArray key = told.mid(at + marker.size()).split('\n').first().trimmed();
  std::printf("[ capsule ] %s: %s\n", row.name, key.constData());
  EXPECT_EQ(key, "errorSoundServerUnavailable") << told.toStdString();
  EXPECT_TRUE(harness->recordings().isEmpty());

  // The window after the attempt.
  ASSERT_TRUE(harness->waitForOverlayHidden());
  ASSERT_TRUE(harness->reopen());
  shoot("home-after-dictation");
  EXPECT_FALSE(harness->accessibleNames().contains(row.permissionTitle));
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, SoundServerGoneTest,
                         ::testing::Values(GoneRow{"en_light_signed_in", "en", "light", true,
                                                   kEnglishTitle, kEnglishPermission},
                                           GoneRow{"zh_dark_signed_in", "zh-Hans", "dark", true,
                                                   kChineseTitle, kChinesePermission},
                                           GoneRow{"en_dark_signed_out", "en", "dark", false,
                                                   kEnglishTitle, kEnglishPermission},
                                           GoneRow{"zh_light_signed_out", "zh-Hans", "light", false,
                                                   kChineseTitle, kChinesePermission}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test::e2e
