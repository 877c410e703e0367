// What a record derives: display text and title, user edits, the upload progress.

#include <gtest/gtest.h>

#include "tests/core/history/history_test_records.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::kJune10;

// An edit left without a baseTextHash counts as made on any base text, so it keeps applying after
// a new transcription. An edit with a hash applies only while the hash matches the record's base
// text.
ContentEditRevision edit(qint64 revision, QString text, QString baseTextHash = {}) {
  return ContentEditRevision{.revision = revision,
                             .text = std::move(text),
                             .editedAt = kJune10,
                             .baseTextHash = std::move(baseTextHash)};
}

// A dictation shows its optimized text and falls back to the unpolished one when that is empty. A
// meeting does the same with its cleaned transcript and never looks at optimizedText.
TEST(HistoryRecord, TakesTheBaseTextByMode) {
  HistoryRecord record = test::dictation();
  EXPECT_EQ(record.displayText(), QStringLiteral("Hello world."));
  record.optimizedText.clear();
  EXPECT_EQ(record.displayText(), QStringLiteral("hello world"));

  HistoryRecord meeting = test::meeting();
  meeting.optimizedText = QStringLiteral("not a meeting's text");
  EXPECT_EQ(meeting.displayText(), QStringLiteral("大家好，hello。"));
  meeting.cleanedTranscript.clear();
  EXPECT_EQ(meeting.displayText(), QStringLiteral("大家好 hello"));
}

TEST(HistoryRecord, AppliesOnlyEditsMadeOnTheCurrentBaseText) {
  HistoryRecord meeting = test::meeting();
  const QString oldBase = ContentEditRevision::fingerprintOf(meeting.cleanedTranscript);
  // Revisions 2, 3 and 3: the highest revision wins, and of two equal ones the one nearer the
  // front of the list, so "a later tie" is never shown.
  meeting.edits = {edit(2, QStringLiteral("on any base")),
                   edit(3, QStringLiteral("on the old transcript"), oldBase),
                   edit(3, QStringLiteral("a later tie"), oldBase)};
  EXPECT_EQ(meeting.latestEdit()->text, QStringLiteral("on the old transcript"));
  EXPECT_EQ(meeting.currentEdit()->text, QStringLiteral("on the old transcript"));
  EXPECT_EQ(meeting.displayText(), QStringLiteral("on the old transcript"));

  // Transcribed again: the edits based on the old transcript stop applying.
  meeting.cleanedTranscript = QStringLiteral("new transcript");
  // latestEdit() ignores the base text and still finds revision 3. currentEdit() passes over both
  // edits that carry the old hash and goes back to revision 2, which has none.
  EXPECT_EQ(meeting.latestEdit()->revision, 3);
  EXPECT_EQ(meeting.currentEdit()->text, QStringLiteral("on any base"));
  // With the hashless edit gone, only outdated edits are left. They stay in the list, but the
  // display falls back to the base text.
  meeting.edits.removeFirst();
  EXPECT_EQ(meeting.currentEdit(), std::nullopt);
  EXPECT_EQ(meeting.displayText(), QStringLiteral("new transcript"));

  // An empty edit still is the display text.
  meeting.edits = {edit(1, QString())};
  EXPECT_EQ(meeting.displayText(), QString());
}

