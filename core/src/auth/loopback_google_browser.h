#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <functional>
#include <map>
#include <memory>

#include "core/src/auth/google_auth_browser.h"
#include "core/src/util/scheduler.h"

class QTcpSocket;

namespace orvane {

// The browser step of Google sign-in over a one-time HTTP receiver on 127.0.0.1. Each run binds
// a fresh port with an unguessable callback path, accepts exactly one GET of that path with the
// right Host header and answers every other request 404; the request target (path and query,
// which carry the sign-in ticket) is never logged.
class LoopbackGoogleBrowser final : public QObject, public GoogleAuthBrowser {
  Q_OBJECT

 public:
  // Opens an address in the default browser.
  using OpenUrl = std::function<QCoro::Task<void>(QString)>;
  // Brings the application back once the browser returned.
  using AfterReturn = std::function<QCoro::Task<void>()>;

  // The longest wait for the browser to come back.
  static constexpr Millis kTimeout{600'000};
  // How long one connection may take to send its request head: a browser sends it as soon as
  // it connects, so an idle connection is closed soon.
  static constexpr Millis kHeadTimeout{2'000};
  // Connections open at once; a new one beyond them closes the oldest.
  static constexpr int kMaxConnections = 16;
  static constexpr QByteArrayView kCallbackPrefix = "/oauth/google/";

  LoopbackGoogleBrowser(OpenUrl openUrl, AfterReturn afterReturn, Scheduler& scheduler,
                        Millis timeout = kTimeout, QObject* parent = nullptr);
  ~LoopbackGoogleBrowser() override;

  // Answers the return address with the callback's path and query exactly as the browser sent
  // them.
  QCoro::Task<QUrl> authenticate(BeginStep begin) override;
  void cancel() override;

  // The port of the running receiver; 0 while none listens.
  quint16 port() const;

 private:
  struct Run;
  struct Connection;

  void acceptConnections();
  void readFrom(QTcpSocket* socket);
  void answer(QTcpSocket* socket, bool accepted);
  void dropConnection(QTcpSocket* socket);
  void dropOldestConnection();
  void closeServer();
  void settle(const std::shared_ptr<Run>& run, std::exception_ptr failure);

  OpenUrl openUrl_;
  AfterReturn afterReturn_;
  Scheduler& scheduler_;
  Millis timeout_;
  std::shared_ptr<Run> run_;
  QPointer<QTcpServer> server_;
  std::map<QTcpSocket*, std::unique_ptr<Connection>> connections_;
  quint64 acceptedCount_ = 0;
  bool cancelled_ = false;
};

}  // namespace orvane
