// The live preview's boundary rules and its handling of answers that no longer fit.

#include <gtest/gtest.h>

#include "core/src/voice/semantic_boundary_detector.h"
#include "core/src/voice/streaming_voice_input_polish_session.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_answers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using Reason = SemanticBoundaryReason;
using Time = RuleBasedSemanticBoundaryDetector::Time;

// The tests count in graphemes, not bytes: "一" is three bytes in UTF-8 but one grapheme, so every
// literal that holds such text must go through here before it reaches the code under test.
QString s(const char* utf8) {
  return QString::fromUtf8(utf8);
}

struct BoundaryCase {
  // Becomes part of the test's name, so a new row needs a name of its own made of letters, digits
  // and underscores.
  const char* name;
  const char* text;
  // Graphemes at the front of the text that are already settled. An expected end still counts from
  // the start of the text: with 9 committed, the second sentence end is reported as 19, not 10.
  qsizetype committed;
  Time sinceUpdate;
  // Empty means that nothing is pending, which is not the same as pending for zero time.
  std::optional<Time> sincePending;
  std::optional<SemanticBoundaryDecision> expected;
};

class BoundaryRules : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(BoundaryRules, Decide) {
  const BoundaryCase& c = GetParam();
  // Later than any offset in the table, so the times worked out from it stay positive: 10s less
  // 2500ms is 7.5s.
  const Time now = 10s;
  std::optional<Time> pending;
  if (c.sincePending)
    pending = now - *c.sincePending;
  EXPECT_EQ(RuleBasedSemanticBoundaryDetector().decision(now - c.sinceUpdate, now, pending,
                                                         c.committed, s(c.text)),
            c.expected);
}

// Rows in pairs pin each limit from both sides: 650ms is a pause and 649ms is not; 2500ms of
// pending text is enough and 2499ms is not. The time rows keep the last update at 100ms, so that
// the pause rule cannot answer for them. When a limit changes, both rows of its pair must move.
INSTANTIATE_TEST_SUITE_P(
    Table, BoundaryRules,
    ::testing::Values(
        BoundaryCase{"seven_new_graphemes", "一二三四五六七", 0, 0s, std::nullopt, std::nullopt},
        BoundaryCase{"sentence_end_at_nine", "一二三四五六七八。十", 0, 0s, std::nullopt,
                     SemanticBoundaryDecision{9, Reason::punctuation}},
        BoundaryCase{"sentence_end_too_early", "一二三四。六七八九十", 0, 0s, std::nullopt,
                     std::nullopt},
        BoundaryCase{"end_counted_past_committed", "一二三四五六七八。十一二三四五六七八？", 9, 0s,
                     std::nullopt, SemanticBoundaryDecision{19, Reason::punctuation}},
        BoundaryCase{"pause", "一二三四五六七八九", 0, 650ms, std::nullopt,
                     SemanticBoundaryDecision{9, Reason::pause}},
        BoundaryCase{"no_pause_yet", "一二三四五六七八九", 0, 649ms, std::nullopt, std::nullopt},
        BoundaryCase{"pause_after_continuation_word", "一二三四五六七八然后", 0, 1s, std::nullopt,
                     std::nullopt},
        BoundaryCase{"pause_after_and", "we went home and", 0, 1s, std::nullopt, std::nullopt},
        BoundaryCase{"length_cut_at_soft_boundary",
                     "aaaaaaaaaa,aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0, 0s, std::nullopt,
                     SemanticBoundaryDecision{11, Reason::lengthFallback}},
        BoundaryCase{"length_cut_at_end", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0, 0s,
                     std::nullopt, SemanticBoundaryDecision{48, Reason::lengthFallback}},
        BoundaryCase{"time_fallback", "一二三四五六七八九十", 0, 100ms, 2500ms,
                     SemanticBoundaryDecision{10, Reason::timeFallback}},
        BoundaryCase{"time_not_yet", "一二三四五六七八九十", 0, 100ms, 2499ms, std::nullopt}),
    [](const ::testing::TestParamInfo<BoundaryCase>& info) {
      return std::string(info.param.name);
    });

TEST(JoinPreviewTest, SpaceOnlyBetweenAsciiLettersOrDigits) {
  EXPECT_EQ(joinPreview(QStringLiteral("Hello"), QStringLiteral("world")),
            QStringLiteral("Hello world"));
  // The full stop is neither a letter nor a digit, so one such neighbour is enough to leave the
  // space out.
  EXPECT_EQ(joinPreview(QStringLiteral("Hello."), QStringLiteral("world")),
            QStringLiteral("Hello.world"));
  EXPECT_EQ(joinPreview(s("你好。"), s("世界")), s("你好。世界"));
  EXPECT_EQ(joinPreview(QString(), s("世界")), s("世界"));
}

// A streaming optimizer whose answers the test releases one by one.
class HeldOptimizer final : public TextOptimizationClient {
 public:
  QCoro::Task<SpeechTextEnvelope> optimize(SpeechTextEnvelope envelope) override {
    // Noted before the wait, so a request counts as sent even while its answer is held back.
    sources.append(envelope.rawTranscript);
    co_return co_await answers.next();
  }
  void applyPolishLevel(VoiceInputPolishLevel) override {}
  void applyProtectedTerms(QStringList) override {}
  test::FakeAnswers<SpeechTextEnvelope> answers;
  QStringList sources;
};

