// Look-up through the message table: unknown keys, language choice, argument conversion inside
// the builders, plural forms and the texts' oddities that must survive byte for byte.
#include "ui/kit/l10n/app_l10n.h"

#include "tests/ui/kit/l10n/qstring_printer.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace orvane {
namespace {

// Looks up messages through AppL10n in three localizations and compares the whole resulting text.
// Each test hands expectAll a list of cases. For each case l10nFor builds a fresh AppL10n of the
// wanted language, which then looks up the key with the case's arguments. No state passes from one
// case to the next, so rows can be added or reordered freely. The expected texts are spelled out
// here, so a change of wording in the message table has to be repeated in these rows.
enum class Lang { en, zh, zhHans };

// zhHans leaves the switch by break and is served by the return after it, which also gives the
// function a result on every path.
AppL10n l10nFor(Lang lang) {
  switch (lang) {
    case Lang::en:
      return AppL10n(std::make_shared<const AppLocalizationsEn>());
    case Lang::zh:
      return AppL10n(std::make_shared<const AppLocalizationsZh>());
    case Lang::zhHans:
      break;
  }
  return AppL10n(std::make_shared<const AppLocalizationsZhHans>());
}

// One row: looking up key with args in lang must give exactly expected. With a key that takes
// arguments, empty args test what is put in place of an absent one.
struct LookupCase {
  const char* what;
  Lang lang;
  QString key;
  LocalizedArgs args;
  QString expected;
};

// The trace adds the row's label to a failure in its iteration. EXPECT_EQ does not stop the loop,
// so one wrong text does not hide the rows after it.
void expectAll(const std::vector<LookupCase>& cases) {
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(l10nFor(c.lang).lookup(c.key, c.args), c.expected) << c.key.toStdString();
  }
}

// Only an exact match counts as a hit: NavHome differs in case and navHom lacks a letter, so both
// miss navHome and come back as they were passed in. Arguments given with an unknown key leave no
// trace in the result, and the empty key gives an empty text.
TEST(MessageLookupTest, UnknownKeysComeBackUnchanged) {
  expectAll({
      {"unknown key", Lang::en, "noSuchMessage", {}, "noSuchMessage"},
      {"unknown key with arguments",
       Lang::zhHans,
       "noSuchMessage",
       {{"count", qint64(3)}},
       "noSuchMessage"},
      {"keys are case-sensitive", Lang::en, "NavHome", {}, "NavHome"},
      {"empty key", Lang::zh, "", {}, ""},
      {"a prefix of a key", Lang::en, "navHom", {}, "navHom"},
  });
}

// Both zh and zhHans give the same Chinese text for navHome. Texts are compared to the last
// character: "Custom Template " keeps its trailing blank, the slogan breaks its line in Chinese
// only, and "Polishing draft..." keeps three ASCII dots. A count passed to navHome, which has no
// place for it, changes nothing.
TEST(MessageLookupTest, ChineseForBothChineseLocalizationsEnglishOtherwise) {
  expectAll({
      {"two-way en", Lang::en, "navHome", {}, "Home"},
      {"two-way zh", Lang::zh, "navHome", {}, "首页"},
      {"two-way zh-Hans", Lang::zhHans, "navHome", {}, "首页"},
      {"extra arguments ignored", Lang::en, "navHome", {{"count", qint64(2)}}, "Home"},
      {"capitals key gives the mixed-case text", Lang::en, "uiMEETING", {}, "Meeting"},
      {"shared group member", Lang::zhHans, "uiPAUSE", {}, "暂停"},
      {"constant en", Lang::en, "stageTagRecording", {}, "REC"},
      {"constant zh", Lang::zhHans, "stageTagRecording", {}, "REC"},
      {"product name constant", Lang::zh, "infoAppName", {}, "Orvane"},
      {"line break in Chinese only",
       Lang::zhHans,
       "loginBrandSlogan",
       {},
       "我们本来就会说，\n只是打字太久了。"},
      {"no line break in English",
       Lang::en,
       "loginBrandSlogan",
       {},
       "We speak faster than we type."},
      {"line break in English only",
       Lang::en,
       "onboardingAssistantSearchDescription",
       {},
       "Say what you want to look up.\nGet an answer with sources."},
      {"trailing blank kept", Lang::en, "uiCustomTemplateStructure", {}, "Custom Template "},
      {"ASCII dots kept", Lang::en, "uiPolishingDraft", {}, "Polishing draft..."},
  });
}

