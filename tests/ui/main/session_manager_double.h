#pragma once

#include <QString>
#include <memory>

namespace orvane::test {

// A session manager of the X session management protocol (XSMP) for the program under test,
// as a desktop session has one: the program registers with it through SESSION_MANAGER, and
// `logOut` asks it to save itself for a shutdown and then to die, as a session logout does.
// It answers every protocol step a client may take at once; nothing is saved. Driven by
// `pump`, which handles whatever arrived without waiting.
class SessionManagerDouble {
 public:
  SessionManagerDouble();
  ~SessionManagerDouble();
  SessionManagerDouble(const SessionManagerDouble&) = delete;
  SessionManagerDouble& operator=(const SessionManagerDouble&) = delete;

  // False (with the reason) when it cannot listen.
  bool listen(QString& why);
  // The value of SESSION_MANAGER for the program (its local socket only).
  QString address() const;
  // Accepts connections and handles their messages; never waits.
  void pump();
  // A client has registered.
  bool hasClient() const;
  // Starts a logout: save-yourself with shutdown, then die once the client is done.
  void logOut();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace orvane::test
