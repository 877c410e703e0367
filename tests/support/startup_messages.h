#pragma once

#include <QByteArray>
#include <QList>
#include <map>

struct _XDisplay;

namespace orvane::testing {

// The startup-notification messages broadcast on the root window, as a launcher (a task bar, a
// busy cursor) receives them, through a connection of its own to the X server `displayName`.
class StartupMessages {
 public:
  explicit StartupMessages(const QByteArray& displayName);
  ~StartupMessages();
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;

  // The whole messages received so far.
  const QList<QByteArray>& received();

 private:
  _XDisplay* display_;
  unsigned long begin_ = 0;
  unsigned long more_ = 0;
  std::map<unsigned long, QByteArray> pending_;
  QList<QByteArray> messages_;
};

}  // namespace orvane::testing
