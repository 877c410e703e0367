#pragma once

#include <QObject>

class QScreen;

namespace orvane::platform {

// Watches the screens: one added, one removed, another primary screen, a screen's geometry or
// available geometry changed. One change of the display set-up often raises several of
// these; they are coalesced into one `changed` after the current turn of the event loop.
// Without a GUI application there are no screens and nothing is reported.
class DisplayChangeWatcher : public QObject {
  Q_OBJECT

 public:
  explicit DisplayChangeWatcher(QObject* parent = nullptr);

 signals:
  void changed();

 private:
  void watchScreen(QScreen* screen);
  void schedule();
  void deliver();

  bool pending_ = false;
};

}  // namespace orvane::platform
