#include <gtest/gtest.h>

#include "core/src/content/content_text_upload.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

ContentEditRevision edit(qint64 revision, QString text) {
  ContentEditRevision e;
  e.revision = revision;
  e.text = std::move(text);
  e.editLatencyMS = revision * 100;
  e.source = ContentEditSource::overlayDraft;
  return e;
}

ContentUploadRecord record() {
  ContentUploadRecord r;
  r.id = QStringLiteral("R1");
  r.charCountConvention = ContentCharCountConvention::runes;
  return r;
}

QStringList describe(const QList<ContentTextUpload>& texts) {
  QStringList out;
  for (const auto& text : texts)
    out << text.toString() + u':' + text.text;
  return out;
}

TEST(ContentTexts, WhichTextsARecordYieldsAsATable) {
  struct Case {
    const char* name;
    QString raw, optimized, cleaned;
    QStringList expected;
  };
  const Case cases[] = {
      {"polished equal to raw after trimming",
       " hello ",
       "hello",
       "",
       {"ContentTextUpload(asr_raw r1):hello"}},
      {"polished differs",
       "hello",
       " Hello. ",
       "",
       {"ContentTextUpload(asr_raw r1):hello", "ContentTextUpload(polished r1):Hello."}},
      {"meeting without raw transcript",
       "  ",
       "",
       " cleaned text ",
       {"ContentTextUpload(asr_raw r1):cleaned text"}},
      {"polished only", "", "Hi", "", {"ContentTextUpload(polished r1):Hi"}},
      {"nothing", " ", " ", " ", {}},
  };
  for (const Case& c : cases) {
    ContentUploadRecord r = record();
    r.rawTranscript = c.raw;
    r.optimizedText = c.optimized;
    r.cleanedTranscript = c.cleaned;
    EXPECT_EQ(describe(textsToUpload(r)), c.expected) << c.name;
  }
}

TEST(ContentTexts, EditsGoByRevisionAndOnlyNewOnesRemain) {
  ContentUploadRecord r = record();
  r.rawTranscript = QStringLiteral("raw");
  r.edits = {edit(3, QStringLiteral(" third ")), edit(1, QStringLiteral("first")),
             edit(2, QStringLiteral("second"))};
  const auto texts = textsToUpload(r);
  ASSERT_EQ(texts.size(), 4);
  EXPECT_EQ(describe(texts).mid(1), (QStringList{"ContentTextUpload(user_edited r1):first",
                                                 "ContentTextUpload(user_edited r2):second",
                                                 "ContentTextUpload(user_edited r3): third "}));
  EXPECT_EQ(texts[3].editLatencyMs, 300);
  EXPECT_EQ(texts[3].editSource, ContentEditSource::overlayDraft);
  EXPECT_EQ(texts[3].charCountConvention, ContentCharCountConvention::runes);
  EXPECT_EQ(texts[0].editSource, std::nullopt);

  r.upload.uploadedTextKinds = {QStringLiteral("asr_raw")};
  r.upload.uploadedEditRevision = 2;
  EXPECT_FALSE(hasUploadedEveryText(r));
  QStringList remaining;
  for (const auto& text : texts) {
    if (!isTextUploaded(r.upload, text))
      remaining << text.toString();
  }
  EXPECT_EQ(remaining, QStringList{"ContentTextUpload(user_edited r3)"});
  r.upload.uploadedEditRevision = 3;
  EXPECT_TRUE(hasUploadedEveryText(r));
  EXPECT_TRUE(hasUploadedEveryText(record()));  // no texts at all
}

TEST(ContentTexts, CharacterCountsUnderBothConventions) {
  struct Case {
    QString text;
    qint64 runes, graphemes;
  };
  const Case cases[] = {
      {QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"), 2, 1},  // thumbs up, skin tone
      {QString::fromUtf8("e\xCC\x81"), 2, 1},                         // e + combining acute
      {QStringLiteral("你好"), 2, 2},
      {QString(), 0, 0},
      {QString::fromUtf8("\xF0\x9F\x98\x80"), 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(countChars(ContentCharCountConvention::runes, c.text), c.runes)
        << c.text.toStdString();
    EXPECT_EQ(countChars(ContentCharCountConvention::graphemes, c.text), c.graphemes)
        << c.text.toStdString();
  }
}

TEST(ContentTexts, ConventionFollowsTheWatermark) {
  const Instant mark{std::chrono::seconds(1000)};
  using ContentCharCountMigration::conventionFor;
  EXPECT_EQ(conventionFor(mark - std::chrono::seconds(1), false, mark),
            ContentCharCountConvention::runes);
  EXPECT_EQ(conventionFor(mark, true, mark), ContentCharCountConvention::graphemes);
  EXPECT_EQ(conventionFor(mark, true, std::nullopt), ContentCharCountConvention::runes);
  EXPECT_EQ(conventionFor(mark, false, std::nullopt), ContentCharCountConvention::graphemes);
}

TEST(ContentTexts, RecordJsonAndTextForms) {
  ContentUploadRecord r = record();
  r.collectedAt = Instant(std::chrono::seconds(1735689600));
  const auto json = r.toJson();
  EXPECT_EQ(json["collectedAt"], "2025-01-01T00:00:00Z");
  EXPECT_EQ(json["mode"], "singleSpeaker");
  EXPECT_EQ(json["charCountConvention"], "runes");
  EXPECT_EQ(json["upload"]["state"], "pending");
  EXPECT_EQ(r.toString(), QStringLiteral("ContentUploadRecord(R1, singleSpeaker, pending)"));
}

}  // namespace
}  // namespace orvane
