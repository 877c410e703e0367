#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

typedef struct _XDisplay Display;

namespace orvane::platform::x11_test {

// A user at the keyboard of a private X server: an XTest keyboard and mouse, and a small sink
// window that holds the focus and logs the text of every key it receives.
class X11Session {
 public:
  explicit X11Session(const QByteArray& display);
  ~X11Session();
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;

  bool ready() const { return ready_; }

  // XTest key edges by key symbol name ("Alt_L", "m"); a press or a release.
  void press(const char* keysym);
  void release(const char* keysym);
  // Presses the keys in order, then releases them in reverse order.
  void chord(std::initializer_list<const char*> keysyms);
  void tap(const char* keysym) { chord({keysym}); }
  void click();
  // The X keycode of a key symbol name.
  unsigned keycode(const char* keysym) const;
  // The X keycode of an XKB key name ("RALT", "AC01"): the same physical key whatever the
  // layout; 0 when the keyboard has no such key.
  unsigned keycodeOfKey(const char* xkbName) const;
  // Locks the keyboard's layout group (0 for the first layout of a pair, 1 for the second).
  void lockGroup(int group);
  // An XTest edge of a keycode.
  void pressKeycode(unsigned keycode);
  void releaseKeycode(unsigned keycode);

  // Reads what reached the sink so far: the text of its key presses.
  QString sinkText();
  // The keycodes of every key press that reached the sink so far, whatever their text.
  QList<unsigned> sinkKeycodes();
  // The sink has received every event sent before this call.
  void sync();

 private:
  Display* input_ = nullptr;
  Display* sink_ = nullptr;
  unsigned long window_ = 0;
  QString text_;
  QList<unsigned> keycodes_;
  bool ready_ = false;
};

// Another client of the same server, for grabs it takes first.
class OtherClient {
 public:
  explicit OtherClient(const QByteArray& display);
  ~OtherClient();
  // A passive grab of the key with the modifier mask; false when refused.
  bool grabKey(const char* keysym, unsigned modifiers);
  // Whether the whole keyboard can be grabbed now (released again at once).
  bool canGrabKeyboard();
  // Holds the whole keyboard, as a password prompt does, until the client goes.
  bool holdKeyboard();

 private:
  Display* display_ = nullptr;
};

}  // namespace orvane::platform::x11_test
