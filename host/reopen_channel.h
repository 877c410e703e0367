#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

namespace orvane {

// Starting the program again is the user's reopen. The running copy listens on a local socket
// named after the bundle identifier in the private runtime folder; a new process asks it to
// reopen and, when it answers, exits without a window of its own.
namespace reopen_channel {

// The one request and the one answer, each a fixed line.
inline constexpr char kRequest[] = "reopen\n";
inline constexpr char kAnswer[] = "reopened\n";
// How long a new process waits for a running copy before it starts on its own.
inline constexpr int kAskTimeoutMs = 3000;
// How long the running copy waits for a connected client's request.
inline constexpr int kRequestTimeoutMs = 2000;

// "<runtime folder>/<identifier>.reopen"; the runtime folder is private to the user.
QString socketPath(const QString& bundleIdentifier);

// Asks a running copy to reopen; true when it answered within the time-out.
bool askRunningCopy(const QString& socketPath, int timeoutMs = kAskTimeoutMs);

}  // namespace reopen_channel

// The running copy's end: admits only this user, reads one short request with a size cap and a
// time-out, acts on exactly that request and answers it.
class ReopenServer final : public QObject {
  Q_OBJECT

 public:
  ReopenServer(QString socketPath, std::function<void()> reopen, QObject* parent = nullptr);
  ~ReopenServer() override;

  // Removes a stale socket of a copy that is gone and listens; false when that failed.
  bool listen();
  QString errorString() const { return server_.errorString(); }

 private:
  void onNewConnection();

  QString socketPath_;
  std::function<void()> reopen_;
  QLocalServer server_;
};

}  // namespace orvane
