#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "host/ask_outcome.h"

namespace orvane {

// Starting the program again is the user's reopen. The running copy listens on a local socket
// named after the bundle identifier in the private runtime folder; a new process asks it to
// reopen and, when it answers, exits without a window of its own. The request carries the new
// process's launch (its startup-notification id), so that the window that comes forward is
// the one the user just asked for and the launch feedback ends.
namespace reopen_channel {

// The request, "reopen\n" or "reopen <startup id>\n", and the one answer.
inline constexpr char kRequest[] = "reopen\n";
inline constexpr char kAnswer[] = "reopened\n";
// A startup id is 1 to this many printable ASCII characters without spaces.
inline constexpr int kMaxStartupIdBytes = 200;
// How long the running copy waits for a connected client's request.
inline constexpr int kRequestTimeoutMs = 2000;

// "<runtime folder>/<identifier>.reopen"; the runtime folder is private to the user.
QString socketPath(const QString& bundleIdentifier);

// Whether `id` can be a startup id: 1 to kMaxStartupIdBytes printable ASCII characters, no space.
bool isStartupId(const QByteArray& id);
// The request line for `startupId`: with the id when it is one, else the bare request.
QByteArray requestFor(const QByteArray& startupId);
// The startup id of a request line; none when the line is not a request. An empty id: the
// bare request.
std::optional<QByteArray> startupIdOf(const QByteArray& line);

// Asks a running copy to reopen for the launch `startupId`, waiting at most `timeoutMs` for each
// step.
AskOutcome askRunningCopy(const QString& socketPath, int timeoutMs,
                          const QByteArray& startupId = {});

}  // namespace reopen_channel

// The running copy's end: admits only this user, reads one short request with a size cap and a
// time-out, acts on exactly that request and answers it. Once the copy's quit began it answers
// nothing: a start that asks then finds nobody there and waits for the copy to end, instead of
// ending itself for a window that is about to go.
class ReopenServer final : public QObject {
  Q_OBJECT

 public:
  // `reopen` is given the request's startup id (empty for the bare request).
  ReopenServer(QString socketPath, std::function<void(const QByteArray& startupId)> reopen,
               QObject* parent = nullptr);
  ~ReopenServer() override;

  // Removes a stale socket of a copy that is gone and listens; false when that failed.
  bool listen();
  QString errorString() const { return server_.errorString(); }
  // Stops listening (the socket goes) and drops the requests under way, unanswered.
  void close();

 private:
  void onNewConnection();

  QString socketPath_;
  std::function<void(const QByteArray&)> reopen_;
  QLocalServer server_;
  bool closed_ = false;
};

}  // namespace orvane
