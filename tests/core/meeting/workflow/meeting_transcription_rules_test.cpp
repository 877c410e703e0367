// What counts as a usable meeting transcript, the speaker-label choice, the streaming choice and
// the live pending text.
#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include "core/src/meeting/meeting_pending_text.h"
#include "core/src/meeting/meeting_record_views.h"
#include "core/src/meeting/meeting_transcription_delivery_mode.h"
#include "core/src/meeting/meeting_transcription_outcome.h"
#include "core/src/settings/memory_settings_store.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using Mode = MeetingTranscriptionDeliveryMode;

// The times default to zero for the tests that look only at the text.
SpeakerSegment segment(const QString& speaker, const QString& text, double start = 0,
                       double end = 0) {
  SpeakerSegment s;
  s.speakerId = speaker;
  s.text = text;
  s.startTime = start;
  s.endTime = end;
  return s;
}

QList<SpeakerSegment> segmentsOf(const QStringList& texts) {
  QList<SpeakerSegment> out;
  for (const QString& text : texts)
    out << segment(QStringLiteral("Speaker 1"), text);
  return out;
}

// Usable content is the wider notion: usable text, or at least one segment that is not blank. A
// lone segment " a " therefore gives content without text.
TEST(MeetingTranscriptionOutcomeTest, UsableTextAndContent) {
  struct Case {
    const char* name;
    QString raw;
    QString cleaned;
    QStringList segmentTexts;
    bool usableText;
    bool usableContent;
  };
  // Blank covers Unicode white space too: U+3000 is the ideographic space and U+2028 the line
  // separator. In that row the raw "hello" does not rescue the outcome.
  const Case cases[] = {
      {"raw only", "hello", "", {}, true, true},
      {"cleaned only", "", "Speaker 1: hi", {}, true, true},
      {"nothing", "", "", {}, false, false},
      {"blank raw", " \n\t", "", {}, false, false},
      // The cleaned transcript decides when it is not empty, even when it is blank.
      {"blank cleaned hides raw", "hello", QString::fromUtf16(u"\u3000\u2028"), {}, false, false},
      {"only a segment", "", "", {" a "}, false, true},
      {"blank segments", "", "", {" ", "\n"}, false, false},
  };
  for (const Case& c : cases) {
    const MeetingTranscriptionOutcome outcome{c.raw, c.cleaned, segmentsOf(c.segmentTexts)};
    EXPECT_EQ(outcome.hasUsableText(), c.usableText) << c.name;
    EXPECT_EQ(outcome.hasUsableContent(), c.usableContent) << c.name;
  }
}

TEST(MeetingTranscriptionOutcomeTest, EnvelopeCarriesTranscriptsAndSegments) {
  const MeetingTranscriptionOutcome outcome{
      "ab cd",
      "Speaker 1: ab\nSpeaker 2: cd",
      {segment("Speaker 1", "ab", 0.5, 1.25), segment("Speaker 2", "cd", 1.25, 3)}};
  const SpeechTextEnvelope envelope = outcome.toEnvelope();
  EXPECT_EQ(envelope.mode, RecordingMode::multiSpeaker);
  EXPECT_EQ(envelope.rawTranscript, "ab cd");
  EXPECT_EQ(envelope.optimizedText, "");
  EXPECT_EQ(envelope.cleanedTranscript, "Speaker 1: ab\nSpeaker 2: cd");
  EXPECT_EQ(envelope.segments, (QList<MinutesSpeakerSegment>{{"Speaker 1", "ab", 0.5, 1.25},
                                                             {"Speaker 2", "cd", 1.25, 3}}));
  EXPECT_TRUE(envelope.summary.isEmpty());
  EXPECT_TRUE(envelope.todos.isEmpty());
}

TEST(MeetingTranscriptionOutcomeTest, SpeakerLabelsOffKeepOnlyTheWords) {
  const MeetingTranscriptionOutcome labelled{"abcd", "Speaker 1: ab\nSpeaker 2: cd",
                                             segmentsOf({"ab", "cd"})};
  EXPECT_EQ(applyingSpeakerLabels(true, labelled), labelled);

  // The plain text is built from the segments, one per line: "ab" and "cd" give "ab\ncd", although
  // the raw transcript was "abcd". Both transcripts get that text, and the segments are dropped
  // because they carry the speakers.
  const MeetingTranscriptionOutcome plain = applyingSpeakerLabels(false, labelled);
  EXPECT_EQ(plain.rawTranscript, "ab\ncd");
  EXPECT_EQ(plain.cleanedTranscript, "ab\ncd");
  EXPECT_TRUE(plain.segments.isEmpty());

  // With no segments to join, the raw transcript replaces the cleaned one, so the "Speaker 1:"
  // label is still gone.
  const MeetingTranscriptionOutcome unsegmented{"just words", "Speaker 1: x", {}};
  EXPECT_EQ(applyingSpeakerLabels(false, unsegmented),
            (MeetingTranscriptionOutcome{"just words", "just words", {}}));
}

