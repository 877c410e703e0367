#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <map>
#include <memory>
#include <variant>
#include <vector>

#include "core/src/util/scheduler.h"

class QAbstractSocket;
class QIODevice;

namespace orvane {

class HttpReply;

// One HTTP request as it goes on the wire: the method, the address, exactly these headers
// (besides "Host" and the body's "Content-Length", which the transport adds) and the body.
struct HttpRequest {
  enum class RedirectPolicy {
    sameOrigin,  // a credential never follows a redirect to another origin
    noLessSafe,  // never from https to http
  };

  QByteArray method;
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;
  // No body; bytes; or a random-access device of known size, read as the connection takes it
  // (owned by the caller, alive until the reply has finished).
  std::variant<std::monostate, QByteArray, QIODevice*> body;
  // POST, PUT and PATCH without a body still announce "Content-Length: 0".
  bool announceEmptyBody = false;
  RedirectPolicy redirectPolicy = RedirectPolicy::sameOrigin;
  int maxRedirects = 5;
};

// The HTTP/1.1 client under ApiClient. It puts exactly the request's headers on the wire and
// sends every request once: a connection that closes before the answer fails the request, it
// is never sent again (a retry is the caller's decision). Connections are kept alive between
// requests to the same origin for a short while. Runs on the event loop of its thread.
class HttpTransport : public QObject {
  Q_OBJECT

 public:
  // How long an unused connection is kept for the next request; shorter than the idle limits
  // services commonly apply, so that a kept connection is rarely closed under a new request.
  static constexpr Millis kIdleConnectionLifetime{4000};

  explicit HttpTransport(Scheduler& scheduler);
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;
  // Replies still running are deleted: their readers see the connection gone.
  ~HttpTransport() override;

  // Starts the request; the reply is a child of the transport.
  HttpReply* send(HttpRequest request);

 private:
  friend class HttpReply;
  struct Idle {
    QPointer<QAbstractSocket> socket;
    std::unique_ptr<QObject> watch;  // drops the connection when the service closes it
    std::shared_ptr<ScheduledTask> expiry;
  };

  // A kept-alive connection to the origin, or none.
  QAbstractSocket* takeIdle(const QString& origin);
  void keepIdle(const QString& origin, QAbstractSocket* socket);
  void dropIdle(const QString& origin, QAbstractSocket* socket);

  Scheduler& scheduler_;
  std::map<QString, std::vector<std::unique_ptr<Idle>>> idle_;  // by origin
};

// "scheme://host:port" of an address, with the scheme's default port when none is given.
QString httpOrigin(const QUrl& url);

}  // namespace orvane
