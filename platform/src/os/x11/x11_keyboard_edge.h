#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVector>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/src/util/logger.h"
#include "platform/src/os/keyboard_grabs.h"
#include "platform/src/os/keyboard_tap.h"

class QSocketNotifier;
typedef struct _XDisplay Display;
union _XEvent;

namespace orvane::platform {

class InjectedKeyRegistry;

// The keyboard edge of an X11 session, on a connection of its own:
// - observes XInput2 raw key and button events on the root window (they arrive whatever
//   window has the focus and whoever grabs the keyboard), translates each keycode through
//   its XKB key name into the engine's virtual key codes, computes the modifier flags from the
//   keys it saw held, and feeds the client of the installed tap;
// - swallows by grabbing: a passive grab per keyed chord, the whole keyboard for a capture.
//   The grabs live on a second connection: the server sends no raw event to the client whose
//   grab is active, so an edge that grabbed on its observing connection would lose the release
//   of every grabbed key and every key of a capture;
// - rebuilds its keymap and grabs when the keyboard mapping changes, and tells the client that
//   half-seen gestures are lost.
// An edge of the registry of injected key sequences is the application's own.
class X11KeyboardEdge final : public QObject, public KeyboardGrabs {
  Q_OBJECT

 public:
  // Nothing when the display cannot be opened or its server lacks XInput 2.2.
  static std::unique_ptr<X11KeyboardEdge> open(const QByteArray& displayName,
                                               InjectedKeyRegistry* injectedKeys);
  ~X11KeyboardEdge() override;
  X11KeyboardEdge(const X11KeyboardEdge&) = delete;
  X11KeyboardEdge& operator=(const X11KeyboardEdge&) = delete;

  // Taps that feed their client from this edge; one tap at a time. The factory must not
  // outlive the edge.
  KeyboardTapFactory tapFactory();

  QList<ChordGrabResult> grabChords(const QList<Chord>& chords) override;
  void releaseChords() override;
  bool grabKeyboard() override;
  void releaseKeyboard() override;

  // The connection still works (an I/O error on it marks it lost for good).
  bool isConnected() const;

 private:
  class Tap;
  struct ModifierMasks {
    unsigned control = 0;
    unsigned option = 0;
    unsigned shift = 0;
    unsigned command = 0;
    QVector<unsigned> lockVariants;  // every combination of the lock modifiers, 0 first
  };

  X11KeyboardEdge(Display* display, Display* grabDisplay, int xiOpcode,
                  InjectedKeyRegistry* injectedKeys);

  void attach(KeyboardTapClient* client);
  void detach();
  void selectRawEvents(bool on);
  void drain();
  void handle(_XEvent& event);
  void handleGrabEvent(_XEvent& event);
  void handleRawKey(std::uint32_t keycode, bool press, unsigned long time);
  // True when the keymap or the modifier masks differ from the ones before.
  bool rebuildKeymap();
  void keyboardChanged();
  void regrab();
  std::uint64_t heldFlags() const;
  unsigned maskFor(ModifierSet modifiers) const;
  // A grab request per lock variant; false when the server refused any with BadAccess.
  ChordGrabResult grabKeycode(std::uint32_t keycode, unsigned modifiers);

  Display* display_;      // observes: raw events, the keymap
  Display* grabDisplay_;  // grabs, and the core events they bring
  int xiOpcode_;
  InjectedKeyRegistry* injectedKeys_;
  std::unique_ptr<bool> lost_;  // set by Xlib's I/O error exit handler
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QSocketNotifier> grabNotifier_;
  KeyboardTapClient* client_ = nullptr;
  const Logger log_{QStringLiteral("orvane.platform.hotkeys")};

  QHash<std::uint32_t, std::int64_t> virtualCodes_;     // X keycode -> virtual key code
  QHash<std::int64_t, QList<std::uint32_t>> keycodes_;  // virtual key code -> X keycodes
  ModifierMasks masks_;
  QSet<std::uint32_t> heldKeycodes_;
  QSet<std::int64_t> heldModifierCodes_;
  // The last raw press of each key, and grabbed presses judged before their raw event.
  struct RawPress {
    unsigned long time = 0;
    bool own = false;
    std::uint32_t keycode = 0;
  };
  QHash<std::uint32_t, RawPress> rawPresses_;
  QHash<std::uint32_t, RawPress> earlyGrabs_;

  QList<Chord> grabbedChords_;
  QList<std::pair<std::uint32_t, unsigned>> activeGrabs_;  // keycode, modifiers
  bool keyboardGrabbed_ = false;
};

}  // namespace orvane::platform
