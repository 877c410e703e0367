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

// There is no default branch, so a compiler can warn when a language is added without a case. The
// script-less variant leaves the switch and is built by the last line.
AppL10n l10nOf(Ui ui) {
  switch (ui) {
    case Ui::en:
      return AppL10n::forLanguage(LumethUILanguage::en);
    case Ui::zhHans:
      return AppL10n::forLanguage(LumethUILanguage::zhHans);
    case Ui::zh:
      break;
  }
  // Constructs the plain Chinese table directly, so the result is a Chinese localisation that was
  // not obtained through a LumethUILanguage value.
  return AppL10n(std::make_shared<AppLocalizationsZh>());
}

// One pair of permission states and the banner it should lead to.
struct BannerCase {
  const char* name;
  PermissionStatus microphone;
  PermissionStatus accessibility;
  PermissionBannerKind banner;
};

class PermissionBannerTest : public ::testing::TestWithParam<BannerCase> {};

TEST_P(PermissionBannerTest, TheMicrophoneComesBeforeAccessibility) {
  // The other members keep their defaults, so the two statuses alone decide the banner.
  PermissionState permissions;
  permissions.microphone = GetParam().microphone;
  permissions.accessibility = GetParam().accessibility;
  EXPECT_EQ(permissionBannerFor(permissions), GetParam().banner);
}

using S = PermissionStatus;
using B = PermissionBannerKind;
// Unknown is treated like denied for both permissions. When both are missing, the microphone hides
// the accessibility banner.
INSTANTIATE_TEST_SUITE_P(
    Table, PermissionBannerTest,
    ::testing::Values(BannerCase{"bothGranted", S::authorized, S::authorized, B::none},
                      BannerCase{"bothMissing", S::denied, S::denied, B::microphone},
                      BannerCase{"microphoneUnknown", S::unknown, S::authorized, B::microphone},
                      BannerCase{"accessibilityDenied", S::authorized, S::denied, B::accessibility},
                      BannerCase{"accessibilityUnknown", S::authorized, S::unknown,
                                 B::accessibility}),
    [](const auto& info) { return std::string(info.param.name); });

// The meeting stands first in the list, so taking the first record would be wrong, and the older
// dictation stands last, so taking the last match would be wrong too.
TEST(LatestDictationTest, IsTheNewestDictationAndNeverAMeeting) {
  const HistoryRecord meeting = test::fixtures::threeSpeakerMeeting(LumethUILanguage::en);
  const HistoryRecord dictation = test::fixtures::dictation(LumethUILanguage::en, 5);
  const HistoryRecord older = test::fixtures::dictation(LumethUILanguage::en, 50);
  EXPECT_EQ(latestDictation({}), nullptr);
  EXPECT_EQ(latestDictation({meeting}), nullptr);
  // The result is a pointer, so the list is kept in a variable that outlives it. The calls above
  // compare with null at once and need no such care.
  const QList<HistoryRecord> history{meeting, dictation, older};
  // Guards the dereference below.
  ASSERT_NE(latestDictation(history), nullptr);
  EXPECT_EQ(latestDictation(history)->id, dictation.id);
}

struct SubtitleCase {
  const char* name;
  Ui ui;
  VoiceInputPolishLevel level;
  // The full subtitle, separators included, with the scene name left as it was passed in.
  QString expected;
};

class ListeningSubtitleTest : public ::testing::TestWithParam<SubtitleCase> {};

// The same scene name goes into each case, so a row that lacks it shows that the level suppressed
// it.
TEST_P(ListeningSubtitleTest, NamesThePolishStyleInTheInterfaceLanguage) {
  const SubtitleCase& c = GetParam();
  EXPECT_EQ(listeningSubtitle(l10nOf(c.ui), c.level, QStringLiteral("Email")), c.expected);
}