TEST(HistoryRecord, StoresAUserEditTrimmedAndQueuesTheUploadAgain) {
  HistoryRecord record = test::dictation();
  // The upload fields start with values that differ from a fresh record's, so that the resets
  // checked below cannot pass by accident.
  record.upload.state = ContentUploadState::uploaded;
  record.upload.attempts = 2;
  record.upload.lastError = QStringLiteral("x");
  record.upload.markUploaded(ContentTextKind::polished, 0);

  // The time of the edit is cut down to the whole second, 1500 ms becoming 1 s, while the latency
  // is rounded, 1500 us becoming 2 ms.
  const auto edited = record.withUserEdit(kJune10 + 1500ms, 1500us, QStringLiteral("  Hello  "));
  ASSERT_TRUE(edited);
  ASSERT_EQ(edited->edits.size(), 1);
  const ContentEditRevision& made = edited->edits[0];
  EXPECT_EQ(made.text, QStringLiteral("Hello"));
  EXPECT_EQ(made.revision, 1);
  EXPECT_EQ(made.editedAt, kJune10 + 1s);
  EXPECT_EQ(made.editLatencyMS, 2);
  EXPECT_EQ(made.source, ContentEditSource::historyDetail);
  // The hash is taken from the base text the user edited, not from the edited text. That is what
  // lets a later change of the base text retire the edit.
  EXPECT_EQ(made.baseTextHash, ContentEditRevision::fingerprintOf(QStringLiteral("Hello world.")));
  EXPECT_EQ(made.id.size(), 36);
  EXPECT_EQ(edited->displayText(), QStringLiteral("Hello"));
  EXPECT_EQ(edited->upload.state, ContentUploadState::pending);
  EXPECT_EQ(edited->upload.attempts, 0);
  EXPECT_EQ(edited->upload.lastError, QString());
  // Only the state, the attempts and the error start over. The kinds already uploaded are kept, as
  // the polished text itself has not changed.
  EXPECT_EQ(edited->upload.uploadedTextKinds, UploadedTextKinds{QStringLiteral("polished")});
  EXPECT_EQ(record.edits.size(), 0);  // the original is unchanged

  // This edit is dated before the first one and still gets revision 2: the number comes from the
  // edits already there, not from their times.
  const auto next = edited->withUserEdit(kJune10, std::nullopt, QStringLiteral("Hello again"));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->edits.last().revision, 2);
  EXPECT_EQ(next->edits.last().editLatencyMS, std::nullopt);

  // Refused: blank, or the display text again after trimming.
  for (const QString& text : {QString(), QStringLiteral(" \n "), QStringLiteral(" Hello world. "),
                              QStringLiteral("Hello world.")}) {
    // These run on the unedited record, whose display text is still "Hello world.", so the last
    // two texts would change nothing.
    EXPECT_EQ(record.withUserEdit(kJune10, std::nullopt, text), std::nullopt) << text.toStdString();
  }
}

