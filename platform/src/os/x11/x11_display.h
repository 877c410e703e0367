#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Xlib's own types, kept out of the headers that include this one.
struct _XDisplay;
union _XEvent;

namespace orvane::platform {

// A connection of our own to the X server (not Qt's), read on the main thread through a
// QSocketNotifier. The foreground watcher, text delivery and the permission probes share one, so
// the probes that run every few hundred milliseconds reuse it instead of opening new ones.
class X11Display final : public QObject, public std::enable_shared_from_this<X11Display> {
  Q_OBJECT

 public:
  using EventHandler = std::function<void(const _XEvent&)>;

  // None when the display cannot be opened (no X server, a Wayland session without X). An empty
  // name means $DISPLAY.
  static std::shared_ptr<X11Display> open(const QByteArray& name = {});
  ~X11Display() override;

  _XDisplay* handle() const { return display_; }
  unsigned long root() const { return root_; }
  // The atom of `name`, interned once.
  unsigned long atom(const char* name);

  // Every event read from the connection is handed to each handler, in the order they were added.
  void addEventHandler(EventHandler handler);
  // Reads and dispatches the events already queued (also done whenever the socket is readable).
  void dispatchPending();
  // Dispatches from the event loop soon: a call that reads a reply may have queued events that
  // the socket will not announce again.
  void scheduleDispatch();

  // Extensions, asked once per connection.
  bool hasXTest() const { return xtest_; }
  // XInput 2.1 or later.
  bool hasXInput21() const { return xinput21_; }

 private:
  explicit X11Display(_XDisplay* display);

  _XDisplay* display_;
  unsigned long root_ = 0;
  bool xtest_ = false;
  bool xinput21_ = false;
  QHash<QByteArray, unsigned long> atoms_;
  std::vector<EventHandler> handlers_;
};

// Opens the display of $DISPLAY on the first call and gives that same connection (or none, when
// it could not be opened) on every later call; the services that need X share it this way.
std::function<std::shared_ptr<X11Display>()> sharedX11Display();

}  // namespace orvane::platform
