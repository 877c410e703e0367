// Segments from the service, transcript texts, time labels and the text export.

#include <gtest/gtest.h>

#include <cmath>

#include "core/src/history/meeting_transcript_exporter.h"
#include "core/src/history/speaker_segments.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// Times are in seconds. Fields not named here, the id among them, keep their defaults, so these
// segments suit tests of labels and texts but not of ids.
SpeakerSegment segment(QString speaker, double start, double end, QString text) {
  return SpeakerSegment{
      .speakerId = std::move(speaker), .startTime = start, .endTime = end, .text = std::move(text)};
}

// The label is trimmed first, and a blank one becomes plain "Speaker". One that already begins
// with "speaker", in either case, is kept with its own spelling; the rest get "Speaker " in front.
// The check is on the beginning and not on a whole word, which is why "Speakers" stays as it is.
TEST(SpeakerSegments, NormalisesSpeakerLabels) {
  const struct {
    const char* given;
    const char* label;
  } cases[] = {
      {"  ", "Speaker"},
      {"", "Speaker"},
      {"SPEAKER_1", "SPEAKER_1"},
      {"speaker_0", "speaker_0"},
      {" Speaker 2 ", "Speaker 2"},
      {"2", "Speaker 2"},
      {"A", "Speaker A"},
      {"Speakers", "Speakers"},
      {"说话人1", "Speaker 说话人1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(normalizedSpeakerId(QString::fromUtf8(c.given)), QString::fromUtf8(c.label))
        << c.given;
}

// Source times are whole milliseconds and segment times are seconds: 1500 becomes 1.5 and 62'001
// becomes 62.001. Nothing is merged or dropped, so the repeated row and the one without text each
// give a segment, and the text keeps its outer spaces.
TEST(SpeakerSegments, TurnsEverySourceIntoASegmentInOrder) {
  const QList<SpeakerSegment> segments = speakerSegmentsFrom({
      {QStringLiteral("0"), QStringLiteral(" hi "), 0, 1500},
      {QStringLiteral("0"), QStringLiteral(" hi "), 0, 1500},
      {QStringLiteral("Speaker 1"), QString(), 1500, 62'001},
  });
  ASSERT_EQ(segments.size(), 3);
  EXPECT_EQ(segments[0].speakerId, QStringLiteral("Speaker 0"));
  EXPECT_EQ(segments[0].text, QStringLiteral(" hi "));
  EXPECT_EQ(segments[0].endTime, 1.5);
  EXPECT_EQ(segments[2].startTime, 1.5);
  EXPECT_EQ(segments[2].endTime, 62.001);
  // The first two sources are identical, so an id computed from the content alone would fail here.
  EXPECT_NE(segments[0].id, segments[1].id);
  EXPECT_EQ(segments[0].id, segments[0].id.toUpper());
  EXPECT_TRUE(speakerSegmentsFrom({}).isEmpty());
}

// The two builders treat their plain text in opposite ways. labelledTranscript prefers the
// segments and uses the text only when there are none; continuousTranscript prefers the text and
// falls back to the segments, joined by line breaks without speaker names, only when the text is
// blank.
TEST(SpeakerSegments, BuildsTheStoredTranscripts) {
  const QList<SpeakerSegment> segments = {
      segment(QStringLiteral("Speaker 1"), 0, 1, QStringLiteral("a")),
      segment(QStringLiteral("Speaker 2"), 1, 2, QStringLiteral("b"))};
  EXPECT_EQ(labelledTranscript(segments, QStringLiteral("plain")),
            QStringLiteral("Speaker 1: a\nSpeaker 2: b"));
  EXPECT_EQ(labelledTranscript({}, QStringLiteral("plain")), QStringLiteral("plain"));
  EXPECT_EQ(continuousTranscript(QStringLiteral("   "), segments), QStringLiteral("a\nb"));
  EXPECT_EQ(continuousTranscript(QStringLiteral("hello"), segments), QStringLiteral("hello"));
  EXPECT_EQ(continuousTranscript(QString(), {}), QString());
}

// Seconds are cut off, not rounded, so 59.999 is still 00:59. Negative, NaN and infinite times
// count as zero. Minutes never roll over into hours: 3725 seconds are 62 * 60 + 5, written 62:05,
// and from 100 minutes on the field simply grows wider.
TEST(SpeakerSegments, LabelsTimeRangesInWholeSeconds) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double start;
    double end;
    const char* label;
  } cases[] = {
      {0.9, 65.2, "00:00-01:05"},  {-1, nan, "00:00-00:00"}, {59.999, 60, "00:59-01:00"},
      {3725, 3725, "62:05-62:05"}, {0, inf, "00:00-00:00"},  {6000, 6001, "100:00-100:01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(segment(QStringLiteral("S"), c.start, c.end, {}).timeRangeLabel(),
              QString::fromLatin1(c.label))
        << c.start << " " << c.end;
  }
}

// A segment whose text is empty or only spaces gets no line at all, so of these three only the
// middle one is exported, with its text trimmed and its end of 2.4 seconds shown as 00:02.
TEST(MeetingTranscriptExporter, ExportsTheSegmentsWithText) {
  const QList<SpeakerSegment> segments = {
      segment(QStringLiteral("Speaker 2"), 0, 0, QStringLiteral("  ")),
      segment(QStringLiteral("Speaker 1"), 0, 2.4, QStringLiteral("Hi ")),
      segment(QStringLiteral("Speaker 2"), 2.4, 3, QString()),
  };
  EXPECT_EQ(MeetingTranscriptExporter::text(segments),
            QStringLiteral("[00:00-00:02] Speaker 1: Hi"));

  // Trimming touches only the ends of a text. The line break inside the second one survives, so
  // one segment may fill several lines of the export, and a reader cannot count segments by lines.
  const QList<SpeakerSegment> two = {
      segment(QStringLiteral("Speaker 1"), 0, 2.4, QStringLiteral("Hi")),
      segment(QStringLiteral("Speaker 2"), 61, 75, QStringLiteral(" 你好\n再见 ")),
  };
  EXPECT_EQ(MeetingTranscriptExporter::text(two),
            QStringLiteral("[00:00-00:02] Speaker 1: Hi\n[01:01-01:15] Speaker 2: 你好\n再见"));
  EXPECT_EQ(MeetingTranscriptExporter::text({segments[0]}), QString());
}

// The name is the day in the given time zone, a dash, the cleaned title and ".txt". Characters
// that file systems refuse, and line breaks and tabs, each become one dash. Spaces at both ends
// and trailing dots are removed, so " Notes. . " leaves "Notes"; when nothing is left,
// "meeting-transcript" takes the title's place.
TEST(MeetingTranscriptExporter, SuggestsASafeFileName) {
  const QTimeZone shanghai(QByteArrayLiteral("Asia/Shanghai"));
  // 2024-06-10T06:13:20Z; 2024-06-09T20:00:00Z is already 10 June in Shanghai.
  const Instant june10 = instantFromMicros(1'718'000'000'000'000LL);
  const Instant lateJune9 = instantFromMicros(1'717'963'200'000'000LL);
  const QString seventy = QString(70, QChar(u'会'));
  // The limit is 60 characters, counted as code points. Each emoji takes two UTF-16 units, so 61
  // of them are 122 units and the cut keeps 120, which is 60 whole emoji. Counting units instead
  // would keep only 30.
  const QString emoji = QStringLiteral("😀").repeated(61);
  const struct {
    Instant createdAt;
    QString title;
    QString name;
  } cases[] = {
      {june10, QStringLiteral("Q3 plan: budget?"),
       QStringLiteral("2024-06-10-Q3 plan- budget-.txt")},
      {lateJune9, QStringLiteral("a/b\\c*d\"e<f>g|h"),
       QStringLiteral("2024-06-10-a-b-c-d-e-f-g-h.txt")},
      {june10, QStringLiteral("..."), QStringLiteral("2024-06-10-meeting-transcript.txt")},
      {june10, QStringLiteral("  "), QStringLiteral("2024-06-10-meeting-transcript.txt")},
      {june10, QStringLiteral("line\nbreak\ttab"), QStringLiteral("2024-06-10-line-break-tab.txt")},
      {june10, QStringLiteral(" Notes. . "), QStringLiteral("2024-06-10-Notes.txt")},
      {june10, seventy, QStringLiteral("2024-06-10-") + seventy.left(60) + QStringLiteral(".txt")},
      {june10, emoji, QStringLiteral("2024-06-10-") + emoji.left(120) + QStringLiteral(".txt")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MeetingTranscriptExporter::suggestedFilename(c.createdAt, c.title, shanghai), c.name)
        << c.title.toStdString();
  }
  // The same instant gave 10 June in the table above, so the day must come from the zone passed in
  // and not from UTC or the machine's own zone.
  EXPECT_EQ(MeetingTranscriptExporter::suggestedFilename(lateJune9, QStringLiteral("x"),
                                                         QTimeZone::utc()),
            QStringLiteral("2024-06-09-x.txt"));
}

}  // namespace
}  // namespace orvane