TEST(HistoryRecord, RoundsEditLatencyToWholeMilliseconds) {
  // Halves round up, so 2500 us gives 3 and not the even 2. A negative latency gives no value,
  // even where it would round to 0. The result must fit a signed 32-bit integer: 2,147,483,647,499
  // us still rounds to the maximum, one microsecond more would round past it and gives none, and
  // so do 30 days, which are 2,592,000,000 ms.
  const struct {
    std::optional<Duration> latency;
    std::optional<qint64> millis;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {0us, 0},
      {1499us, 1},
      {1500us, 2},
      {2500us, 3},
      {-1us, std::nullopt},
      {Duration(2'147'483'647'499), 2'147'483'647},
      {Duration(2'147'483'647'500), std::nullopt},
      {std::chrono::days(30), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContentEditRevision::latencyMS(c.latency), c.millis)
        << (c.latency ? c.latency->count() : -999);
  }
}

// Records store these hashes, so another hash or text encoding would make stored edits stop
// applying. "abc" has the same bytes in many encodings; the second text is the one that pins
// UTF-8.
TEST(HistoryRecord, FingerprintsTheUtf8Bytes) {
  EXPECT_EQ(ContentEditRevision::fingerprintOf(QStringLiteral("abc")),
            QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
  EXPECT_EQ(ContentEditRevision::fingerprintOf(QStringLiteral("大家好，hello。")),
            QStringLiteral("f6d56638153399273ee270eabb7e132a60ee11e29c587c9ee835961717b0b6f5"));
}

TEST(HistoryRecord, TellsUsableMeetingTitles) {
  // Blank titles and speaker labels are refused. "Speaker" in any case counts once white space
  // follows, a tab or a no-break space included, which is why "Speakers' corner" passes. The short
  // form needs a capital S, digits and a colon, plain or full-width, so "S2 update" and "s2:
  // lower-case s" pass.
  const struct {
    const char* title;
    bool usable;
  } cases[] = {
      {"Weekly sync", true},
      {"  ", false},
      {"", false},
      {"Speaker 1: hello", false},
      {"speaker A", false},
      {"SPEAKER 2", false},
      {"S2：你好", false},
      {"S12 : ok", false},
      {"Speaker\tS3: hi", false},
      {"SPEAKER\u00A0S3: hi", false},
      {"Speakers' corner", true},
      {"S2 update", true},
      {"s2: lower-case s", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isUsableMeetingTitle(QString::fromUtf8(c.title)), c.usable) << c.title;
}

TEST(HistoryRecord, TitlesMeetingsFromTheirTitleStatusOrSummary) {
  EXPECT_EQ(test::dictation().displayTitle(), QStringLiteral("Voice Input"));

  HistoryRecord meeting = test::meeting();
  meeting.meetingTitle = QStringLiteral("  Weekly sync ");
  EXPECT_EQ(meeting.displayTitle(), QStringLiteral("Weekly sync"));

  meeting.meetingTitle = QStringLiteral("Speaker 1: hi");
  // The list markers "1." and "-" are removed before a line is judged. What is left of the first
  // line is a template heading, so the second line gives the title.
  meeting.summary = QStringLiteral("1. 会议背景\r\n- Budget review\n");
  EXPECT_EQ(meeting.displayTitle(), QStringLiteral("Budget review"));
  // While the transcription runs, its status title takes precedence over a usable summary line.
  meeting.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
  EXPECT_EQ(meeting.displayTitle(), QStringLiteral("Meeting transcription"));
  meeting.meetingTranscriptionStatus = MeetingTranscriptionStatus::completed;

  // Headings of any template, labels ending in a colon and speaker labels are skipped.
  meeting.summary = QStringLiteral(
      "• 关键要点\u2028* 3. Agenda：\u3000\u2029- Speaker 2: hi\u000b  Launch plan  \f- Other");
  // The line, paragraph, vertical tab and form feed separators all split lines. A heading, a label
  // whose colon is followed by a wide space and a speaker label are passed over, then "Launch
  // plan" is trimmed and taken, and "Other" is never reached.
  EXPECT_EQ(meeting.displayTitle(), QStringLiteral("Launch plan"));
  // A heading and a bare list number leave no usable line, so the fixed title is used.
  meeting.summary = QStringLiteral("会议概要\n1.\n");
  EXPECT_EQ(meeting.displayTitle(), QStringLiteral("Meeting"));
}

TEST(HistoryRecord, TracksUploadedTexts) {
  ContentUploadProgress progress;
  progress.markUploaded(ContentTextKind::userEdited, 3);
  // The uploaded revision never goes back: 2 after 3 leaves 3. The 9 given with asrRaw is ignored,
  // since only user edits carry a revision.
  progress.markUploaded(ContentTextKind::userEdited, 2);
  progress.markUploaded(ContentTextKind::asrRaw, 9);
  EXPECT_EQ(progress.uploadedEditRevision, 3);
  EXPECT_EQ(progress.uploadedTextKinds,
            (UploadedTextKinds{QStringLiteral("user_edited"), QStringLiteral("asr_raw")}));
  // list() has an order of its own: asr_raw comes first although it was marked last, and
  // user_edited appears once although it was marked twice.
  EXPECT_EQ(progress.uploadedTextKinds.list(),
            (QStringList{QStringLiteral("asr_raw"), QStringLiteral("user_edited")}));
  EXPECT_EQ(contentUploadStateFromWire(QStringLiteral("skipped")), ContentUploadState::skipped);
  EXPECT_EQ(contentUploadStateFromWire(QStringLiteral("Skipped")), std::nullopt);
}

}  // namespace
}  // namespace orvane
