/*
 * Feeds byte chunks to an SseParser and checks which events come out, in what order, and whether
 * the last one came from addBytes or had to wait for finish. The table's rows run through one
 * parameterised test, each with a fresh parser, since a parser carries unfinished lines and fields
 * over from chunk to chunk. Two further tests cover bytes that are not UTF-8, which must end in an
 * ApiLocalizedException and not in an event.
 */
#include "core/src/api/sse_parser.h"

#include <gtest/gtest.h>

#include <QList>

#include "core/src/api/api_localized_exception.h"
#include "tests/support/qt_printers.h"

namespace orvane {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ServerSentEvent; inside the unnamed namespace below it would not be found.
void PrintTo(const ServerSentEvent& event, std::ostream* out) {
  *out << event.toString().toStdString();
}

namespace {

struct SseCase {
  const char* name;
  QList<QByteArray> chunks;
  QList<ServerSentEvent> events;  // in order, from addBytes and then finish
  bool lastFromFinish = false;    // the last event comes only from finish()
};

ServerSentEvent message(const char* data) {
  return {QStringLiteral("message"), QString::fromUtf8(data)};
}

ServerSentEvent named(const char* event, const char* data) {
  return {QString::fromUtf8(event), QString::fromUtf8(data)};
}

class SseParserCases : public ::testing::TestWithParam<SseCase> {};

TEST_P(SseParserCases, GivesTheEventsInOrder) {
  const SseCase& c = GetParam();
  SseParser parser;
  QList<ServerSentEvent> events;
  for (const QByteArray& chunk : c.chunks)
    events += parser.addBytes(chunk);
  // Counted between the last addBytes and finish: comparing the lists alone would not show an
  // event held back until finish, or one given too early.
  const qsizetype beforeFinish = events.size();
  if (auto last = parser.finish())
    events.append(*last);
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(events.size() - beforeFinish, c.lastFromFinish ? 1 : 0);
}

const QByteArray kSnowman = "\xe2\x98\x83";  // U+2603 in three bytes

// Some rows pin choices a maintainer might not expect: "data:" followed by "data: b" gives "b" and
// not "\nb", a CR without LF stays in the value, and an event with no closing blank line is still
// given, by finish.
INSTANTIATE_TEST_SUITE_P(
    Table, SseParserCases,
    ::testing::Values(
        SseCase{"data_then_blank_line", {"data: a\n\n"}, {message("a")}},
        SseCase{"named_event_then_default_name_again",
                {"event: delta\ndata: x\n\ndata: y\n\n"},
                {named("delta", "x"), message("y")}},
        SseCase{"crlf_line_ends",
                {"event: delta\r\ndata: x\r\n\r\ndata: y\r\n\r\n"},
                {named("delta", "x"), message("y")}},
        SseCase{"two_data_lines_join_with_lf", {"data: a\ndata: b\n\n"}, {message("a\nb")}},
        SseCase{"empty_data_line_adds_nothing", {"data:\ndata: b\n\n"}, {message("b")}},
        SseCase{"comment_and_bare_event_give_nothing", {": keep-alive\n\nevent: ping\n\n"}, {}},
        SseCase{"two_spaces_keep_one", {"data:  x\n\n"}, {message(" x")}},
        SseCase{"line_without_colon_is_ignored", {"data\n\ndata: z\n\n"}, {message("z")}},
        SseCase{"id_and_retry_are_ignored", {"id: 7\nretry: 10\ndata: q\n\n"}, {message("q")}},
        SseCase{"a_later_event_line_replaces_an_earlier",
                {"event: a\nevent: b\ndata: d\n\n"},
                {named("b", "d")}},
        SseCase{"split_inside_a_utf8_sequence",
                {"data: " + kSnowman.left(1), kSnowman.mid(1, 1), kSnowman.mid(2) + "\n\n"},
                {message("\xe2\x98\x83")}},
        SseCase{"split_between_cr_and_lf", {"data: a\r", "\n\r", "\n"}, {message("a")}},
        SseCase{"one_byte_chunks",
                {"e", "v", "e", "n", "t", ":", " ", "k", "\n", "d", "a", "t", "a", ":", "1", "\n",
                 "\n"},
                {named("k", "1")}},
        SseCase{"several_events_in_one_chunk",
                {"data: 1\n\ndata: 2\n\ndata: 3\n\n"},
                {message("1"), message("2"), message("3")}},
        SseCase{"cr_inside_a_line_is_kept", {"data: a\rb\n\n"}, {message("a\rb")}},
        SseCase{"no_trailing_blank_line", {"data: last\n"}, {message("last")}, true},
        SseCase{"no_trailing_line_end", {"event: end\ndata: last"}, {named("end", "last")}, true},
        SseCase{"nothing_pending_at_the_end", {"data: a\n\n: bye"}, {message("a")}}),
    [](const ::testing::TestParamInfo<SseCase>& info) { return std::string(info.param.name); });

// In the first input 0xC3 opens a two-byte sequence that 0x28 cannot continue. The second has 0xFF
// in the field name, so a bad byte must be noticed outside the value too. Both lines are complete,
// so addBytes itself has to throw.
TEST(SseParser, MalformedUtf8FailsWithTheStreamEncodingMessage) {
  for (const QByteArray& bytes : {QByteArray("data: \xc3\x28\n"), QByteArray("da\xfft: x\n")}) {
    SseParser parser;
    try {
      parser.addBytes(bytes);
      ADD_FAILURE() << "no failure for " << bytes.toHex().toStdString();
    } catch (const ApiLocalizedException& error) {
      EXPECT_EQ(error.errorMessage().key, QStringLiteral("errorStreamEncoding"));
      EXPECT_TRUE(error.errorMessage().args.isEmpty());
      EXPECT_FALSE(error.detail().has_value());
    }
  }
}

// After E2 98 the third byte could still arrive in another chunk, so addBytes must accept the cut
// and give no event. Only finish knows that nothing follows.
TEST(SseParser, AValueCutOffInsideACharacterAtTheEndIsMalformed) {
  SseParser parser;
  EXPECT_TRUE(parser.addBytes("data: " + kSnowman.left(2)).isEmpty());
  EXPECT_THROW(parser.finish(), ApiLocalizedException);
}

}  // namespace
}  // namespace orvane
