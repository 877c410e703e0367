// The transport's reading of an HTTP/1.1 answer, fed whole and byte by byte.
#include "core/src/api/http_response_parser.h"

#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using Stage = HttpResponseParser::Stage;

// What a parse left behind. The defaults equal a parser that has read no head: status 0, no body,
// and a connection that cannot be used again.
struct Outcome {
  Stage stage;
  int status = 0;
  QByteArray body;
  bool keepsConnection = false;
};

// takeBody hands over what has arrived since the last call, so the pieces are added up after each
// feed. Both ways of feeding must give the same Outcome, wherever the input happens to be split.
// endOfInput stands for the peer closing the connection.
Outcome parse(const QByteArray& bytes, bool endOfInput, bool byteByByte) {
  HttpResponseParser parser;
  QByteArray body;
  if (byteByByte) {
    for (const char c : bytes) {
      parser.feed(QByteArrayView(&c, 1));
      body += parser.takeBody();
    }
  } else {
    parser.feed(bytes);
    body += parser.takeBody();
  }
  if (endOfInput) {
    // This call decides the cases without a length: "stream" becomes complete here, while a body
    // with 3 of 9 announced bytes becomes failed.
    parser.endOfInput();
    body += parser.takeBody();
  }
  return {parser.stage(), parser.status(), body, parser.keepsConnection()};
}

TEST(HttpResponseParser, ReadsEachFramingAndRefusesMalformedAnswers) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool endOfInput;
    Outcome expected;
  };
  // In the failed cases the status tells how far the reading got: 200 when the head was accepted
  // and its framing or the body was refused, 0 when the head itself was. Body bytes read before
  // the failure are still handed over, as with "abc" of the short answer. After an interim 100 the
  // status is that of the final answer, 201. A byte beyond the announced length leaves the answer
  // complete but rules out using the connection again.
  const QList<Case> cases{
      {"length",
       "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
       false,
       {Stage::complete, 200, "hello", true}},
      {"length, connection closes",
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi",
       false,
       {Stage::complete, 200, "hi", false}},
      {"chunked with an extension and a trailer",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
       "3;x=1\r\nabc\r\n2\r\nde\r\n0\r\nX-Trailer: 1\r\n\r\n",
       false,
       {Stage::complete, 200, "abcde", true}},
      {"an interim answer first",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\n"
       "Content-Length: 2\r\n\r\nok",
       false,
       {Stage::complete, 201, "ok", true}},
      {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, {Stage::complete, 204, "", true}},
      {"until the connection ends",
       "HTTP/1.1 200 OK\r\n\r\nstream",
       true,
       {Stage::complete, 200, "stream", false}},
      {"lines ended by LF alone",
       "HTTP/1.1 200 OK\nContent-Length: 1\n\nx",
       false,
       {Stage::complete, 200, "x", true}},
      {"bytes after the answer",
       "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nxy",
       false,
       {Stage::complete, 200, "x", false}},
      {"HTTP/1.0",
       "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nx",
       false,
       {Stage::complete, 200, "x", false}},
      {"cut short",
       "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc",
       true,
       {Stage::failed, 200, "abc", false}},
      {"no answer at all", "", true, {Stage::failed, 0, "", false}},
      {"two different lengths",
       "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxy",
       false,
       {Stage::failed, 200, "", false}},
      {"a negative length",
       "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",
       false,
       {Stage::failed, 200, "", false}},
      {"a chunk longer than announced",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n",
       false,
       {Stage::failed, 200, "a", false}},
      {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, {Stage::failed, 0, "", false}},
      // Status 0 would pass for "no head yet" while the body grew unread.
      {"a status below 100",
       "HTTP/1.1 000 Nothing\r\n\r\nstream",
       true,
       {Stage::failed, 0, "", false}},
      {"a folded header",
       "HTTP/1.1 200 OK\r\nX-A: 1\r\n continued\r\n\r\n",
       false,
       {Stage::failed, 0, "", false}},
  };
  for (const Case& c : cases) {
    for (const bool byteByByte : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byteByByte ? ", byte by byte" : ", whole"));
      const Outcome outcome = parse(c.bytes, c.endOfInput, byteByByte);
      EXPECT_EQ(outcome.stage, c.expected.stage);
      EXPECT_EQ(outcome.status, c.expected.status);
      EXPECT_EQ(outcome.body, c.expected.body);
      // Whether a connection can be kept matters only after a complete answer, so the false in the
      // failed cases is a placeholder and is not compared.
      if (outcome.stage == Stage::complete) {
        EXPECT_EQ(outcome.keepsConnection, c.expected.keepsConnection);
      }
    }
  }
}

TEST(HttpResponseParser, WhatItBuffersIsBounded) {
  // The limit is applied to unfinished input: the padding alone is as long as the limit, the start
  // of the head comes on top, and no line end follows.
  const QByteArray hugeHead =
      "HTTP/1.1 200 OK\r\nX-Padding: " + QByteArray(HttpResponseParser::kMaxHeadBytes, 'p');
  // Zeros are valid digits of a chunk size and their value stays 0 however many there are, so the
  // length of the line is the one thing that can be refused.
  const QByteArray hugeChunkLine = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                   QByteArray(HttpResponseParser::kMaxLineBytes + 1, '0');
  // Neither input is ended, so the failure has to come while feeding and not from waiting for the
  // rest.
  for (const QByteArray& bytes : {hugeHead, hugeChunkLine}) {
    HttpResponseParser parser;
    parser.feed(bytes);
    EXPECT_EQ(parser.stage(), Stage::failed);
    EXPECT_FALSE(parser.error().isEmpty());
  }
}

}  // namespace
}  // namespace orvane
