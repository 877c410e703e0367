#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace orvane::testing {

// A PulseAudio daemon of the test's own, never the user's server: a null sink as the default
// sink (its monitor records what is played into it) and, when asked, a pipe source as the
// default source that the test feeds with s16le 16 kHz mono samples. While the guard lives,
// PULSE_SERVER points this process (and children started with `environment()`) at it.
class PrivatePulseServer {
 public:
  struct Options {
    bool pipeSource = false;
    // The daemon runs as another user ("nobody") and admits no client of another user, as a
    // server that does not admit this program refuses it ("Access denied"). Root only.
    bool otherUser = false;
  };
  static constexpr const char* kSinkName = "orvane_test_sink";
  static constexpr const char* kSourceName = "orvane_test_mic";

  PrivatePulseServer() : PrivatePulseServer(Options()) {}
  explicit PrivatePulseServer(Options options);
  ~PrivatePulseServer();
  PrivatePulseServer(const PrivatePulseServer&) = delete;
  PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

  bool running() const { return !serverAddress_.isEmpty(); }
  // Why it is not running.
  const QString& failure() const { return failure_; }
  // "unix:<folder>/native"
  const QByteArray& serverAddress() const { return serverAddress_; }
  // The FIFO the pipe source reads (Options::pipeSource); empty otherwise.
  const QString& pipeSourcePath() const { return pipePath_; }
  // The system environment with PULSE_SERVER set, for pactl, paplay and the like.
  QProcessEnvironment environment() const;
  // Runs pactl against this server to its end (bounded); its output, none when it failed.
  std::optional<QByteArray> pactl(const QStringList& arguments) const;
  // The daemon's process, for tests that stop or kill the server under a client.
  qint64 pid() const { return daemon_ ? daemon_->processId() : 0; }
  // After the daemon was killed: a new one on the same socket with the same modules and
  // defaults, as a person restarts their sound server; false when it did not answer.
  bool restart();

 private:
  bool launch();

  QTemporaryDir folder_;
  std::unique_ptr<QProcess> daemon_;
  QByteArray serverAddress_;
  QString pipePath_;
  QString failure_;
  Options options_;
  QString socket_;
  QString program_;
  QStringList arguments_;
  QProcessEnvironment daemonEnvironment_;
  std::optional<QByteArray> previousServer_;
};

}  // namespace orvane::testing