// The builder decides the conversion, not the type that was passed in: the text "12" becomes a
// number for uiDRecords, and the integer 12 becomes a text for captureDueTime. An absent number
// prints as 0 and an absent text as nothing, while the fixed characters around it stay, as in "Due
// time: ". A nested message is looked up in the language of the outer one, so captureTomorrow
// gives Tomorrow in English and 明天 in Chinese.
TEST(MessageLookupTest, BuildersInsertConvertedArguments) {
  // Used by an English and a Chinese row. The values are matched by name: 12 goes to the records,
  // 3 to the open tasks and Fn to the shortcut in both languages.
  const LocalizedArgs subtitle{{"total", qint64(12)}, {"count", qint64(3)}, {"shortcut", "Fn"}};
  expectAll({
      {"missing text argument keeps the trailing blank",
       Lang::en,
       "captureDueTime",
       {},
       "Due time: "},
      {"missing text argument zh", Lang::zhHans, "captureDueTime", {}, "截止时间："},
      {"missing text argument, overlay string set", Lang::en, "uiDraft", {}, "Draft: "},
      {"integer into a text argument",
       Lang::en,
       "captureDueTime",
       {{"time", qint64(12)}},
       "Due time: 12"},
      {"missing number argument", Lang::en, "memoShowMore", {}, "Show 0 more"},
      {"missing number argument zh", Lang::zh, "memoShowMore", {}, "再显示 0 条"},
      {"number from text", Lang::en, "uiDRecords", {{"recordCount", "12"}}, "12 records"},
      {"number from text zh", Lang::zhHans, "homeTodayEyebrow", {{"count", "7"}}, "今天 · 7"},
      {"negative number", Lang::en, "uiDRecords", {{"recordCount", qint64(-5)}}, "-5 records"},
      {"no digit grouping",
       Lang::en,
       "uiDWords",
       {{"wordCount", qint64(1234567)}},
       "1234567 words"},
      {"real rounds half away from zero",
       Lang::en,
       "uiDRecords",
       {{"recordCount", 2.5}},
       "3 records"},
      {"negative real rounds away from zero",
       Lang::en,
       "uiDRecords",
       {{"recordCount", -2.5}},
       "-3 records"},
      {"text that is no number", Lang::en, "uiDRecords", {{"recordCount", "twelve"}}, "0 records"},
      {"three places in template order", Lang::en, "capturePageSubtitle", subtitle,
       "12 records · 3 open tasks. Press **Fn** to capture anything."},
      {"three places zh", Lang::zhHans, "capturePageSubtitle", subtitle,
       "12 条记录 · 3 项未完成待办。按 **Fn** 记录任何内容。"},
      {"empty code between parentheses", Lang::en, "errorRequestFailed", {}, "Request failed ()."},
      {"empty code zh", Lang::zh, "errorRequestFailed", {}, "请求失败（）。"},
      {"English joins with a blank",
       Lang::en,
       "menuBarTranscribingStatus",
       {{"modeTitle", "Meeting"}},
       "Transcribing Meeting"},
      {"Chinese joins without a blank",
       Lang::zhHans,
       "menuBarTranscribingStatus",
       {{"modeTitle", "会议"}},
       "正在转写会议"},
      {"Chinese prefix without blank",
       Lang::zhHans,
       "uiPaused",
       {{"modeTitle", "会议"}, {"elapsedTime", "01:02"}},
       "已暂停会议 · 01:02"},
      {"operation name first",
       Lang::zhHans,
       "uiTimedOut",
       {{"operationName", "转写"}},
       "转写 超时。"},
      {"number before the unit",
       Lang::en,
       "uiResendInDs",
       {{"remainingSeconds", qint64(30)}},
       "Resend in 30s"},
      {"number before the unit zh",
       Lang::zh,
       "uiSendCodeInDs",
       {{"remainingSeconds", qint64(9)}},
       "9 秒后可发送"},
      {"resume before finish",
       Lang::zhHans,
       "uiMeetingPausedPress1ToResumeOr2ToFinish",
       {{"resumeShortcut", "A"}, {"finishShortcut", "B"}},
       "会议已暂停，按 A 继续，或按 B 结束。"},
      {"link markup keeps both targets",
       Lang::en,
       "uiBySigningInYouAgreeToTheTermsOfService",
       {{"termsURL", "https://t"}, {"privacyURL", "https://p"}},
       "By signing in you agree to the [Terms of Service](https://t) and [Privacy "
       "Policy](https://p)."},
      {"OSStatus with full-width parentheses",
       Lang::zh,
       "ui1OSStatus2",
       {{"errorHint", "失败"}, {"statusCode", qint64(-34018)}},
       "失败（OSStatus -34018）"},
      {"style absent keeps the separator", Lang::zhHans, "voiceListeningSubtitle", {}, "正在听 · "},
      {"nested message as text argument",
       Lang::en,
       "captureDueTime",
       {{"time", NestedMessage(LocalizedMessage::keyed("captureTomorrow"))}},
       "Due time: Tomorrow"},
      {"nested message in the same language",
       Lang::zhHans,
       "captureDueTime",
       {{"time", NestedMessage(LocalizedMessage::keyed("captureTomorrow"))}},
       "截止时间：明天"},
  });
}

