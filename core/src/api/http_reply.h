#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "core/src/api/http_response_parser.h"
#include "core/src/api/http_transport.h"

class QAbstractSocket;

namespace orvane {

// The answer of one HttpRequest as it arrives: the head of the final answer (redirects are
// followed within the request's policy), then the body in bounded portions. The body is read
// from the connection only as fast as readAll() takes it. Every step is announced by
// `progressed`.
class HttpReply : public QObject {
  Q_OBJECT

 public:
  // Decoded body bytes held before the connection is left unread.
  static constexpr qsizetype kMaxBufferedBody = 256 * 1024;

  ~HttpReply() override;

  bool hasHead() const { return head_.has_value(); }
  int status() const { return head_ ? head_->status : 0; }
  // Names in lower case, in the order received.
  const HttpResponseParser::HeaderList& headers() const;
  qsizetype bytesAvailable() const { return body_.size(); }
  QByteArray readAll();
  bool isFinished() const { return finished_; }
  // Why the exchange failed, once it has.
  const std::optional<QString>& error() const { return error_; }
  // Stops the exchange at once; it fails unless it had finished.
  void abort();

 signals:
  // The head arrived, body bytes arrived, or the exchange ended.
  void progressed();

 private:
  friend class HttpTransport;
  struct Head {
    int status = 0;
    HttpResponseParser::HeaderList headers;
  };

  HttpReply(HttpTransport& transport, HttpRequest request);

  void start();
  void attach(QAbstractSocket* socket);
  void detach();
  void onConnected();
  void writeRequest();
  void writeBody();
  void onReadyRead();
  void readFromConnection();
  void onDisconnected();
  void onSocketError();
  void followRedirect();
  void endOfInput();
  void complete();
  void fail(const QString& error);
  void closeConnection();

  HttpTransport& transport_;
  HttpRequest request_;
  int redirectsLeft_;
  QString origin_;
  QPointer<QAbstractSocket> socket_;
  std::unique_ptr<QObject> socketContext_;  // owns the connections to the socket
  bool requestWritten_ = false;
  qint64 bodySize_ = 0;
  qint64 bodyWritten_ = 0;
  HttpResponseParser parser_;
  std::optional<Head> head_;
  QByteArray body_;
  bool finished_ = false;
  bool readScheduled_ = false;
  std::optional<QString> error_;
};

}  // namespace orvane
