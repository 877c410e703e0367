/*
 * Checks the framing of messages between the application and its worker process. A message is a
 * list of values, encoded as a length and a payload; the reader collects bytes in whatever pieces
 * they arrive and hands out a message once its frame is complete. The malformed frames must raise
 * a protocol error, as must reading a value as the wrong kind.
 */
#include <gtest/gtest.h>

#include <QtEndian>

#include "speech/src/worker/worker_frame_codec.h"
#include "speech/src/worker/worker_protocol_error.h"
#include "tests/speech/worker/worker_value_printer.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// Covers the value kinds and their edges: non-ASCII text, bytes with a zero inside, an integer too
// large for 32 bits, and empty values in a nested list.
WorkerList sample() {
  return {std::int64_t{-7},
          QStringLiteral("start"),
          QString::fromUtf8("热词 é"),
          true,
          false,
          WorkerValue(),
          QByteArray("\x00\xff\x10", 3),
          std::int64_t{1} << 40,
          WorkerList{QString(), QByteArray(), WorkerList{}}};
}

TEST(WorkerFrameCodec, MessagesSurviveAnySplitOfTheByteStream) {
  const QByteArray stream = encodeWorkerFrame(sample()) + encodeWorkerFrame({1, true, QString()});
  for (qsizetype piece : {qsizetype(1), qsizetype(3), stream.size()}) {
    WorkerFrameReader reader;
    std::vector<WorkerList> messages;
    for (qsizetype pos = 0; pos < stream.size(); pos += piece) {
      reader.append(QByteArrayView(stream).sliced(pos, std::min(piece, stream.size() - pos)));
      // One append may complete no message or several: with the whole stream in one piece, both
      // come out of this loop at once.
      while (auto message = reader.next())
        messages.push_back(*message);
    }
    ASSERT_EQ(messages.size(), 2u) << "piece " << piece;
    EXPECT_EQ(messages[0], sample());
    EXPECT_EQ(messages[1], (WorkerList{1, true, QString()}));
    EXPECT_EQ(reader.bufferedBytes(), 0);
  }
}

// Puts a correct length before the payload: four bytes, little-endian, not counting themselves. A
// one-byte payload gives 01 00 00 00 and then the byte.
QByteArray frameOf(const QByteArray& payload) {
  char length[4];
  qToLittleEndian(static_cast<quint32>(payload.size()), length);
  return QByteArray(length, 4) + payload;
}

// The frames built with frameOf have a correct length, so the fault lies in the payload. The last
// case is a bare length, which must be refused at once instead of waiting for more bytes.
TEST(WorkerFrameCodec, MalformedFramesAreRefused) {
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"unknown tag", frameOf(QByteArray("\x09", 1))},
      {"not a list", frameOf(QByteArray("\x02", 1))},
      {"trailing bytes", frameOf(QByteArray("\x06\x00\x00\x00\x00\x00", 6))},
      {"text longer than the frame",
       frameOf(QByteArray("\x06\x01\x00\x00\x00\x04\xff\x00\x00\x00", 10))},
      {"list count beyond the frame", frameOf(QByteArray("\x06\xff\xff\xff\x0f", 5))},
      {"length beyond the limit", QByteArray("\xff\xff\xff\xff", 4)},
  };
  for (const auto& c : cases) {
    WorkerFrameReader reader;
    reader.append(c.bytes);
    EXPECT_THROW(reader.next(), WorkerProtocolError) << c.what;
  }
}

TEST(WorkerFrameCodec, WrongKindOfValueIsAProtocolError) {
  EXPECT_THROW(WorkerValue(QStringLiteral("x")).toBool(), WorkerProtocolError);
  EXPECT_THROW(WorkerValue().toString(), WorkerProtocolError);
  EXPECT_EQ(WorkerValue(5).toInt(), 5);
}

}  // namespace
}  // namespace orvane
