// The dictation page's pure derivations: which permission banner wins, which record the foot
// links, the stage's subtitles in both languages, the keywords detail, and the engine choice
// round trip.
#include <gtest/gtest.h>

#include "tests/support/ui/ui_fixtures.h"
#include "ui/features/voice_input/voice_input_page_logic.h"

namespace orvane {
namespace {

// The interface languages; "zh" without a script counts as Chinese too.
enum class Ui { en, zhHans, zh };

AppL10n l10nOf(Ui ui) {
  switch (ui) {
    case Ui::en:
      return AppL10n::forLanguage(LumethUILanguage::en);
    case Ui::zhHans:
      return AppL10n::forLanguage(LumethUILanguage::zhHans);
    case Ui::zh:
      break;
  }
  return AppL10n(std::make_shared<AppLocalizationsZh>());
}

struct BannerCase {
  const char* name;
  PermissionStatus microphone;
  PermissionStatus accessibility;
  PermissionBannerKind banner;
};

class PermissionBannerTest : public ::testing::TestWithParam<BannerCase> {};

TEST_P(PermissionBannerTest, TheMicrophoneComesBeforeAccessibility) {
  PermissionState permissions;
  permissions.microphone = GetParam().microphone;
  permissions.accessibility = GetParam().accessibility;
  EXPECT_EQ(permissionBannerFor(permissions), GetParam().banner);
}

using S = PermissionStatus;
using B = PermissionBannerKind;
INSTANTIATE_TEST_SUITE_P(
    Table, PermissionBannerTest,
    ::testing::Values(BannerCase{"bothGranted", S::authorized, S::authorized, B::none},
                      BannerCase{"bothMissing", S::denied, S::denied, B::microphone},
                      BannerCase{"microphoneUnknown", S::unknown, S::authorized, B::microphone},
                      BannerCase{"accessibilityDenied", S::authorized, S::denied, B::accessibility},
                      BannerCase{"accessibilityUnknown", S::authorized, S::unknown,
                                 B::accessibility}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LatestDictationTest, IsTheNewestDictationAndNeverAMeeting) {
  const HistoryRecord meeting = test::fixtures::threeSpeakerMeeting(LumethUILanguage::en);
  const HistoryRecord dictation = test::fixtures::dictation(LumethUILanguage::en, 5);
  const HistoryRecord older = test::fixtures::dictation(LumethUILanguage::en, 50);
  EXPECT_EQ(latestDictation({}), nullptr);
  EXPECT_EQ(latestDictation({meeting}), nullptr);
  const QList<HistoryRecord> history{meeting, dictation, older};
  ASSERT_NE(latestDictation(history), nullptr);
  EXPECT_EQ(latestDictation(history)->id, dictation.id);
}

struct SubtitleCase {
  const char* name;
  Ui ui;
  VoiceInputPolishLevel level;
  QString expected;
};

class ListeningSubtitleTest : public ::testing::TestWithParam<SubtitleCase> {};

TEST_P(ListeningSubtitleTest, NamesThePolishStyleInTheInterfaceLanguage) {
  const SubtitleCase& c = GetParam();
  EXPECT_EQ(listeningSubtitle(l10nOf(c.ui), c.level, QStringLiteral("Email")), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListeningSubtitleTest,
    ::testing::Values(SubtitleCase{"englishScene", Ui::en, VoiceInputPolishLevel::high,
                                   QStringLiteral("Listening · Style: Email")},
                      SubtitleCase{"englishOff", Ui::en, VoiceInputPolishLevel::off,
                                   QStringLiteral("Listening · Polish off")},
                      SubtitleCase{"chineseScene", Ui::zhHans, VoiceInputPolishLevel::medium,
                                   QStringLiteral("正在听 · 风格：Email")},
                      SubtitleCase{"chineseScriptless", Ui::zh, VoiceInputPolishLevel::medium,
                                   QStringLiteral("正在听 · 风格：Email")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IdleSubtitleTest, ShowsTheShortcutInBoldOrPointsToTheMenuBar) {
  const AppL10n en = l10nOf(Ui::en);
  EXPECT_EQ(idleSubtitle(en, QStringLiteral("Ctrl + Alt + Space")),
            QStringLiteral("In any app, press **Ctrl + Alt + Space** and speak; press again to "
                           "finish. The draft lands at your cursor."));
  const QString menuBar =
      en.string(QStringLiteral("uiRecordFromTheMenuBarPickHowOrvaneShouldPolish"));
  EXPECT_EQ(idleSubtitle(en, std::nullopt), menuBar);
  EXPECT_EQ(idleSubtitle(en, QString()), menuBar);
}

TEST(KeywordsDetailTest, CountsTheSavedTermsFirst) {
  const AppL10n en = l10nOf(Ui::en);
  const QString detail = en.string(QStringLiteral("voiceHotwordsDetail"));
  EXPECT_EQ(keywordsDetail(en, 0), detail);
  EXPECT_EQ(keywordsDetail(en, 3), QStringLiteral("3 saved terms are used as keywords. ") + detail);
}

TEST(RecognitionModeTest, EveryLocalProviderIsOnDeviceAndTheChoicesStoreTheirProviders) {
  EXPECT_EQ(recognitionModeOf(VoiceInputASRProvider::server), VoiceRecognitionMode::cloud);
  EXPECT_EQ(recognitionModeOf(VoiceInputASRProvider::localZEPHNative), VoiceRecognitionMode::local);
  EXPECT_EQ(recognitionModeOf(VoiceInputASRProvider::localZEPHPython), VoiceRecognitionMode::local);
  EXPECT_EQ(providerOf(VoiceRecognitionMode::cloud), VoiceInputASRProvider::server);
  EXPECT_EQ(providerOf(VoiceRecognitionMode::local), VoiceInputASRProvider::localZEPHNative);
}

}  // namespace
}  // namespace orvane
