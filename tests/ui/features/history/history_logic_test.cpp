// The history feed's rules: filtering and search, day groups and their order, the relative day,
// copy texts and titles, tabs, the transcript tools' rules, unsaved drafts and stored errors.
#include <gtest/gtest.h>

#include <QStringList>

#include "tests/ui/features/history/history_fixtures.h"
#include "ui/features/history/history_copy.h"
#include "ui/features/history/history_feed.h"
#include "ui/features/history/history_search_index.h"
#include "ui/features/history/history_tabs.h"
#include "ui/features/history/minutes_tab_state.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/l10n/flow_l10n.h"
#include "ui/kit/texts/stored_errors.h"

namespace orvane {
namespace {

using test::history::answer;
using test::history::dictation;
using test::history::localInstant;
using test::history::meeting;
using test::history::ScopedTimeZone;
using test::history::transcribingMeeting;

// Built on first use and kept for the whole run, so the reference stays valid and tests share one
// instance.
const AppL10n& english() {
  static const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  return l10n;
}

// Uses the zone in force at the call. Tests that check calendar days must create their
// ScopedTimeZone first.
Instant at(int month, int day, int hour, int minute) {
  return localInstant(QDate(2025, month, day), QTime(hour, minute));
}

// Keys carry the kind as a prefix, as in "voice:d1", so one list comparison checks which items
// came back, their kinds and their order.
QStringList keysOf(const QList<HistoryItem>& items) {
  QStringList keys;
  for (const HistoryItem& item : items)
    keys.append(item.key());
  return keys;
}

// A small mixed feed: two dictations, a finished and a running meeting, one answer.
QList<HistoryItem> sampleFeed() {
  // The answer is the newest item but stands last, so a filter that sorted its result would fail
  // the order checks. The index test below also relies on positions: 0 is d1 and 3 is d2.
  return {
      HistoryItem::ofRecord(dictation("d1", at(3, 14, 10, 0), "please BOOK the Flight to Lisbon",
                                      "Book the flight.")),
      HistoryItem::ofRecord(meeting("m1", at(3, 14, 9, 0))),
      HistoryItem::ofRecord(transcribingMeeting("m2", at(3, 14, 8, 0))),
      HistoryItem::ofRecord(dictation("d2", at(3, 13, 18, 0), "grocery list", "Grocery list.")),
      HistoryItem::ofAnswer(
          answer("a1", at(3, 14, 11, 0), "How tall is Mont Blanc?", "About 4,806 metres.")),
  };
}

// --- Filtering and search ---

struct FilterCase {
  // Becomes part of the test's name, so it must be unique within its list and hold only letters,
  // digits and underscores.
  const char* name;
  HistoryFilter filter;
  QString query;
  QStringList keys;
};

class FilterHistoryTest : public ::testing::TestWithParam<FilterCase> {};

// Runs each case through the plain function and then through the index, which must agree with it.
TEST_P(FilterHistoryTest, KeepsMatchingItemsInInputOrder) {
  const FilterCase& c = GetParam();
  // Carries the localized texts, among them the one a running meeting is found by.
  const FlowStatsLocalization stats = flowStats(english());
  EXPECT_EQ(keysOf(filterHistory(sampleFeed(), c.filter, c.query, stats)), c.keys);
  // The page's kept index gives the same, fresh and after a search for something else.
  HistorySearchIndex index;
  index.setFeed(sampleFeed());
  EXPECT_EQ(keysOf(index.filter(c.filter, c.query, stats)), c.keys);
  // The result is ignored; this search only leaves the index with another query behind it, so that
  // the repeat below shows whether anything carries over.
  index.filter(HistoryFilter::all, QStringLiteral("a"), stats);
  index.setFeed(sampleFeed());
  EXPECT_EQ(keysOf(index.filter(c.filter, c.query, stats)), c.keys);
}

// Several queries match in one field only. "FLIGHT TO" is in d1's raw text but not in its polished
// "Book the flight.", and "sign-off" is in the meeting's summary while its transcript says "signs
// off". "beta" does occur in m1, so the voice filter alone must empty that result. A query of
// nothing but whitespace counts as no query, yet the kind filter still applies.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterHistoryTest,
    ::testing::Values(
        FilterCase{"SpacesKeepEverything",
                   HistoryFilter::all,
                   " \t \n ",
                   {"voice:d1", "meeting:m1", "meeting:m2", "voice:d2", "answer:a1"}},
        FilterCase{"SpacesKeepTheFiltersItems",
                   HistoryFilter::meeting,
                   "   ",
                   {"meeting:m1", "meeting:m2"}},
        FilterCase{"UpperCaseQueryInLowerRawText", HistoryFilter::all, "FLIGHT TO", {"voice:d1"}},
        FilterCase{"MixedCaseRawTextFound", HistoryFilter::all, "book the flight to", {"voice:d1"}},
        FilterCase{"AnswerByQuestionOnly", HistoryFilter::all, "mont blanc", {"answer:a1"}},
        FilterCase{"AnswerByItsText", HistoryFilter::answer, "4,806", {"answer:a1"}},
        FilterCase{"RunningMeetingByItsRunningText",
                   HistoryFilter::all,
                   "transcription is",
                   {"meeting:m2"}},
        FilterCase{"MeetingBySummary", HistoryFilter::all, "sign-off", {"meeting:m1"}},
        FilterCase{"FilterExcludesOtherKinds", HistoryFilter::voice, "beta", {}},
        FilterCase{"NoMatch", HistoryFilter::all, "zebra", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The sample texts hold no Chinese, so a match can only come from the localized running text, and
// only m2 is being transcribed.
TEST(FilterHistoryTest, RunningMeetingFoundByTheLocalizedText) {
  const AppL10n chinese = AppL10n::forLanguage(LumethUILanguage::zhHans);
  const QString running = chinese.string(QStringLiteral("uiMeetingTranscriptionIsRunning"));
  // Guards the query below: an empty text would give an empty query, which keeps every item
  // instead of finding one.
  ASSERT_GE(running.size(), 2);
  EXPECT_EQ(
      keysOf(filterHistory(sampleFeed(), HistoryFilter::all, running.left(2), flowStats(chinese))),
      QStringList{"meeting:m2"});
}

// The index keeps texts lower-cased between keystrokes: a record changed under the same key,
// and a change of language, must show at the next search.
TEST(FilterHistoryTest, SearchIndexFollowsChangedRecordsAndTheLanguage) {
  HistorySearchIndex index;
  const FlowStatsLocalization englishStats = flowStats(english());
  index.setFeed(sampleFeed());
  EXPECT_EQ(keysOf(index.filter(HistoryFilter::all, "grocery", englishStats)),
            QStringList{"voice:d2"});
  QList<HistoryItem> changed = sampleFeed();
  // Replaces d2 under its old key, so an index that went by the key alone would still find
  // "grocery". This has to come before the removal, which shifts d2 from position 3 to 2.
  changed[3] =
      HistoryItem::ofRecord(dictation("d2", at(3, 13, 18, 0), "shopping list", "Shopping list."));
  // Dropping the first item checks that its texts leave the index, as "flight" must then find
  // nothing, and that the remaining items are still matched to their own texts after moving up.
  changed.removeAt(0);
  index.setFeed(changed);
  EXPECT_EQ(keysOf(index.filter(HistoryFilter::all, "grocery", englishStats)), QStringList{});
  EXPECT_EQ(keysOf(index.filter(HistoryFilter::all, "SHOPPING", englishStats)),
            QStringList{"voice:d2"});
  EXPECT_EQ(keysOf(index.filter(HistoryFilter::all, "flight", englishStats)), QStringList{});
  const AppL10n chinese = AppL10n::forLanguage(LumethUILanguage::zhHans);
  const QString running = chinese.string(QStringLiteral("uiMeetingTranscriptionIsRunning"));
  // The feed is not set again here; only the localized texts passed to the filter differ, and that
  // alone must refresh what a running meeting is searched by.
  EXPECT_EQ(keysOf(index.filter(HistoryFilter::all, running.left(2), flowStats(chinese))),
            QStringList{"meeting:m2"});
}

// --- Day groups ---

TEST(GroupHistoryByDayTest, OneInstantOrdersAnswerMeetingVoice) {
  // Must come before the first at(), which reads the zone.
  const ScopedTimeZone zone("Europe/Berlin");
  const Instant same = at(3, 14, 12, 0);
  // Deliberately out of order. The later minute comes first; at the shared instant an answer
  // precedes a meeting and a meeting precedes a dictation, and the two dictations are then ordered
  // by id, w before x, although x was given first.
  const QList<HistoryItem> items{
      HistoryItem::ofRecord(dictation("x", same, "a", "b")),
      HistoryItem::ofRecord(meeting("x", same)),
      HistoryItem::ofAnswer(answer("x", same, "q", "a")),
      HistoryItem::ofRecord(dictation("w", same, "a", "b")),
      HistoryItem::ofRecord(dictation("late", at(3, 14, 12, 1), "a", "b")),
  };
  const QList<HistoryDateGroup> groups = groupHistoryByDay(items);
  ASSERT_EQ(groups.size(), 1);
  EXPECT_EQ(groups[0].day, QDate(2025, 3, 14));
  EXPECT_EQ(keysOf(groups[0].items),
            (QStringList{"voice:late", "answer:x", "meeting:x", "voice:w", "voice:x"}));
}

TEST(GroupHistoryByDayTest, AnHourApartAcrossMidnightGivesTwoDaysNewerFirst) {
  const ScopedTimeZone zone("Europe/Berlin");
  // Given oldest first, so the newer day leads the result only if the grouping orders the days
  // itself. The hour between them is far less than a day, so elapsed time cannot stand in for the
  // date.
  const QList<HistoryItem> items{
      HistoryItem::ofRecord(dictation("evening", at(3, 13, 23, 30), "a", "b")),
      HistoryItem::ofRecord(dictation("night", at(3, 14, 0, 30), "a", "b")),
  };
  const QList<HistoryDateGroup> groups = groupHistoryByDay(items);
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].day, QDate(2025, 3, 14));
  EXPECT_EQ(keysOf(groups[0].items), QStringList{"voice:night"});
  EXPECT_EQ(groups[1].day, QDate(2025, 3, 13));
  EXPECT_EQ(keysOf(groups[1].items), QStringList{"voice:evening"});
}

TEST(GroupHistoryByDayTest, LocalDaysFollowTheZone) {
  // 23:30 UTC is the next day in Shanghai.
  const Instant lateUtc =
      instantFromDateTime(QDateTime(QDate(2025, 3, 13), QTime(23, 30), Qt::UTC));
  // Built once, outside both scopes, from a time stated in UTC, so the two checks look at the same
  // instant and only the zone differs.
  const QList<HistoryItem> items{HistoryItem::ofRecord(dictation("d", lateUtc, "a", "b"))};
  {
    // 23:30 UTC is 07:30 on the 14th here. The block ends before the next zone is set, so each
    // scope restores the one it found.
    const ScopedTimeZone zone("Asia/Shanghai");
    EXPECT_EQ(groupHistoryByDay(items)[0].day, QDate(2025, 3, 14));
  }
  {
    // New York is four hours behind UTC on this date, so the local time is 19:30, still on the
    // 13th.
    const ScopedTimeZone zone("America/New_York");
    EXPECT_EQ(groupHistoryByDay(items)[0].day, QDate(2025, 3, 13));
  }
}

// --- Relative day ---

struct RelativeDayCase {
  const char* name;
  QDate day;
  // Date and time are kept apart rather than as an Instant because the cases are created before
  // the test body has set its zone.
  QDate nowDate;
  QTime nowTime;
  // std::nullopt stands for a day that has no relative name, whether older than yesterday or in
  // the future.
  std::optional<QString> key;
};

class RelativeDayKeyTest : public ::testing::TestWithParam<RelativeDayCase> {};

// Calendar dates must be compared, not hours divided by 24. From midnight on 2025-03-29 to 00:30
// on the 31st only 47.5 hours pass in Berlin, which would count as one day instead of two. From
// midnight on 2025-10-25 to 23:30 on the 26th it is 48.5 hours, which would count as two days
// instead of one.
TEST_P(RelativeDayKeyTest, CountsCalendarDays) {
  const ScopedTimeZone zone("Europe/Berlin");
  const RelativeDayCase& c = GetParam();
  EXPECT_EQ(relativeDayKey(c.day, localInstant(c.nowDate, c.nowTime)), c.key);
}

// Berlin moves its clocks on 2025-03-30 (23-hour day) and 2025-10-26 (25-hour day).
INSTANTIATE_TEST_SUITE_P(
    Cases, RelativeDayKeyTest,
    ::testing::Values(
        RelativeDayCase{"SameDay", {2025, 3, 14}, {2025, 3, 14}, {0, 0}, "uiToday"},
        RelativeDayCase{"PreviousDay", {2025, 3, 13}, {2025, 3, 14}, {23, 59}, "uiYesterday"},
        RelativeDayCase{"TwoDaysBack", {2025, 3, 12}, {2025, 3, 14}, {0, 1}, std::nullopt},
        RelativeDayCase{"FutureDay", {2025, 3, 15}, {2025, 3, 14}, {23, 59}, std::nullopt},
        RelativeDayCase{"DayBeforeAutumnChangeIsYesterday",
                        {2025, 10, 25},
                        {2025, 10, 26},
                        {23, 30},
                        "uiYesterday"},
        RelativeDayCase{
            "AutumnChangeDayIsToday", {2025, 10, 26}, {2025, 10, 26}, {23, 59}, "uiToday"},
        RelativeDayCase{
            "SpringChangeDayIsYesterday", {2025, 3, 30}, {2025, 3, 31}, {0, 30}, "uiYesterday"},
        RelativeDayCase{
            "TwoDaysBackOverSpringChange", {2025, 3, 29}, {2025, 3, 31}, {0, 30}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Copy texts ---

TEST(HistoryCopyTextTest, FeedRows) {
  HistoryRecord failed = meeting("f", at(3, 14, 9, 0));
  // The segments stay in place, so the empty copy text expected below comes from the status and
  // not from missing content.
  failed.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
  const HistoryRecord done = meeting("m", at(3, 14, 9, 0));
  const HistoryRecord dictated = dictation("d", at(3, 14, 9, 0), "raw words", "Polished words.");
  // `done` is const, so the edit yields a separate record and leaves the original available for
  // the segment checks.
  const HistoryRecord edited = *done.withUserEdit(at(3, 14, 10, 0), std::nullopt, "Fixed text");

  EXPECT_EQ(feedCopyText(dictated), "Polished words.");
  EXPECT_EQ(feedCopyText(failed), "");
  EXPECT_EQ(feedCopyText(transcribingMeeting("t", at(3, 14, 9, 0))), "");
  EXPECT_FALSE(feedShowsPlainTextBody(done));
  // Both segments show the boundary of 12.5 seconds as 00:12, so seconds are cut and not rounded
  // up. The spaces around the second text are gone here, unlike in the detail page's transcript
  // copy.
  EXPECT_EQ(feedCopyText(done),
            "[00:00-00:12] Speaker 1: We ship the beta on Friday.\n"
            "[00:12-00:31] Speaker 2: Then QA signs off Thursday.");
  EXPECT_TRUE(feedShowsPlainTextBody(edited));
  EXPECT_EQ(feedCopyText(edited), "Fixed text");
}

// One detail page copy: the tab, the page's state and the exact text expected.
struct DetailCopyCase {
  const char* name;
  HistoryTab tab;
  bool plainText;
  const char* streamed;  // nullptr: no live progress
  // Clears both the summary and the to-dos, so one flag serves the empty case of either tab.
  bool emptyMinutes;
  QString expected;
};

class DetailCopyTextTest : public ::testing::TestWithParam<DetailCopyCase> {};

TEST_P(DetailCopyTextTest, TextPerTabAndFlag) {
  const DetailCopyCase& c = GetParam();
  HistoryRecord record = meeting("m", at(3, 14, 9, 0));
  if (c.emptyMinutes) {
    record.summary.clear();
    record.todos.clear();
  }
  MeetingTranscriptionProgress progress;
  // Tests the pointer, not the text: "" still passes a progress object, only with empty text,
  // which is a different case from having no progress at all.
  if (c.streamed)
    progress.text = QString::fromUtf8(c.streamed);
  EXPECT_EQ(detailCopyText(record, c.tab, c.plainText, c.streamed ? &progress : nullptr),
            c.expected);
}

// Streamed text wins over the stored segments, but an empty stream falls back to the record. The
// transcript copy keeps the second segment's outer spaces, hence the two blanks after "Speaker
// 2:". The to-do copy turns each entry into a "- " line and drops the speaker prefix.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetailCopyTextTest,
    ::testing::Values(
        DetailCopyCase{"Polished", HistoryTab::polished, false, nullptr, false,
                       "We ship the beta on Friday. Then QA signs off Thursday."},
        DetailCopyCase{"TranscriptSegmentsUntrimmed", HistoryTab::transcript, false, nullptr, false,
                       "[00:00-00:12] Speaker 1: We ship the beta on Friday.\n"
                       "[00:12-00:31] Speaker 2:  Then QA signs off Thursday. "},
        DetailCopyCase{"TranscriptPlain", HistoryTab::transcript, true, nullptr, false,
                       "We ship the beta on Friday. Then QA signs off Thursday."},
        DetailCopyCase{"TranscriptPrefersStreamedText", HistoryTab::transcript, false,
                       "live words so far", false, "live words so far"},
        DetailCopyCase{"TranscriptIgnoresEmptyStream", HistoryTab::transcript, true, "", false,
                       "We ship the beta on Friday. Then QA signs off Thursday."},
        DetailCopyCase{"Summary", HistoryTab::summary, false, nullptr, false,
                       "Beta ships Friday after QA sign-off."},
        DetailCopyCase{"EmptySummary", HistoryTab::summary, false, nullptr, true, ""},
        DetailCopyCase{"TodosNormalised", HistoryTab::todos, false, nullptr, false,
                       "- sign off QA\n- Ship the beta"},
        DetailCopyCase{"NoTodos", HistoryTab::todos, false, nullptr, true, ""},
        DetailCopyCase{"Raw", HistoryTab::raw, false, nullptr, false,
                       "We ship the beta on Friday. Then QA signs off Thursday."}),
    [](const auto& info) { return std::string(info.param.name); });

// A record without segments is plain whatever else is asked. With segments, a true second argument
// forces plain text; otherwise the third decides, true for segments and false for plain. When the
// third is std::nullopt the record decides: an edited one shows its plain text, an unedited one
// its segments.
TEST(ShowsPlainTextBodyTest, Precedence) {
  const HistoryRecord segmented = meeting("m", at(3, 14, 9, 0));
  HistoryRecord withoutSegments = segmented;
  withoutSegments.segments.clear();
  const HistoryRecord edited = *segmented.withUserEdit(at(3, 14, 10, 0), std::nullopt, "Fixed");
  EXPECT_TRUE(showsPlainTextBody(withoutSegments, false, true));
  EXPECT_TRUE(showsPlainTextBody(segmented, true, true));
  EXPECT_FALSE(showsPlainTextBody(segmented, false, true));
  EXPECT_TRUE(showsPlainTextBody(segmented, false, false));
  EXPECT_FALSE(showsPlainTextBody(segmented, false, std::nullopt));
  EXPECT_TRUE(showsPlainTextBody(edited, false, std::nullopt));
}

// --- Titles and tabs ---

struct TitleCase {
  const char* name;
  HistoryRecord record;
  // Expected twice: as the record's main copy action and as the copy title of the polished tab,
  // which must agree.
  QString copyAction;
  QString polishedTitle;
  QList<HistoryTab> tabs;
  HistoryTab defaultTab;
};

// Takes the record by value, so each case gets its own altered copy.
HistoryRecord withMinutes(HistoryRecord record, MeetingMinutesStatus status, QString summary) {
  record.meetingMinutesStatus = status;
  record.summary = std::move(summary);
  return record;
}

class TitlesAndTabsTest : public ::testing::TestWithParam<TitleCase> {};

// The first checks vary with the record. The later ones expect the same key for every case, so the
// titles of those tabs must not depend on the kind of record.
TEST_P(TitlesAndTabsTest, KeysAndDefaults) {
  const TitleCase& c = GetParam();
  EXPECT_EQ(copyActionTitleKey(c.record), c.copyAction);
  EXPECT_EQ(copyTitleKeyForTab(c.record, HistoryTab::polished), c.copyAction);
  EXPECT_EQ(tabTitleKey(c.record, HistoryTab::polished), c.polishedTitle);
  EXPECT_EQ(historyTabsFor(c.record), c.tabs);
  EXPECT_EQ(defaultTabFor(c.record), c.defaultTab);
  EXPECT_EQ(copyTitleKeyForTab(c.record, HistoryTab::transcript), "uiCopyTranscript");
  EXPECT_EQ(copyTitleKeyForTab(c.record, HistoryTab::summary), "uiCopyMeetingMinutes");
  EXPECT_EQ(copyTitleKeyForTab(c.record, HistoryTab::todos), "uiCopyToDos");
  EXPECT_EQ(copyTitleKeyForTab(c.record, HistoryTab::raw), "uiCopyRawTranscript");
  EXPECT_EQ(tabTitleKey(c.record, HistoryTab::summary), "uiMeetingMinutes");
}

const QList<HistoryTab> kDictationTabs{HistoryTab::polished, HistoryTab::raw};
// The polished tab is not offered for meetings, yet its title keys must still resolve for them, as
// the test asks for both with every record.
const QList<HistoryTab> kMeetingTabs{HistoryTab::transcript, HistoryTab::summary, HistoryTab::todos,
                                     HistoryTab::raw};

// A meeting opens on its summary only when the minutes are completed and the summary is not empty.
// While minutes are generating, the leftover "old" summary does not count and the transcript
// opens. A dictation whose polished text equals its raw text keeps both tabs but is titled as a
// transcript. The instants are left at {} since none of these expectations involve time.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitlesAndTabsTest,
    ::testing::Values(
        TitleCase{"RefinedDictation", dictation("d", {}, "raw", "Refined."), "uiCopyPolishedText",
                  "uiPolished", kDictationTabs, HistoryTab::polished},
        TitleCase{"RefinedEqualsRaw", dictation("d", {}, "same", "same"), "uiCopyTranscript",
                  "uiTranscript", kDictationTabs, HistoryTab::polished},
        TitleCase{"MeetingWithMinutes", meeting("m", {}), "uiCopyTranscript", "uiPolished",
                  kMeetingTabs, HistoryTab::summary},
        TitleCase{"MeetingCompletedEmptySummary",
                  withMinutes(meeting("m", {}), MeetingMinutesStatus::completed, ""),
                  "uiCopyTranscript", "uiPolished", kMeetingTabs, HistoryTab::transcript},
        TitleCase{"MeetingMinutesGenerating",
                  withMinutes(meeting("m", {}), MeetingMinutesStatus::generating, "old"),
                  "uiCopyTranscript", "uiPolished", kMeetingTabs, HistoryTab::transcript}),
    [](const auto& info) { return std::string(info.param.name); });

struct ToolCase {
  const char* name;
  MeetingTranscriptionStatus transcription;
  MeetingMinutesStatus minutes;
  bool hasAudio;
  bool hasSegments;
  // State of the page rather than of the record, which is why it is passed to canRetranscribe
  // separately.
  bool editing;
  bool retranscribe;
  bool exportable;
};

class TranscriptToolsTest : public ::testing::TestWithParam<ToolCase> {};

// Starts from a full meeting and takes away what the case lacks, so each row differs from the
// "Completed" one only in the columns it changes.
TEST_P(TranscriptToolsTest, EnabledRules) {
  const ToolCase& c = GetParam();
  HistoryRecord record = meeting("m", {});
  record.meetingTranscriptionStatus = c.transcription;
  record.meetingMinutesStatus = c.minutes;
  if (!c.hasAudio)
    record.audioFilePath.clear();
  if (!c.hasSegments)
    record.segments.clear();
  EXPECT_EQ(canRetranscribe(record, c.editing), c.retranscribe);
  EXPECT_EQ(canExportTranscript(record), c.exportable);
}

using TS = MeetingTranscriptionStatus;
using MS = MeetingMinutesStatus;
// Transcribing again needs audio, no open edit, and neither a transcription nor minutes in
// progress; existing segments are not required, as "NoSegments" shows. Export needs a completed
// transcription with segments, and is not held back by an open edit, missing audio or generating
// minutes. A failed run that still has old segments can therefore be repeated but not exported.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranscriptToolsTest,
    ::testing::Values(
        ToolCase{"Completed", TS::completed, MS::completed, true, true, false, true, true},
        ToolCase{"Editing", TS::completed, MS::completed, true, true, true, false, true},
        ToolCase{"NoAudio", TS::completed, MS::completed, false, true, false, false, true},
        ToolCase{"Transcribing", TS::transcribing, MS::notStarted, true, false, false, false,
                 false},
        ToolCase{"MinutesGenerating", TS::completed, MS::generating, true, true, false, false,
                 true},
        ToolCase{"FailedWithOldSegments", TS::failed, MS::failed, true, true, false, true, false},
        ToolCase{"NoSegments", TS::completed, MS::notStarted, true, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A saved text, the draft in the editor and whether the two count as different.
struct DraftCase {
  const char* name;
  QString baseline;
  QString draft;
  bool unsaved;
};

class UnsavedChangeTest : public ::testing::TestWithParam<DraftCase> {};

TEST_P(UnsavedChangeTest, ComparesTrimmedTexts) {
  const DraftCase& c = GetParam();
  EXPECT_EQ(hasUnsavedChange(c.baseline, c.draft), c.unsaved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnsavedChangeTest,
    ::testing::Values(DraftCase{"Same", "Hello world", "Hello world", false},
                      DraftCase{"SurroundingWhitespace", "Hello world",
                                QStringLiteral("\n  Hello world \u3000\n"), false},
                      DraftCase{"OneLetter", "Hello world", "Hello worle", true},
                      DraftCase{"InnerSpace", "Hello world", "Hello  world", true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Stored errors ---

TEST(StoredErrorsTest, KeysResolvePlainTextStays) {
  // Every stored text goes through the same lookup, whether it is a message key or plain words, so
  // resolveStoredError has to keep texts that are no key as they are.
  const StoredErrorLookup lookup = [](const QString& text) { return english().string(text); };
  EXPECT_EQ(resolveStoredError("", lookup), "");
  EXPECT_EQ(resolveStoredError("uiTranscriptionFailed", lookup), "Transcription failed");
  EXPECT_EQ(resolveStoredError("HTTP 502 from upstream", lookup), "HTTP 502 from upstream");

  // One error is a key and the other plain text, so a single call shows both outcomes, and the
  // summary shows that other fields are carried over.
  HistoryRecord failed = meeting("m", {});
  failed.meetingTranscriptionError = "uiTranscriptionFailed";
  failed.meetingMinutesError = "timeout";
  const HistoryRecord resolved = withResolvedErrors(failed, lookup);
  EXPECT_EQ(resolved.meetingTranscriptionError, "Transcription failed");
  EXPECT_EQ(resolved.meetingMinutesError, "timeout");
  EXPECT_EQ(resolved.summary, failed.summary);
}

TEST(StoredErrorsTest, UnchangedRecordIsTheSameRecord) {
  const StoredErrorLookup lookup = [](const QString& text) { return english().string(text); };
  HistoryRecord plain = meeting("m", {});
  plain.meetingMinutesError = "upstream said no";
  const auto shared = std::make_shared<const HistoryRecord>(plain);
  // Compares pointers: with nothing to resolve, the very same shared record must come back and not
  // an equal copy. The next line checks the overload that works on values.
  EXPECT_EQ(withResolvedErrors(shared, lookup), shared);
  EXPECT_EQ(withResolvedErrors(plain, lookup), plain);

  HistoryRecord keyed = plain;
  keyed.meetingMinutesError = "uiGenerationFailedTryAgainLater";
  const auto sharedKeyed = std::make_shared<const HistoryRecord>(keyed);
  const auto resolved = withResolvedErrors(sharedKeyed, lookup);
  // A resolved key needs a new object, because the shared record is const and other holders must
  // go on seeing the stored key.
  EXPECT_NE(resolved, sharedKeyed);
  EXPECT_NE(resolved->meetingMinutesError, keyed.meetingMinutesError);
}

// --- Minutes tabs ---

struct MinutesStateCase {
  // Pairs the two statuses a meeting carries with the single state its minutes tabs show.
  const char* name;
  MeetingTranscriptionStatus transcription;
  MeetingMinutesStatus minutes;
  MinutesStatusState state;
};

class MinutesStatusStateTest : public ::testing::TestWithParam<MinutesStateCase> {};

// The meeting always has a summary and to-dos here, so the state must follow from the two statuses
// and not from whether minutes exist.
TEST_P(MinutesStatusStateTest, FirstRuleWins) {
  const MinutesStateCase& c = GetParam();
  HistoryRecord record = meeting("m", {});
  record.meetingTranscriptionStatus = c.transcription;
  record.meetingMinutesStatus = c.minutes;
  EXPECT_EQ(minutesStatusState(record), c.state);
}

using MSS = MinutesStatusState;
// The rows fix the order of the rules: generating minutes first, then a running transcription, a
// failed transcription, failed minutes, and content for the rest. With both statuses failed, the
// transcription's failure is the one shown. Minutes not yet started also count as content, not as
// a state of their own.
INSTANTIATE_TEST_SUITE_P(
    Cases, MinutesStatusStateTest,
    ::testing::Values(MinutesStateCase{"GeneratingBeatsRunningTranscript", TS::transcribing,
                                       MS::generating, MSS::generating},
                      MinutesStateCase{"RunningTranscriptHidesOldMinutes", TS::transcribing,
                                       MS::completed, MSS::waitingForTranscript},
                      MinutesStateCase{"FailedTranscriptBeatsFailedMinutes", TS::failed, MS::failed,
                                       MSS::transcriptionFailed},
                      MinutesStateCase{"FailedMinutes", TS::completed, MS::failed, MSS::failed},
                      MinutesStateCase{"Completed", TS::completed, MS::completed, MSS::content},
                      MinutesStateCase{"NotStarted", TS::completed, MS::notStarted, MSS::content}),
    [](const auto& info) { return std::string(info.param.name); });

// Some stored names are shown as another template: both "project_sync" and "user_interview" appear
// as actions. An unknown name falls back to general, so a record with a name this code does not
// know can still be shown.
TEST(MinutesTabStateTest, ShownTemplate) {
  EXPECT_EQ(shownMinutesTemplate("project_sync"), MeetingMinutesTemplate::actions);
  EXPECT_EQ(shownMinutesTemplate("user_interview"), MeetingMinutesTemplate::actions);
  EXPECT_EQ(shownMinutesTemplate("something new"), MeetingMinutesTemplate::general);
  EXPECT_EQ(shownMinutesTemplate("general"), MeetingMinutesTemplate::general);
  EXPECT_EQ(shownMinutesTemplate("topics"), MeetingMinutesTemplate::topics);
  EXPECT_EQ(shownTemplateSymbol(MeetingMinutesTemplate::custom), "square.and.pencil");
}

struct FailureCase {
  const char* name;
  // May be empty, a message key or plain text; each form has a row below.
  QString storedError;
  // Selects which of the two minutes tabs is asked, and with it the wording of the title.
  bool todoTab;
  QString title;
  QString text;
};

class MinutesFailureTextTest : public ::testing::TestWithParam<FailureCase> {};

// The title is a key and is looked up directly. The text may be a key or the stored words
// themselves, so it goes through resolveStoredError, as it would for display.
TEST_P(MinutesFailureTextTest, TitleAndResolvedText) {
  const FailureCase& c = GetParam();
  HistoryRecord record = meeting("m", {});
  record.meetingMinutesStatus = MeetingMinutesStatus::failed;
  record.meetingMinutesError = c.storedError;
  // The state is worked out from the record, so the failed status set above is what leads to the
  // failure texts. It also relies on meeting() leaving a transcription status that does not take
  // precedence.
  const MinutesStatusCopy copy = minutesStatusCopy(record, minutesStatusState(record), c.todoTab);
  const StoredErrorLookup lookup = [](const QString& text) { return english().string(text); };
  EXPECT_EQ(english().string(copy.titleKey), c.title);
  EXPECT_EQ(resolveStoredError(copy.text, lookup), c.text);
  // A failure has nothing in progress, so no spinner may be asked for.
  EXPECT_FALSE(copy.spinner);
}

// An empty error still yields a sentence. Since resolving an empty text gives an empty text, that
// fallback must already be in the copy returned by minutesStatusCopy.
INSTANTIATE_TEST_SUITE_P(
    Cases, MinutesFailureTextTest,
    ::testing::Values(FailureCase{"NoError", "", false, "Meeting notes generation failed",
                                  "Generation failed. Try again later."},
                      FailureCase{"MessageKey", "uiTranscriptionFailed", true,
                                  "Todo generation failed", "Transcription failed"},
                      FailureCase{"PlainText", "quota exceeded", false,
                                  "Meeting notes generation failed", "quota exceeded"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
