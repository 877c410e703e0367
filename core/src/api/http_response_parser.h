#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <utility>

namespace orvane {

// Reads one HTTP/1.1 response from the bytes of a connection as they arrive: the status line
// and the headers, then the body framed by Content-Length, by chunked transfer encoding or by
// the end of the connection. Interim (1xx) answers are skipped. Everything it buffers is
// bounded: a head beyond kMaxHeadBytes, a chunk-size line beyond kMaxLineBytes or a malformed
// frame fails the response.
class HttpResponseParser {
 public:
  using HeaderList = QList<QPair<QByteArray, QByteArray>>;
  enum class Stage { head, body, complete, failed };

  static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
  static constexpr qsizetype kMaxLineBytes = 4 * 1024;

  // Takes every byte given; the decoded body grows by at most the bytes fed.
  void feed(QByteArrayView bytes);
  // The connection ended: completes a body that runs to the end of the connection, fails
  // anything else unfinished.
  void endOfInput();

  Stage stage() const { return stage_; }
  bool hasHead() const { return status_ != 0; }
  int status() const { return status_; }
  // Names in lower case, in the order received.
  const HeaderList& headers() const { return headers_; }
  QByteArray header(QByteArrayView lowerCaseName) const;
  // The decoded body bytes so far, handed over once.
  QByteArray takeBody() { return std::exchange(body_, QByteArray()); }
  qsizetype bufferedBody() const { return body_.size(); }
  // Whether the connection may carry another request once the response is complete.
  bool keepsConnection() const { return keepAlive_ && extra_ == 0; }
  const QString& error() const { return error_; }

 private:
  enum class Framing { none, length, chunked, untilClose };
  enum class ChunkStage { size, data, dataEnd, trailer };

  void parseHead();
  bool startBody();
  void parseBody(QByteArrayView& bytes);
  void parseChunked(QByteArrayView& bytes);
  // The next line of `bytes` (LF-terminated, CR dropped) into `line_`; false while incomplete.
  bool takeLine(QByteArrayView& bytes);
  void fail(const QString& error);

  Stage stage_ = Stage::head;
  QByteArray head_;
  int status_ = 0;
  HeaderList headers_;
  Framing framing_ = Framing::none;
  qint64 remaining_ = 0;  // of a Content-Length body or of the current chunk
  ChunkStage chunkStage_ = ChunkStage::size;
  QByteArray line_;
  QByteArray body_;
  bool keepAlive_ = false;
  qsizetype extra_ = 0;  // bytes after the end of the response
  QString error_;
};

}  // namespace orvane
