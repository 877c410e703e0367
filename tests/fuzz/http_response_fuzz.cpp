// Feeds arbitrary bytes, as a connection's answer, to the HTTP/1.1 response reader: the first
// byte picks a piece size for the rest. Reading in pieces must end exactly as reading at once
// (stage, status, headers, body, error), whether the connection then ends or not; the body never
// outgrows the bytes fed, and the head keeps within its bound.
#include <QList>

#include "core/src/api/http_response_parser.h"
#include "tests/fuzz/fuzz_check.h"

using orvane::HttpResponseParser;

namespace {

struct Reading {
  HttpResponseParser::Stage stage;
  int status;
  HttpResponseParser::HeaderList headers;
  QByteArray body;
  QString error;
  bool keepsConnection;

  bool operator==(const Reading&) const = default;
};

Reading read(QByteArrayView bytes, qsizetype pieceSize, bool endOfInput) {
  HttpResponseParser parser;
  QByteArray body;
  for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
    parser.feed(bytes.sliced(at, std::min(pieceSize, bytes.size() - at)));
    body += parser.takeBody();
  }
  if (endOfInput)
    parser.endOfInput();
  body += parser.takeBody();
  return {parser.stage(),
          parser.status(),
          parser.headers(),
          body,
          parser.error(),
          parser.stage() == HttpResponseParser::Stage::complete && parser.keepsConnection()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const qsizetype pieceSize = 1 + data[0] % 23;
  const QByteArrayView bytes(data + 1, qsizetype(size - 1));
  for (bool endOfInput : {false, true}) {
    const Reading whole = read(bytes, std::max<qsizetype>(1, bytes.size()), endOfInput);
    const Reading pieces = read(bytes, pieceSize, endOfInput);
    FUZZ_REQUIRE(whole == pieces);
    FUZZ_REQUIRE(whole.body.size() <= bytes.size());
    qsizetype headBytes = 0;
    for (const auto& [name, value] : whole.headers) {
      FUZZ_REQUIRE(name == name.toLower());
      headBytes += name.size() + value.size();
    }
    FUZZ_REQUIRE(headBytes <= HttpResponseParser::kMaxHeadBytes);
    if (whole.stage == HttpResponseParser::Stage::complete)
      FUZZ_REQUIRE(whole.status >= 200 && whole.status <= 999);
  }
  return 0;
}