// Both fields carry the answer's text. The raw transcript is therefore not the prefix that was
// sent, and a test must look in `sources` for that.
SpeechTextEnvelope polished(const QString& text) {
  SpeechTextEnvelope envelope;
  envelope.rawTranscript = text;
  envelope.optimizedText = text;
  return envelope;
}

class LivePolishSessionTest : public ::testing::Test {
 protected:
  test::FakeClock clock;
  HeldOptimizer optimizer;
  QStringList previews;
  // Declared last because it is built from the members above: they exist before it and are
  // destroyed after it. The callback keeps only the preview, its second argument.
  StreamingVoiceInputPolishSession session{
      optimizer, clock, [this](const QString&, const QString& preview) { previews << preview; }};
};

// One dictation's partials as the live preview sees them: each step waits, then feeds a
// partial. Answers are given to the requests in order; late answers arrive after the last step.
struct LiveStep {
  // Time since the step before, not since the start: waits of 600, 600, 600 and 700ms put the last
  // partial 2500ms after the first.
  std::chrono::milliseconds wait;
  const char* partial;
};
struct LiveCase {
  const char* name;
  std::vector<LiveStep> steps;
  std::vector<const char*> answers;
  bool answersArriveLate;
  std::vector<const char*> requests;  // the prefixes sent for polishing
  const char* preview;                // the last preview shown
};

// Test names show the case, not its bytes (padding is uninitialised).
void PrintTo(const LiveCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

class LivePolishRules : public LivePolishSessionTest,
                        public ::testing::WithParamInterface<LiveCase> {};

TEST_P(LivePolishRules, RequestAndPreview) {
  const LiveCase& c = GetParam();
  // Must come before the first step, or an answer could be handed out while the partials are still
  // being fed.
  if (c.answersArriveLate)
    optimizer.answers.hold();
  for (const char* answer : c.answers)
    optimizer.answers.enqueue(polished(s(answer)));
  for (const LiveStep& step : c.steps) {
    clock.advance(step.wait);
    session.consumePartial(s(step.partial));
    // Lets the work started by this partial run before the clock moves on, so each step meets the
    // state the last one left.
    orvane::testing::drainEvents();
  }
  optimizer.answers.release();
  orvane::testing::drainEvents();
  QStringList expected;
  for (const char* request : c.requests)
    expected << s(request);
  // The whole list is compared, so a request too many fails as surely as a missing one; rows
  // without requests expect an empty list.
  EXPECT_EQ(optimizer.sources, expected);
  // Calling `last()` on an empty list is not allowed, so the test has to stop here if no preview
  // was shown.
  ASSERT_FALSE(previews.isEmpty());
  EXPECT_EQ(previews.last(), s(c.preview));
}

// In the punctuation row the first nine graphemes are sent, and the preview is their polished form
// followed by the unsent "九" as it was heard. In the pause row the same partial comes again after
// 650ms, which shows that a repeat does not restart the pause. In the stale row the second partial
// has only seven graphemes, so it sends no request of its own, and the late answer must leave its
// text on show.
INSTANTIATE_TEST_SUITE_P(
    Table, LivePolishRules,
    ::testing::Values(
        LiveCase{"punctuation",
                 {{0ms, "一二三四五六七八。九"}},
                 {"壹二三四五六七八。"},
                 false,
                 {"一二三四五六七八。"},
                 "壹二三四五六七八。九"},
        LiveCase{"too_few_graphemes", {{0ms, "一二三四五六。"}}, {}, false, {}, "一二三四五六。"},
        LiveCase{"pause",
                 {{0ms, "一二三四五六七八九"}, {650ms, "一二三四五六七八九"}},
                 {"壹贰叁肆伍陆柒捌玖"},
                 false,
                 {"一二三四五六七八九"},
                 "壹贰叁肆伍陆柒捌玖"},
        LiveCase{"pause_after_continuation_word",
                 {{0ms, "一二三四五六七八然后"}, {1000ms, "一二三四五六七八然后"}},
                 {},
                 false,
                 {},
                 "一二三四五六七八然后"},
        LiveCase{"length",
                 {{0ms, "aaaaaaaaaa,aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab"}},
                 {"Aaaaaaaaaa,"},
                 false,
                 {"aaaaaaaaaa,"},
                 "Aaaaaaaaaa,aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab"},
        LiveCase{"time",
                 {{0ms, "一二三四五六七八"},
                  {600ms, "一二三四五六七八九"},
                  {600ms, "一二三四五六七八九十"},
                  {600ms, "一二三四五六七八九十一"},
                  {700ms, "一二三四五六七八九十一二"}},
                 {"壹贰叁肆伍陆柒捌玖拾壹贰"},
                 false,
                 {"一二三四五六七八九十一二"},
                 "壹贰叁肆伍陆柒捌玖拾壹贰"},
        // The recogniser rewrote the beginning while its polish was under way.
        LiveCase{"stale_snapshot",
                 {{0ms, "一二三四五六七八。"}, {100ms, "壹二三四五六七"}},
                 {"一二三四，五六七八。"},
                 true,
                 {"一二三四五六七八。"},
                 "壹二三四五六七"}),
    [](const ::testing::TestParamInfo<LiveCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
