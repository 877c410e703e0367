#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace orvane::testing {

// A D-Bus session bus of the test's own and, when asked, an unlocked gnome-keyring on it that
// serves the Secret Service (its keyring files stay in the guard's temporary folder). While the
// guard lives, DBUS_SESSION_BUS_ADDRESS points this process at it. Create it before anything in
// the process first uses the session bus: QDBusConnection keeps the first connection it made.
//
// With `keyringPrompts` the keyring is that of a desktop whose keyring does not exist yet: the
// first secret written makes the desktop's prompter (gcr-prompter, on $DISPLAY) ask for a new
// keyring password, which the test answers as a person does (answerNewKeyringPrompt).
class PrivateSessionBus {
 public:
  struct Options {
    bool secretService = false;
    bool keyringPrompts = false;
  };

  PrivateSessionBus() : PrivateSessionBus(Options()) {}
  explicit PrivateSessionBus(Options options);
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  bool running() const { return !address_.isEmpty(); }
  // Why it is not running.
  const QString& failure() const { return failure_; }
  // "unix:path=<folder>/bus"
  const QByteArray& address() const { return address_; }
  // The guard's temporary folder: the keyring's HOME and XDG folders are below it.
  QString folder() const { return folder_.path(); }
  // The system environment pointed at this bus, for child processes.
  QProcessEnvironment environment() const;

  // Whether the keyring's prompt is on the screen.
  bool keyringPromptShown() const;
  // Types `password` into the shown prompt, its confirmation, and Return, through XTest (the
  // xdotool program), as a person at the keyboard does. False when no prompt is shown.
  bool answerNewKeyringPrompt(const QByteArray& password) const;

 private:
  bool startSecretService(const QProcessEnvironment& environment, bool prompts);
  bool startPrompter(const QProcessEnvironment& environment);

  QTemporaryDir folder_;
  std::unique_ptr<QProcess> bus_;
  std::unique_ptr<QProcess> keyring_;
  std::unique_ptr<QProcess> prompter_;
  QByteArray address_;
  QString failure_;
  std::optional<QByteArray> previousAddress_;
};

}  // namespace orvane::testing
