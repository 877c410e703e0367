// The bounded request-head reader of the sign-in receiver and its callback check.
#include <gtest/gtest.h>

#include "core/src/auth/loopback_request_head.h"

namespace orvane::test {
namespace {

using Status = LoopbackRequestHeadReader::Status;

// The head is compared only when the status is complete; other rows leave it empty.
struct HeadCase {
  const char* name;
  QByteArray bytes;
  Status status;
  LoopbackRequestHead head;
};

// Prints the row's name in failure messages instead of bytes that may hold control characters or
// thousands of letters.
void PrintTo(const HeadCase& row, std::ostream* out) {
  *out << row.name;
}

class RequestHeadTest : public ::testing::TestWithParam<HeadCase> {};

// The result must not depend on how the network cuts the bytes, so each row is fed once whole and
// once in slices of one byte.
TEST_P(RequestHeadTest, ReadsInOnePieceAndByteByByteAlike) {
  const HeadCase& row = GetParam();
  LoopbackRequestHeadReader whole;
  EXPECT_EQ(whole.feed(row.bytes), row.status);
  LoopbackRequestHeadReader sliced;
  // Feeding goes on after a final status is reached, and that status has to hold. In BodyIsNotRead
  // the sliced reader is already complete when the eleven bytes of the body arrive, and must stay
  // so.
  for (char byte : row.bytes)
    sliced.feed(QByteArrayView(&byte, 1));
  EXPECT_EQ(sliced.status(), row.status);
  if (row.status == Status::complete) {
    EXPECT_EQ(whole.head(), row.head);
    EXPECT_EQ(sliced.head(), row.head);
  }
}

// 8192 bytes of padding, so together with the request line in front of it the head is over the
// cap.
const QByteArray kPad(8 * 1024, 'a');
// A head with a NUL byte inside a header value (the literal's own terminator left out).
constexpr char kNulInHeader[] = "GET / HTTP/1.1\r\nX: a\0b\r\n\r\n";

// The reader takes HTTP/1.0 and 1.1, ignores the case of header names and trims spaces and tabs
// around the value, so "hOsT: \t x " gives "x". A missing Host is still a complete head with an
// empty host, and it is left to the callback check to refuse it. Two Hosts, a folded line, stray
// spaces and control bytes are malformed. Too much data is tooLarge whether or not the end of the
// head came with it.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestHeadTest,
    ::testing::Values(
        HeadCase{"Get",
                 "GET /a?b=c HTTP/1.1\r\nHost: 127.0.0.1:5\r\n\r\n",
                 Status::complete,
                 {"GET", "/a?b=c", "127.0.0.1:5"}},
        HeadCase{"HostCaseAndSpaces",
                 "GET / HTTP/1.0\r\nhOsT: \t x \r\n\r\n",
                 Status::complete,
                 {"GET", "/", "x"}},
        HeadCase{"BodyIsNotRead",
                 "POST / HTTP/1.1\r\nHost: h\r\n\r\nsecret body",
                 Status::complete,
                 {"POST", "/", "h"}},
        HeadCase{"NoHost", "GET / HTTP/1.1\r\n\r\n", Status::complete, {"GET", "/", ""}},
        HeadCase{"Unfinished", "GET / HTTP/1.1\r\nHost: h\r\n", Status::incomplete, {}},
        HeadCase{"TwoHosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", Status::malformed, {}},
        HeadCase{"FoldedLine", "GET / HTTP/1.1\r\nHost: a\r\n b\r\n\r\n", Status::malformed, {}},
        HeadCase{"DoubleSpace", "GET  / HTTP/1.1\r\n\r\n", Status::malformed, {}},
        HeadCase{"SpaceInTarget", "GET /a b HTTP/1.1\r\n\r\n", Status::malformed, {}},
        HeadCase{
            "ControlInTarget", QByteArray("GET /a\x01 HTTP/1.1\r\n\r\n"), Status::malformed, {}},
        HeadCase{"NotHttp1", "GET / HTTP/2\r\n\r\n", Status::malformed, {}},
        HeadCase{"NulInHeader",
                 QByteArray(kNulInHeader, sizeof kNulInHeader - 1),
                 Status::malformed,
                 {}},
        HeadCase{"OverTheCapUnfinished", "GET / HTTP/1.1\r\nX: " + kPad, Status::tooLarge, {}},
        HeadCase{"OverTheCapFinished",
                 "GET / HTTP/1.1\r\nX: " + kPad + "\r\n\r\n",
                 Status::tooLarge,
                 {}}),
    [](const ::testing::TestParamInfo<HeadCase>& info) { return info.param.name; });

TEST(RequestHeadTest, AHeadOfExactlyTheCapIsComplete) {
  // The fixed parts take 19 and 4 bytes, and the filler makes up the rest, so the head follows the
  // cap if that constant changes.
  const QByteArray start = "GET / HTTP/1.1\r\nX: ";
  const QByteArray end = "\r\n\r\n";
  const QByteArray head =
      start +
      QByteArray(LoopbackRequestHeadReader::kMaxHeadBytes - start.size() - end.size(), 'a') + end;
  // Makes sure the head is exactly at the edge, or the two checks below would prove nothing about
  // it.
  ASSERT_EQ(head.size(), LoopbackRequestHeadReader::kMaxHeadBytes);
  LoopbackRequestHeadReader reader;
  EXPECT_EQ(reader.feed(head), Status::complete);
  LoopbackRequestHeadReader over;
  // The same head with one more letter in the header value, one byte over the cap.
  EXPECT_EQ(over.feed(start + "a" + head.mid(start.size())), Status::tooLarge);
}

// These heads are filled in directly, so the callback check is tested apart from the reader.
struct CallbackCase {
  const char* name;
  LoopbackRequestHead head;
  bool accepted;
};

void PrintTo(const CallbackCase& row, std::ostream* out) {
  *out << row.name;
}

class CallbackCheckTest : public ::testing::TestWithParam<CallbackCase> {};

TEST_P(CallbackCheckTest, OnlyTheExactGetWithTheExactHost) {
  // The expected path and port are fixed here; each row differs from them in one point or matches.
  EXPECT_EQ(isLoopbackCallback(GetParam().head, "/oauth/google/P", 4242), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallbackCheckTest,
    ::testing::Values(
        CallbackCase{"Exact", {"GET", "/oauth/google/P?x=1", "127.0.0.1:4242"}, true},
        CallbackCase{"NoQuery", {"GET", "/oauth/google/P", "127.0.0.1:4242"}, true},
        CallbackCase{"Head", {"HEAD", "/oauth/google/P", "127.0.0.1:4242"}, false},
        CallbackCase{"LowerGet", {"get", "/oauth/google/P", "127.0.0.1:4242"}, false},
        CallbackCase{"Longer", {"GET", "/oauth/google/PX", "127.0.0.1:4242"}, false},
        CallbackCase{"Shorter", {"GET", "/oauth/google/", "127.0.0.1:4242"}, false},
        CallbackCase{"TrailingSlash", {"GET", "/oauth/google/P/", "127.0.0.1:4242"}, false},
        CallbackCase{"Encoded", {"GET", "/oauth/google/%50", "127.0.0.1:4242"}, false},
        CallbackCase{"Asterisk", {"GET", "*", "127.0.0.1:4242"}, false},
        CallbackCase{"OtherPort", {"GET", "/oauth/google/P", "127.0.0.1:4243"}, false},
        CallbackCase{"NoPort", {"GET", "/oauth/google/P", "127.0.0.1"}, false},
        CallbackCase{"Localhost", {"GET", "/oauth/google/P", "localhost:4242"}, false}),
    [](const ::testing::TestParamInfo<CallbackCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orvane::test
