// The memory an event stream may take is bounded: a line, an event and a meeting transcript.
#include <gtest/gtest.h>

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/api_request_options.h"
#include "core/src/api/meeting_stream_accumulator.h"
#include "core/src/api/sse_parser.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// One limit serves twice below: for the bytes of a single line and for the lines gathered into one
// event.
constexpr qsizetype kLimit = api_limits::kMaxEventStreamLineBytes;

// Feeds `chunks` and tells whether the parser refused them as undecodable.
bool refuses(const QList<QByteArray>& chunks) {
  SseParser parser;
  try {
    for (const QByteArray& chunk : chunks)
      parser.addBytes(chunk);
    parser.finish();
  } catch (const ApiException& error) {
    // A refusal of another kind still returns true, but is recorded as a failure, so a case cannot
    // pass for the wrong reason.
    EXPECT_EQ(error.kind(), ApiErrorKind::decoding);
    return true;
  }
  return false;
}

TEST(StreamLimits, AnEventStreamLineOrEventHasABound) {
  const QByteArray piece(64 * 1024, 'x');
  QList<QByteArray> endless{"data: "};
  // Running while sent <= kLimit makes the pieces add up to more than the limit, even where it is
  // a multiple of 64 KiB. No LF is ever sent, so the parser has to refuse while still buffering.
  for (qsizetype sent = 0; sent <= kLimit; sent += piece.size())
    endless.append(piece);
  QList<QByteArray> manyLines;
  const QByteArray line = "data: " + piece + "\n";
  for (qsizetype sent = 0; sent <= kLimit; sent += piece.size())
    manyLines.append(line);
  struct Case {
    const char* name;
    QList<QByteArray> chunks;
    bool refused;
  };
  // "data:" takes 5 bytes, so kLimit - 5 more fill the line to exactly the limit, its LF not
  // counted.
  const QList<Case> cases{
      {"a line that never ends", endless, true},
      {"one event of many lines", manyLines, true},
      {"a line at the limit", {"data:" + QByteArray(kLimit - 5, 'y') + "\n\n"}, false},
      {"many events of the limit's size", {line + "\n", line + "\n", line + "\n"}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(refuses(c.chunks), c.refused) << c.name;
}

TEST(StreamLimits, AMeetingTranscriptHasABound) {
  MeetingStreamAccumulator accumulator;
  const QString words(512 * 1024, u'w');
  const QByteArray delta = R"({"text": ")" + words.toUtf8() + R"("})";
  // The division rounds down, so this many deltas fit, and what is left is smaller than one delta:
  // the next one must cross the limit.
  const qsizetype fitting = MeetingStreamAccumulator::kMaxTranscriptChars / words.size();
  for (qsizetype i = 0; i < fitting; ++i)
    ASSERT_TRUE(accumulator.consume({QStringLiteral("delta"), QString::fromUtf8(delta)}));
  try {
    accumulator.consume({QStringLiteral("delta"), QString::fromUtf8(delta)});
    ADD_FAILURE() << "the transcript grew past its limit";
  } catch (const ApiLocalizedException& error) {
    EXPECT_EQ(error.errorMessage().key, QStringLiteral("errorStreamDecode"));
  }
}

}  // namespace
}  // namespace orvane
