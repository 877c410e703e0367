/*
 * Checks how a map of loosely typed arguments becomes an overlay presentation, and which headline,
 * trailing text and size follow from it. A bad optional field falls back to its default and the
 * rest is kept. A missing or unknown mode refuses the whole map, and so does a missing or bad
 * answer in the answer mode. Both large tests are tables whose rows go through one shared loop.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/src/overlay/orvane_overlay_presentation.h"
#include "tests/platform/overlay/overlay_test_values.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using namespace overlay_test;
using P = OrvaneOverlayPresentation;

// The presentation of `mode` with every other field at its default, changed by `edit`.
std::optional<P> expected(const QString& mode, const std::function<void(P&)>& edit = {}) {
  P p;
  p.mode = mode;
  // Without a "paused" key the flag follows the mode, so the paused mode alone sets it.
  p.paused = mode == u"paused";
  // The default argument is an empty function, and calling one would throw.
  if (edit)
    edit(p);
  return p;
}

struct ParseCase {
  const char* name;
  EncodableMap arguments;
  // Holds nullopt where the arguments must be refused.
  std::optional<P> parsed;
};

TEST(OrvaneOverlayPresentation, Parse) {
  const EncodableMap answer = answerMap();
  // Built with the title and message that the answer rows pass, so their parsed answers can be
  // compared with it. The row that also passes the number 5 as a label expects the same content,
  // so that label counts as absent.
  const std::optional<OverlayAnswerContent> content =
      OverlayAnswerContent::parse(answer, "Direct", "Generating…", std::nullopt, {});
  ASSERT_TRUE(content);

  // Numbers may come as text, so "0.5" reads as 0.5. Levels are clamped: 1.7 and infinity become
  // 1, while NaN or a list leaves the default. Elapsed time is cut to a whole number, 1999.9 to
  // 1999, and is not clamped, so -5 stays. NaN and 1e300 have no integer value to store and count
  // as absent.
  const ParseCase cases[] = {
      {"only a mode: the defaults", {{"mode", "listening"}}, expected("listening")},
      {"paused without the key", {{"mode", "paused"}}, expected("paused")},
      {"paused, the key false",
       {{"mode", "paused"}, {"paused", false}},
       expected("paused", [](P& p) { p.paused = false; })},
      {"paused key as text",
       {{"mode", "draft"}, {"paused", "yes"}},
       expected("draft", [](P& p) { p.paused = true; })},
      {"dark false",
       {{"mode", "inserted"}, {"dark", false}},
       expected("inserted", [](P& p) { p.dark = false; })},
      {"dark unreadable stays dark",
       {{"mode", "inserted"}, {"dark", "maybe"}},
       expected("inserted")},
      {"level above 1",
       {{"mode", "listening"}, {"level", 1.7}},
       expected("listening", [](P& p) { p.level = 1; })},
      {"level below 0", {{"mode", "listening"}, {"level", -0.2}}, expected("listening")},
      {"level as text",
       {{"mode", "listening"}, {"level", "0.5"}},
       expected("listening", [](P& p) { p.level = 0.5; })},
      {"level not a number", {{"mode", "listening"}, {"level", kNaN}}, expected("listening")},
      {"level infinite",
       {{"mode", "listening"}, {"level", kInfinity}},
       expected("listening", [](P& p) { p.level = 1; })},
      {"level a list",
       {{"mode", "listening"}, {"level", EncodableList{0.5}}},
       expected("listening")},
      {"elapsed time kept, negative too",
       {{"mode", "listening"}, {"elapsedMs", -5}},
       expected("listening", [](P& p) { p.elapsedMs = -5; })},
      {"elapsed fraction truncated",
       {{"mode", "listening"}, {"elapsedMs", 1999.9}},
       expected("listening", [](P& p) { p.elapsedMs = 1999; })},
      {"elapsed NaN reads as absent",
       {{"mode", "listening"}, {"elapsedMs", kNaN}},
       expected("listening")},
      {"elapsed 1e300 reads as absent",
       {{"mode", "listening"}, {"elapsedMs", 1e300}},
       expected("listening")},
      {"texts and nulls",
       {{"mode", "failed"},
        {"text", "No speech"},
        {"title", EncodableValue()},
        {"subtitle", 7},
        {"previewText", " a b "},
        {"recordingMode", "multiSpeaker"},
        {"elapsedLabel", "01:02"},
        {"styleLine", "Style: Plain"},
        {"draftBody", "body"},
        {"footnote", "foot"},
        {"isPolishOff", 1},
        {"previewRevision", "42"},
        {"quickCapture", true},
        {"captureNeedsAttention", "true"}},
       expected("failed",
                [](P& p) {
                  // The null title and the number given as subtitle are missing from this list
                  // because both must stay at their defaults.
                  p.text = "No speech";
                  // The spaces around the preview are kept here. The table of classic texts shows
                  // that a blank preview does not make the panel taller.
                  p.previewText = " a b ";
                  p.recordingMode = "multiSpeaker";
                  p.elapsedLabel = "01:02";
                  p.styleLine = "Style: Plain";
                  p.draftBody = "body";
                  p.footnote = "foot";
                  // The argument was the number 1, which reads as true.
                  p.isPolishOff = true;
                  // The argument was the text "42".
                  p.previewRevision = 42;
                  p.quickCapture = true;
                  p.captureNeedsAttention = true;
                })},
      {"controls absent: none",
       {{"mode", "listening"}, {"controls", EncodableValue()}},
       expected("listening")},
      {"controls repeated and unknown words",
       {{"mode", "listening"}, {"controls", EncodableList{"finish", "finish", "other", 3}}},
       expected("listening",
                [](P& p) {
                  // Naming "finish" twice sets its flag once, and the unknown word and the number
                  // 3 are skipped without spoiling the list.
                  p.controls = OverlayControls{false, true, false};
                })},
      {"controls not a list hide every control",
       {{"mode", "listening"}, {"controls", "pause"}},
       expected("listening", [](P& p) { p.controls = OverlayControls::none(); })},
      {"answer with its texts",
       {{"mode", "answer"},
        {"answer", answer},
        {"answerTitle", "Direct"},
        {"answerMessage", "Generating…"},
        {"answerLabels", EncodableMap{{"agentCopy", 5}}}},
       expected("answer", [&](P& p) { p.answer = content; })},
      {"an answer is read in every mode",
       {{"mode", "listening"},
        {"answer", answer},
        {"answerTitle", "Direct"},
        {"answerMessage", "Generating…"}},
       expected("listening", [&](P& p) { p.answer = content; })},
      {"a bad answer outside the answer mode is dropped",
       {{"mode", "listening"}, {"answer", EncodableMap{{"id", "a1"}}}},
       expected("listening")},
      {"a non-map answer outside the answer mode is dropped",
       {{"mode", "processing"}, {"answer", "text"}},
       expected("processing")},
      // Refusals.
      {"no mode", {{"text", "hi"}}, std::nullopt},
      {"mode null", {{"mode", EncodableValue()}}, std::nullopt},
      {"mode capitalised", {{"mode", "Listening"}}, std::nullopt},
      {"mode with a space", {{"mode", " listening"}}, std::nullopt},
      {"mode a number", {{"mode", 3}}, std::nullopt},
      {"mode unknown", {{"mode", "recording"}}, std::nullopt},
      {"answer mode without answer", {{"mode", "answer"}}, std::nullopt},
      {"answer mode with a non-map answer",
       {{"mode", "answer"}, {"answer", EncodableList{}}},
       std::nullopt},
      {"answer mode with a bad answer",
       {{"mode", "answer"}, {"answer", EncodableMap{{"id", "a1"}}}},
       std::nullopt},
  };
  for (const ParseCase& c : cases) {
    // Names the row in a failure message, since the whole table runs as one test.
    SCOPED_TRACE(c.name);
    // Compares optionals, so refused and accepted rows share this check, and a row that is wrongly
    // accepted fails like one with a wrong field.
    EXPECT_EQ(P::parse(OrvaneArgs(c.arguments)), c.parsed);
  }
}

TEST(OrvaneOverlayPresentation, ClassicTexts) {
  struct Case {
    EncodableMap arguments;
    const char* headline;
    const char* trailing;
    QSize size;
  };
  // The height depends on the preview: 44 without one or with blanks alone, 100 once it holds a
  // word.
  const QSize compact(320, 44);
  const QSize tall(320, 100);
  // Minutes do not roll over into hours: 3725000 ms is 3725 s, which gives "62:05", and 6000000 ms
  // gives "100:00". A negative time shows as "00:00". A subtitle that isn't empty replaces the
  // time, and processing shows no time at all. For a draft the title wins over the text, and the
  // mode's own name is used when both are empty. The recording mode is matched with its exact
  // case, so "MultiSpeaker" still gives "Listening".
  const Case cases[] = {
      {{{"mode", "listening"}}, "Listening", "00:00", compact},
      {{{"mode", "listening"}, {"recordingMode", "multiSpeaker"}}, "Meeting", "00:00", compact},
      {{{"mode", "listening"}, {"recordingMode", "MultiSpeaker"}}, "Listening", "00:00", compact},
      {{{"mode", "paused"}, {"elapsedMs", 3725000}}, "Paused", "62:05", compact},
      {{{"mode", "listening"}, {"elapsedMs", 6000000}}, "Listening", "100:00", compact},
      {{{"mode", "listening"}, {"elapsedMs", -5}}, "Listening", "00:00", compact},
      {{{"mode", "processing"}, {"elapsedMs", 3725000}}, "Processing", "", compact},
      {{{"mode", "paused"}, {"subtitle", "Break"}, {"elapsedMs", 5000}},
       "Paused",
       "Break",
       compact},
      {{{"mode", "paused"}, {"subtitle", ""}, {"elapsedMs", 5000}}, "Paused", "00:05", compact},
      {{{"mode", "draft"}, {"text", "hello"}}, "hello", "", compact},
      {{{"mode", "draft"}, {"text", "hello"}, {"title", "Title"}}, "Title", "", compact},
      {{{"mode", "draft"}, {"text", ""}, {"title", ""}}, "Draft", "", compact},
      {{{"mode", "inserted"}}, "Inserted", "", compact},
      {{{"mode", "failed"}}, "Failed", "", compact},
      {{{"mode", "hidden"}}, "", "", compact},
      {{{"mode", "answer"}, {"answer", answerMap()}}, "", "", compact},
      {{{"mode", "listening"}, {"previewText", " \n\t "}}, "Listening", "00:00", compact},
      {{{"mode", "listening"}, {"previewText", " words "}}, "Listening", "00:00", tall},
  };
  for (const Case& c : cases) {
    const std::optional<P> p = P::parse(OrvaneArgs(c.arguments));
    // Stops the test before the empty optional would be dereferenced below.
    ASSERT_TRUE(p);
    // Traces the mode, which several rows share, so the values in the message are needed to tell
    // those rows apart.
    SCOPED_TRACE(p->mode.toStdString());
    EXPECT_EQ(p->headline(), c.headline);
    EXPECT_EQ(p->trailingText(), c.trailing);
    EXPECT_EQ(P::contentSize(*p), c.size);
  }
}

TEST(OrvaneOverlayPresentation, TheModesAreTheEightNames) {
  // The list comparison covers the order as well as the names.
  EXPECT_EQ(P::modes(), (QStringList{"hidden", "listening", "paused", "processing", "draft",
                                     "inserted", "failed", "answer"}));
}

}  // namespace
}  // namespace orvane::platform
