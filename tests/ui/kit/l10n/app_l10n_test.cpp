// AppL10n's helpers and the resolution of keyed messages through it.
#include "ui/kit/l10n/app_l10n.h"

#include "tests/ui/kit/l10n/qstring_printer.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Checks how stored titles, speaker labels and keyed messages become English or Chinese text. Both
// helpers build their AppL10n on first use and return the same object to every later test.
// Messages are resolved through the look-up function that an AppL10n provides, and nested messages
// turn into plain strings inside the outer text.
const AppL10n& english() {
  static const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  return l10n;
}
const AppL10n& chinese() {
  static const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::zhHans);
  return l10n;
}

TEST(AppL10nTest, RecordTitles) {
  // Titles are translated only on an exact match: "Meeting" becomes 会议, while "meeting" and "
  // Meeting" come back untouched, as does a title the user might have typed. English is not a
  // plain pass-through either, since "Voice Input" becomes "Voice Typing".
  const struct {
    const char* stored;
    QString en;
    QString zh;
  } cases[] = {
      {"Voice Input", "Voice Typing", "语音输入"},
      {"Meeting", "Meeting", "会议"},
      {"Meeting transcription", "Meeting transcription", "会议转写"},
      {"meeting", "meeting", "meeting"},
      {" Meeting", " Meeting", " Meeting"},
      {"Weekly sync", "Weekly sync", "Weekly sync"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(english().recordTitle(QString::fromUtf8(c.stored)), c.en) << c.stored;
    EXPECT_EQ(chinese().recordTitle(QString::fromUtf8(c.stored)), c.zh) << c.stored;
  }
}

TEST(AppL10nTest, SpeakerLabels) {
  // The word "speaker" is matched in any letter case and the spacing is normalised, so "  Speaker
  // 4  " gives "Speaker 4" and 发言人 4. The number may be missing. Other labels are only trimmed, so
  // "spk 1" stays as it is and a blank label becomes empty.
  const struct {
    const char* label;
    QString en;
    QString zh;
  } cases[] = {
      {"speaker 2", "Speaker 2", "发言人 2"},
      {"SPEAKER 3", "Speaker 3", "发言人 3"},
      {"  Speaker   4  ", "Speaker 4", "发言人 4"},
      {"Speaker", "Speaker", "发言人"},
      {"speaker  ", "Speaker", "发言人"},
      {"  Alice  ", "Alice", "Alice"},
      {"   ", "", ""},
      {"spk 1", "spk 1", "spk 1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(english().speakerLabel(QString::fromUtf8(c.label)), c.en) << c.label;
    EXPECT_EQ(chinese().speakerLabel(QString::fromUtf8(c.label)), c.zh) << c.label;
  }
}

TEST(AppL10nTest, ResolvesMessages) {
  const LocalizedLookup lookup = english().lookupFunction();
  const LocalizedMessage tomorrow = LocalizedMessage::keyed("captureTomorrow");
  const struct {
    const char* what;
    LocalizedMessage message;
    QString withLookup;
    // Without a look-up a keyed message yields its bare key and its arguments are dropped, so
    // "captureDueTime" appears with no time. Literals need no look-up and give the same text
    // either way.
    QString withoutLookup;
  } cases[] = {
      {"literal", LocalizedMessage::literal(QStringLiteral("Hi")), "Hi", "Hi"},
      {"absent literal", LocalizedMessage::literal(std::nullopt), "", ""},
      {"keyed", LocalizedMessage::keyed("navHome"), "Home", "navHome"},
      {"unknown key", LocalizedMessage::keyed("noSuchKey"), "noSuchKey", "noSuchKey"},
      {"nested keyed",
       LocalizedMessage::keyed("captureDueTime", {{"time", NestedMessage(tomorrow)}}),
       "Due time: Tomorrow", "captureDueTime"},
      {"nested literal",
       LocalizedMessage::keyed(
           "captureDueTime",
           {{"time", NestedMessage(LocalizedMessage::literal(QStringLiteral("9:30")))}}),
       "Due time: 9:30", "captureDueTime"},
      {"nested absent literal",
       LocalizedMessage::keyed("captureDueTime",
                               {{"time", NestedMessage(LocalizedMessage::literal(std::nullopt))}}),
       "Due time: ", "captureDueTime"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.message.resolve(lookup), c.withLookup) << c.what;
    // The braces pass an empty look-up function, which resolve must accept without calling it.
    EXPECT_EQ(c.message.resolve({}), c.withoutLookup) << c.what;
  }
  // Chinese through the bound look-up of the Chinese localizations.
  EXPECT_EQ(LocalizedMessage::keyed("captureDueTime", {{"time", NestedMessage(tomorrow)}})
                .resolve(chinese().lookupFunction()),
            "截止时间：明天");
}

TEST(AppL10nTest, ResolvedArgsReplaceOnlyNestedMessages) {
  // The last argument is nested two levels deep: the literal "7" fills recordCount, and the
  // resulting message becomes the string "7 records".
  const LocalizedMessage message = LocalizedMessage::keyed(
      "k", {{"a", QStringLiteral("text")},
            {"b", qint64(4)},
            {"c", 0.5},
            {"d", NestedMessage(LocalizedMessage::keyed(
                      "uiDRecords", {{"recordCount", NestedMessage(LocalizedMessage::literal(
                                                         QStringLiteral("7")))}}))}});
  const LocalizedArgs resolved = message.resolvedArgs(english().lookupFunction());
  // The integer and the double keep their types; only the nested message is replaced by a string.
  const LocalizedArgs expected{{"a", QStringLiteral("text")},
                               {"b", qint64(4)},
                               {"c", 0.5},
                               {"d", QStringLiteral("7 records")}};
  EXPECT_EQ(resolved, expected);
  EXPECT_TRUE(LocalizedMessage::keyed("k").resolvedArgs(english().lookupFunction()).isEmpty());
}

TEST(AppL10nTest, MessagesCompareByValue) {
  // Builds a new message on each call, so the equality below must come from comparing contents,
  // including the nested message, and not from a shared object.
  const auto make = [] {
    return LocalizedMessage::keyed(
        "captureDueTime", {{"time", NestedMessage(LocalizedMessage::keyed("captureTomorrow"))}});
  };
  EXPECT_EQ(make(), make());
  EXPECT_NE(make(), LocalizedMessage::keyed("captureDueTime"));
  // An absent literal resolves to empty text, yet it must stay distinct from a literal that holds
  // an empty string.
  EXPECT_NE(LocalizedMessage::literal(QString()), LocalizedMessage::literal(std::nullopt));
}

}  // namespace
}  // namespace orvane