// Level off replaces the style with its own text. The script-less Chinese row expects the same
// sentence as the simplified one, not an English fallback.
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
  // The asterisks are part of the returned string and mark the bold span.
  EXPECT_EQ(idleSubtitle(en, QStringLiteral("Ctrl + Alt + Space")),
            QStringLiteral("In any app, press **Ctrl + Alt + Space** and speak; press again to "
                           "finish. The draft lands at your cursor."));
  const QString menuBar =
      en.string(QStringLiteral("uiRecordFromTheMenuBarPickHowOrvaneShouldPolish"));
  EXPECT_EQ(idleSubtitle(en, std::nullopt), menuBar);
  // An empty shortcut text counts as no shortcut; otherwise the sentence would ask to press
  // nothing.
  EXPECT_EQ(idleSubtitle(en, QString()), menuBar);
}

TEST(KeywordsDetailTest, CountsTheSavedTermsFirst) {
  const AppL10n en = l10nOf(Ui::en);
  const QString detail = en.string(QStringLiteral("voiceHotwordsDetail"));
  // With nothing saved the detail stands alone, without a count of zero in front.
  EXPECT_EQ(keywordsDetail(en, 0, 0), detail);
  EXPECT_EQ(keywordsDetail(en, 3, 3),
            QStringLiteral("3 saved terms are used as keywords. ") + detail);
}

// The count the person reads is the number recognition really uses.
struct KeywordCount {
  const char* name;
  qsizetype saved;
  // Terms recognition takes; at most the saved number, and smaller when the limit or blank terms
  // cut it.
  qsizetype used;
  Ui language;
  QString counted;  // before the row's detail; empty: the detail alone
};

// googletest finds this by argument type and prints the row's name in failures; without it, the
// row would appear as raw bytes.
void PrintTo(const KeywordCount& row, std::ostream* out) {
  *out << row.name;
}

class KeywordsDetailCounts : public ::testing::TestWithParam<KeywordCount> {};

TEST_P(KeywordsDetailCounts, SayHowManyTermsAreUsed) {
  const KeywordCount& row = GetParam();
  const AppL10n l10n = l10nOf(row.language);
  const QString detail = l10n.string(QStringLiteral("voiceHotwordsDetail"));
  // The count is joined to the detail by one space, and that space must vanish together with the
  // count.
  EXPECT_EQ(keywordsDetail(l10n, row.saved, row.used),
            row.counted.isEmpty() ? detail : row.counted + u' ' + detail);
}

// Equal numbers give the short sentence: 10 saved and 10 used. Different numbers name both, as
// with 12 and 10 or 3 and 2. When none is used, the count is dropped although 2 are saved.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeywordsDetailCounts,
    ::testing::Values(
        KeywordCount{"all_used", 10, 10, Ui::en, "10 saved terms are used as keywords."},
        KeywordCount{"beyond_the_limit", 12, 10, Ui::en,
                     "12 saved terms; the 10 most recently added are used as keywords."},
        KeywordCount{"beyond_the_limit_zh", 12, 10, Ui::zhHans,
                     "已保存 12 个词汇；最近添加的 10 个将用作转写热词。"},
        KeywordCount{"a_blank_one_from_an_older_file", 3, 2, Ui::en,
                     "3 saved terms; the 2 most recently added are used as keywords."},
        KeywordCount{"only_blank_ones", 2, 0, Ui::en, ""}),
    [](const ::testing::TestParamInfo<KeywordCount>& info) {
      // Row names serve as test names, so they must be unique and hold no spaces or hyphens.
      return std::string(info.param.name);
    });

// The trip back is not symmetric: localZEPHPython reads as local, but local stores
// localZEPHNative. Choosing the local mode therefore moves a stored Python value to the native
// one.
TEST(RecognitionModeTest, EveryLocalProviderIsOnDeviceAndTheChoicesStoreTheirProviders) {
  EXPECT_EQ(recognitionModeOf(VoiceInputASRProvider::server), VoiceRecognitionMode::cloud);
  EXPECT_EQ(recognitionModeOf(VoiceInputASRProvider::localZEPHNative), VoiceRecognitionMode::local);
  EXPECT_EQ(recognitionModeOf(VoiceInputASRProvider::localZEPHPython), VoiceRecognitionMode::local);
  EXPECT_EQ(providerOf(VoiceRecognitionMode::cloud), VoiceInputASRProvider::server);
  EXPECT_EQ(providerOf(VoiceRecognitionMode::local), VoiceInputASRProvider::localZEPHNative);
}

}  // namespace
}  // namespace orvane