TEST(MeetingTranscriptionDeliveryModeTest, TheEnvironmentDecidesWhenSetElseThePreference) {
  struct Case {
    std::optional<QString> variable;  // "KIVO_ASR_STREAM"; none: not set
    std::optional<bool> stored;
    Mode expected;
  };
  // The variable is trimmed and compared without case: " Yes " and "TRUE" switch streaming on, as
  // do "1" and "on". Any other value here, such as "enabled", switches it off even against a
  // stored true. With neither a variable nor a preference, streaming is off.
  const Case cases[] = {
      {std::nullopt, std::nullopt, Mode::nonStreaming},
      {std::nullopt, true, Mode::streaming},
      {std::nullopt, false, Mode::nonStreaming},
      {QStringLiteral(" Yes "), false, Mode::streaming},
      {QStringLiteral("1"), std::nullopt, Mode::streaming},
      {QStringLiteral("TRUE"), false, Mode::streaming},
      {QStringLiteral("on"), false, Mode::streaming},
      {QStringLiteral("0"), true, Mode::nonStreaming},
      {QStringLiteral(""), true, Mode::nonStreaming},  // set but empty still decides
      {QStringLiteral("enabled"), true, Mode::nonStreaming},
  };
  for (const Case& c : cases) {
    QProcessEnvironment environment;
    // Inserted only when the case has a value, because an empty variable and a missing one give
    // different results.
    if (c.variable)
      environment.insert(QStringLiteral("KIVO_ASR_STREAM"), *c.variable);
    // The cases have no names, so the label is made of both inputs: "0/1" is the variable "0" with
    // a stored true, "<unset>/none" is neither.
    const QString label = c.variable.value_or(QStringLiteral("<unset>")) + u'/' +
                          (c.stored ? QString::number(*c.stored) : QStringLiteral("none"));
    EXPECT_EQ(meeting_transcription_delivery_mode::resolve(environment, c.stored), c.expected)
        << label.toStdString();

    // A new store for each case, so that "none" really means the preference was never written.
    // Reading it through the store has to give the same mode as passing it to resolve directly.
    MemorySettingsStore settings;
    if (c.stored)
      settings.setBool(QStringLiteral("lumeth.meeting.streaming-transcription.enabled.v1"),
                       *c.stored);
    EXPECT_EQ(meeting_transcription_delivery_mode::current(settings, environment), c.expected)
        << label.toStdString();
  }
}

TEST(MeetingPendingTextTest, WhatNoCompletedSegmentHoldsYet) {
  struct Case {
    QString text;
    QStringList segmentTexts;
    QString expected;
  };
  // The segment texts are joined without a separator and taken off the front of the text: "ab" and
  // "cd" make "abcd", which leaves "ef" of "abcdef". When the text does not start with them, as
  // with "xyz", nothing is pending, so words already shown in segments are not repeated.
  const Case cases[] = {
      {"hello there", {}, "hello there"},
      {"abcdef", {"ab", "cd"}, "ef"},
      {"abcd", {"ab", "cd"}, ""},
      {"xyz", {"ab", "cd"}, ""},
  };
  for (const Case& c : cases) {
    const MeetingTranscriptionProgress progress{c.text, segmentsOf(c.segmentTexts), 3};
    EXPECT_EQ(meetingPendingText(progress), c.expected) << c.text.toStdString();
  }
}

TEST(MeetingRecordViewsTest, RecordingFormatFromItsNameOrExtension) {
  struct Case {
    QString path;
    std::optional<AudioFileFormat> expected;
  };
  // The extension is matched without case, and an unknown one gives no format rather than a guess.
  // In the last path the only dot belongs to the folder, so the file has no extension.
  const Case cases[] = {
      {"/r/multiSpeaker-merged-1718000012345.wav", AudioFileFormat::wavPcm16Mono16k},
      {"/r/multiSpeaker-1718000012345.flac", AudioFileFormat::flacMono16k},
      {"/imports/meeting.FLAC", AudioFileFormat::flacMono16k},
      {"/imports/meeting.m4a", std::nullopt},
      {"/imports.d/meeting", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(meeting_record_views::formatOfRecording(c.path), c.expected) << c.path.toStdString();
}

TEST(MeetingRecordViewsTest, StoredMinutesOptionsFallBackToActions) {
  HistoryRecord record;
  record.mode = RecordingMode::multiSpeaker;
  // An unknown template name falls back to actions, but the custom prompt next to it is kept. A
  // known name such as "project_sync" is mapped to its own template.
  record.meetingMinutesTemplate = QStringLiteral("no_such_template");
  record.meetingMinutesCustomPrompt = QStringLiteral("Dates first");
  EXPECT_EQ(meeting_record_views::minutesOptionsOf(record).minutesTemplate,
            MeetingMinutesTemplate::actions);
  EXPECT_EQ(meeting_record_views::minutesOptionsOf(record).rawInstructions, "Dates first");
  record.meetingMinutesTemplate = QStringLiteral("project_sync");
  EXPECT_EQ(meeting_record_views::minutesOptionsOf(record).minutesTemplate,
            MeetingMinutesTemplate::projectSync);
}

}  // namespace
}  // namespace orvane
