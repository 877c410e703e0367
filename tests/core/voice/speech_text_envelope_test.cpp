/*
 * Checks how an envelope picks the text that counts, copies itself with new texts, compares,
 * hashes and prints, and how a speaker segment is written to JSON and read back. Two builders
 * supply the envelopes, one for a dictation and one for a meeting with a segment and two to-dos.
 * The tests change copies of them, so a differing result comes from the field that was changed.
 */
#include "core/src/voice/speech_text_envelope.h"

#include <gtest/gtest.h>

#include <QSet>

#include "core/src/api/json_field_exception.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// Leaves the mode at its default, for which the optimized text is the one that counts.
SpeechTextEnvelope dictation(QString raw, QString optimized) {
  SpeechTextEnvelope envelope;
  envelope.rawTranscript = std::move(raw);
  envelope.optimizedText = std::move(optimized);
  return envelope;
}

SpeechTextEnvelope meeting(QString raw, QString cleaned) {
  SpeechTextEnvelope envelope;
  envelope.mode = RecordingMode::multiSpeaker;
  envelope.rawTranscript = std::move(raw);
  envelope.cleanedTranscript = std::move(cleaned);
  envelope.segments = {{"Speaker 1", "hello", 0.5, 2.25}};
  envelope.todos = {"a", "b"};
  return envelope;
}

struct TextCase {
  const char* name;
  SpeechTextEnvelope envelope;
  QString effective;
  bool usable;
};

class EnvelopeText : public testing::TestWithParam<TextCase> {};

TEST_P(EnvelopeText, PicksTheTextThatCounts) {
  EXPECT_EQ(GetParam().envelope.effectiveText(), GetParam().effective);
  EXPECT_EQ(GetParam().envelope.hasUsableText(), GetParam().usable);
}

// A dictation never falls back to its raw text, even when the polish is empty. A meeting does, but
// only when the cleaned text has no characters at all: a lone tab is kept and then counts as
// unusable. The ideographic space U+3000 is blank too.
INSTANTIATE_TEST_SUITE_P(
    Table, EnvelopeText,
    testing::Values(TextCase{"dictationOptimized", dictation("raw", "polished"), "polished", true},
                    TextCase{"dictationBlankPolishHasNoFallback",
                             dictation("raw words", " \n\u3000"), " \n\u3000", false},
                    TextCase{"dictationEmptyPolish", dictation("raw", ""), "", false},
                    TextCase{"meetingCleaned", meeting("raw", "cleaned"), "cleaned", true},
                    TextCase{"meetingEmptyCleanedUsesRaw", meeting("raw", ""), "raw", true},
                    TextCase{"meetingBlankCleanedIsNotEmpty", meeting("raw", "\t"), "\t", false}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Not given means unchanged. Each call starts from the same original, which must stay as it was.
TEST(SpeechTextEnvelope, WithTextsReplacesOnlyWhatIsGiven) {
  const SpeechTextEnvelope original = meeting("raw", "cleaned");
  SpeechTextEnvelope expected = original;
  expected.cleanedTranscript = "tidy";
  EXPECT_EQ(original.withTexts(std::nullopt, QString("tidy")), expected);
  expected.optimizedText = "opt";
  EXPECT_EQ(original.withTexts(QString("opt"), QString("tidy")), expected);
  EXPECT_EQ(original.withTexts(std::nullopt), original);
}

TEST(SpeechTextEnvelope, EqualityAndHashFollowTheListsInOrder) {
  const SpeechTextEnvelope a = meeting("raw", "cleaned");
  SpeechTextEnvelope b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));

  b.todos = {"b", "a"};
  EXPECT_NE(a, b) << "to-dos in another order";
  EXPECT_NE(qHash(a), qHash(b));

  SpeechTextEnvelope c = a;
  c.segments[0].end = 2.5;
  EXPECT_NE(a, c);
  SpeechTextEnvelope d = a;
  d.summary = "summary";
  EXPECT_NE(a, d);
  // Five values go in, but a is there twice, so four remain.
  EXPECT_EQ((QSet<SpeechTextEnvelope>{a, b, c, d, a}).size(), 4);
}

// The text form gives lengths in place of words, so transcripts do not leak through it: "secret
// words" shows as 12 characters.
TEST(SpeechTextEnvelope, TextFormCarriesNoTranscript) {
  const QString text = meeting("secret words", "").toString();
  EXPECT_EQ(text,
            "SpeechTextEnvelope(mode: RecordingMode.multiSpeaker, raw: <12 chars>, "
            "optimized: <0 chars>, cleaned: <0 chars>, segments: 1)");
}

TEST(MinutesSpeakerSegment, JsonRoundTripAndStrictReading) {
  const MinutesSpeakerSegment segment{"Speaker 2", QString::fromUtf8("你好"), 1.5, 3};
  const auto json = segment.toJson();
  // The order of the keys is part of the check, and the whole number 3 is written as 3.0.
  EXPECT_EQ(json.dump(), R"({"speaker_id":"Speaker 2","text":"你好","start":1.5,"end":3.0})");
  EXPECT_EQ(MinutesSpeakerSegment::fromJson(nlohmann::json::parse(json.dump())), segment);
  // Whole numbers are accepted for the times, and so is an empty text.
  EXPECT_EQ(MinutesSpeakerSegment::fromJson(
                nlohmann::json::parse(R"({"speaker_id":"S","text":"","start":2,"end":4})")),
            (MinutesSpeakerSegment{"S", "", 2, 4}));
  // A missing speaker, a start given as a string and a missing end each throw: nothing is
  // converted or filled in.
  for (const char* bad :
       {R"({"text":"","start":0,"end":1})", R"({"speaker_id":"S","text":"","start":"0","end":1})",
        R"({"speaker_id":"S","text":"","start":0})"})
    EXPECT_THROW(MinutesSpeakerSegment::fromJson(nlohmann::json::parse(bad)), JsonFieldException)
        << bad;
}

}  // namespace
}  // namespace orvane
