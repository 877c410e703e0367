/*
 * Checks how an answer that arrives as an encodable map becomes the content of the answer card,
 * and how tall that card is estimated to be. Each parsing row edits a fresh fixture map, sends it
 * through parsed(), and expects either a refusal or a number of kept sources. A second test reads
 * the parsed fields themselves, including what stands in for absent ones. The height table calls
 * the layout functions directly with plain values, so it depends on neither the fixture nor the
 * parse.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/src/overlay/overlay_answer_content.h"
#include "tests/platform/overlay/overlay_test_values.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using namespace overlay_test;
using Source = OverlayAnswerContent::Source;
namespace layout = agent_answer_overlay_layout;

// The label map holds agentCopy alone, so asking for another key shows what label() returns
// without a translation. Leaving sourcesLabel out is a different input from passing one.
std::optional<OverlayAnswerContent> parsed(const EncodableMap& answer,
                                           std::optional<QString> sourcesLabel = std::nullopt) {
  return OverlayAnswerContent::parse(answer, "Title", "Message", sourcesLabel,
                                     {{"agentCopy", "Copy"}});
}

EncodableList sources(int count, std::function<EncodableValue(int)> at = {}) {
  EncodableList list;
  for (int i = 0; i < count; ++i) {
    list.push_back(
        at ? at(i) : EncodableValue(sourceMap(QStringLiteral("https://s%1.example.org/").arg(i))));
  }
  return list;
}

struct ParseCase {
  const char* name;
  std::function<void(EncodableMap&)> edit;
  // None: refused. Otherwise the number of sources kept.
  std::optional<qsizetype> sourceCount;
};

TEST(OverlayAnswerContent, Parse) {
  const auto set = [](const char* key, EncodableValue value) {
    return [key, value](EncodableMap& answer) { answer.insert(key, value); };
  };
  const auto drop = [](const char* key) {
    return [key](EncodableMap& answer) { answer.remove(key); };
  };
  const auto oneSource = [&set](EncodableValue source) {
    return set("sources", EncodableList{source});
  };
  // The text limit counts UTF-8 bytes, not characters: 524287 letters and one é are 524288
  // characters but 524289 bytes, and that row is refused. A wrong type is treated differently by
  // key. A number as text refuses the answer, while sources that are no list, or hold an entry
  // that is no map, leave an accepted answer without sources. A map entry with an unfit address
  // refuses the answer again.
  const ParseCase cases[] = {
      {"the fixture", [](EncodableMap&) {}, 0},
      {"id in lower case", set("id", kAnswerId.toLower()), 0},
      {"id not a UUID", set("id", "a1"), std::nullopt},
      {"id in braces", set("id", "{" + kAnswerId + "}"), std::nullopt},
      {"id missing", drop("id"), std::nullopt},
      {"question missing", drop("question"), std::nullopt},
      {"question empty", set("question", ""), 0},
      {"text not a string", set("text", 5), std::nullopt},
      {"text of 524288 bytes", set("text", QString(524288, u'a')), 0},
      {"text one byte more", set("text", QString(524287, u'a') + QString::fromUtf8("é")),
       std::nullopt},
      {"status capitalised", set("status", "Completed"), std::nullopt},
      {"status unknown", set("status", "done"), std::nullopt},
      {"each status: cancelled", set("status", "cancelled"), 0},
      {"sources not a list", set("sources", "x"), 0},
      {"sources with a plain string",
       set("sources", EncodableList{sourceMap("https://a.org"), "x"}), 0},
      {"a source without url", oneSource(EncodableMap{{"title", "t"}}), std::nullopt},
      {"a source with a ftp url", oneSource(sourceMap("ftp://a.org/f")), std::nullopt},
      {"a mailto url", oneSource(sourceMap("mailto:someone@a.org")), std::nullopt},
      {"a file url", oneSource(sourceMap("file:///etc/passwd")), std::nullopt},
      {"a url without host", oneSource(sourceMap("https:///path")), std::nullopt},
      {"a url with a user", oneSource(sourceMap("https://user@a.org/")), std::nullopt},
      {"a url with a password", oneSource(sourceMap("https://:secret@a.org/")), std::nullopt},
      {"not a url", oneSource(sourceMap("https://a b")), std::nullopt},
      {"a scheme in capitals", oneSource(sourceMap("HTTPS://A.org/X")), 1},
      {"sixty sources, the 55th bad",
       set("sources", sources(60,
                              [](int i) {
                                // Index 54 lies past the 50 entries that can be kept, yet its
                                // wrong type still empties the list, so the types are checked
                                // beyond the part that is kept.
                                return EncodableValue(
                                    i == 54 ? EncodableValue("bad")
                                            : EncodableValue(sourceMap("https://a.org")));
                              })),
       0},
      {"sixty map sources, the 55th malformed",
       set("sources", sources(60,
                              [](int i) {
                                // The same position with a map and a refused scheme changes
                                // nothing: addresses past the fiftieth entry are not judged, and
                                // 50 sources remain.
                                return EncodableValue(
                                    sourceMap(i == 54 ? "ftp://a.org" : "https://a.org"));
                              })),
       50},
      {"the 50th malformed",
       set("sources", sources(60,
                              [](int i) {
                                // Index 49 is the last entry within the 50, so its address is
                                // judged and refuses the whole answer.
                                return EncodableValue(
                                    sourceMap(i == 49 ? "ftp://a.org" : "https://a.org"));
                              })),
       std::nullopt},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    EncodableMap answer = answerMap();
    c.edit(answer);
    const std::optional<OverlayAnswerContent> content = parsed(answer);
    // A mismatch ends the test here, so the dereference of sourceCount below is reached only when
    // it holds a value.
    ASSERT_EQ(content.has_value(), c.sourceCount.has_value());
    if (content) {
      EXPECT_EQ(content->sources.size(), *c.sourceCount);
    }
  }
}

TEST(OverlayAnswerContent, FieldsAndDefaults) {
  EncodableMap answer =
      answerMap(EncodableList{EncodableMap{{"url", "HTTPS://Docs.Example.org/a?b=1"}},
                              EncodableMap{{"url", "http://b.org"}, {"title", ""}},
                              EncodableMap{{"url", "https://c.org"}, {"title", EncodableValue()}}});
  std::optional<OverlayAnswerContent> content = parsed(answer);
  ASSERT_TRUE(content);
  // The fields are title, address and host. A missing or null title falls back to the host, which
  // is lower-cased, while the address keeps its spelling.
  EXPECT_EQ(
      content->sources,
      (QList<Source>{{"docs.example.org", "HTTPS://Docs.Example.org/a?b=1", "docs.example.org"},
                     {"", "http://b.org", "b.org"},
                     {"c.org", "https://c.org", "c.org"}}));
  EXPECT_EQ(content->mode, "direct");
  EXPECT_FALSE(content->recoverable);
  // Without a label from the caller, the number of sources is shown in its place.
  EXPECT_EQ(content->sourcesLabel, "3");
  EXPECT_EQ(content->title, "Title");
  EXPECT_EQ(content->label("agentCopy"), "Copy");
  EXPECT_EQ(content->label("agentSave"), "agentSave");
  EXPECT_TRUE(content->running());
  EXPECT_FALSE(content->canSave());

  answer.insert("mode", "web");
  answer.insert("recoverable", true);
  answer.insert("status", "failed");
  content = parsed(answer, "");
  ASSERT_TRUE(content);
  EXPECT_TRUE(content->isWeb());
  EXPECT_TRUE(content->recoverable);
  EXPECT_TRUE(content->isFailed());
  EXPECT_EQ(content->sourcesLabel, "");

  answer.insert("recoverable", "yes");  // only a Boolean counts
  answer.insert("status", "completed");
  content = parsed(answer);
  ASSERT_TRUE(content);
  EXPECT_FALSE(content->recoverable);
  EXPECT_TRUE(content->canSave());
}

// A line is estimated at 34 characters, so 100 characters make 34 + 34 + 32, three lines, and a
// height of 152. The closed card stops at 336 and the open one at 460. The minimum raises a
// smaller estimate, as 120 to 200, but is itself held to the cap: 900 gives 336 closed and 460
// open. Against an estimate of 216 a minimum of 148 has no effect.
TEST(AgentAnswerOverlayLayout, Heights) {
  struct Case {
    const char* name;
    QString text;
    qint64 sources;
    bool expanded;
    double minimum;
    double height;
  };
  const QString line34(34, u'x');
  const Case cases[] = {
      {"empty text", "", 0, false, 0, 120},
      {"one line of 100 characters", QString(100, u'x'), 0, false, 0, 152},
      {"20 lines capped at 336", QStringList(20, line34).join(u'\n'), 0, false, 0, 336},
      {"two sources expanded", "short", 2, true, 0, 216},
      {"ten sources add 176", "short", 10, true, 0, 296},
      {"expanded cap 460", QStringList(20, line34).join(u'\n'), 10, true, 0, 460},
      {"sources collapsed add nothing", "short", 10, false, 0, 120},
      {"the minimum", "", 0, false, 200, 200},
      {"a minimum above the cap", "", 0, false, 900, 336},
      {"a minimum above the expanded cap", "", 0, true, 900, 460},
      {"the live-transcript minimum", "short", 2, true, 148, 216},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(layout::height(c.text, c.sources, c.expanded, c.minimum), c.height) << c.name;

  // Characters are counted as a reader sees them. A flag takes four UTF-16 units, so 34 flags have
  // a size() of 136 and still fill just one line. An empty line between two breaks counts too.
  const std::pair<QString, qint64> lines[] = {
      {"", 1},
      {"a\n\nb", 3},
      {QString(35, u'x'), 2},
      {QString(34, u'x'), 1},
      // 34 flags of two code points each are 34 characters.
      {QString::fromUtf8("🇫🇷").repeated(34), 1},
      {QString::fromUtf8("🇫🇷").repeated(35), 2},
  };
  for (const auto& [text, count] : lines)
    EXPECT_EQ(layout::estimatedLineCount(text), count) << text.toStdString();
}

}  // namespace
}  // namespace orvane::platform