// English takes the singular form for exactly 1 and the other form for the rest, including 0 and
// -1, while the Chinese wording stays the same for 0, 1 and 2. The form is chosen after the count
// has been converted to an integer: 1.4 rounds to 1 and gives "1 speaker", and the word three
// converts to 0 and gives "0 speakers". For voiceInputUnit the count only selects the form and is
// not printed.
TEST(MessageLookupTest, PluralFormsFollowTheLanguageRules) {
  expectAll({
      {"en 0 is other", Lang::en, "agentSourcesCount", {{"count", qint64(0)}}, "0 sources"},
      {"en 1 is one", Lang::en, "agentSourcesCount", {{"count", qint64(1)}}, "1 source"},
      {"en 2 is other", Lang::en, "agentSourcesCount", {{"count", qint64(2)}}, "2 sources"},
      {"en -1 is other", Lang::en, "speakersCount", {{"count", qint64(-1)}}, "-1 speakers"},
      {"zh 0", Lang::zhHans, "agentSourcesCount", {{"count", qint64(0)}}, "0 个来源"},
      {"zh 1", Lang::zhHans, "agentSourcesCount", {{"count", qint64(1)}}, "1 个来源"},
      {"zh 2", Lang::zh, "agentSourcesCount", {{"count", qint64(2)}}, "2 个来源"},
      {"count from text", Lang::en, "speakersCount", {{"count", "3"}}, "3 speakers"},
      {"count from a word", Lang::en, "speakersCount", {{"count", "three"}}, "0 speakers"},
      {"count from a real", Lang::en, "speakersCount", {{"count", 1.4}}, "1 speaker"},
      {"count absent", Lang::en, "segmentsCount", {}, "0 segments"},
      {"unit only, one", Lang::en, "voiceInputUnit", {{"count", qint64(1)}}, "voice entry"},
      {"unit only, other", Lang::en, "voiceInputUnit", {{"count", qint64(2)}}, "voice entries"},
      {"unit only zh", Lang::zhHans, "voiceInputUnit", {{"count", qint64(1)}}, "次语音输入"},
      {"count text 3", Lang::en, "voiceInputCount", {{"count", "3"}}, "3 voice entries"},
      {"count one", Lang::en, "voiceInputCount", {{"count", qint64(1)}}, "1 voice entry"},
  });
}

}  // namespace
}  // namespace orvane
