#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QVector>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/src/util/logger.h"
#include "platform/src/os/injected_key_registry.h"
#include "platform/src/os/keyboard_grabs.h"
#include "platform/src/os/keyboard_tap.h"
#include "platform/src/os/x11/x11_keyboard_grab_keeper.h"
#include "platform/src/os/x11/x11_keymap.h"

class QSocketNotifier;
typedef struct _XDisplay Display;
union _XEvent;

namespace orvane::platform {

// The keyboard edge of an X11 session, on a connection of its own:
// - observes XInput2 raw key and button events on the root window (they arrive whatever
//   window has the focus and whoever grabs the keyboard), translates each keycode through
//   its XKB key name into the engine's virtual key codes, computes the modifier flags from the
//   keys it saw held and what the layout makes of them (AltGr is not Alt), and feeds the
//   client of the installed tap;
// - swallows by grabbing: a passive grab per keyed chord, the whole keyboard for a capture.
//   The grabs live on a second connection: the server sends no raw event to the client whose
//   grab is active, so an edge that grabbed on its observing connection would lose the release
//   of every grabbed key and every key of a capture. Chord grabs are asynchronous: the server
//   never waits for this process to answer, so a busy or stopped application cannot freeze the
//   session's keyboard. The application's own keys get through because the edge lifts the
//   grabs of their keys while they are sent. The capture's grab of the whole keyboard is kept
//   by a thread that lets it go while the main thread is stuck;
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

  // How long the grabs stay lifted for a sequence that is not seen in full: a little less than
  // the registry remembers it, so that once the registry takes keys for the user's again,
  // their chords are always swallowed again.
  static constexpr std::chrono::milliseconds kLiftBound =
      InjectedKeyRegistry::kDeadline - std::chrono::milliseconds(50);

  X11KeyboardEdge(QByteArray displayName, Display* display, Display* grabDisplay, int xiOpcode,
                  int xkbEventBase, InjectedKeyRegistry* injectedKeys);

  void attach(KeyboardTapClient* client);
  void detach();
  void selectRawEvents(bool on);
  void drain();
  void handle(_XEvent& event);
  void handleGrabEvent(_XEvent& event);
  void handleRawKey(std::uint32_t keycode, bool press);
  // True when the keymap differs from the one before.
  bool rebuildKeymap();
  void keyboardChanged();
  // Stops listening on a lost connection and tells the client (once).
  void connectionLost();
  void regrab();
  std::uint64_t heldFlags() const;
  // A grab request per lock variant; false when the server refused any with BadAccess.
  ChordGrabResult grabKeycode(std::uint32_t keycode, unsigned modifiers);
  // The application is about to send `edges`: the grabs of the keys they press are lifted
  // until the sequence has been seen or its deadline passed.
  void liftGrabsFor(const std::vector<KeyEdge>& edges);
  void restoreLiftedGrabs();

  QByteArray displayName_;
  Display* display_;      // observes: raw events, the keymap, the layout group
  Display* grabDisplay_;  // chord grabs, and the core events they bring
  std::unique_ptr<X11KeyboardGrabKeeper> keeper_;  // the whole keyboard, for a capture
  int xiOpcode_;
  int xkbEventBase_;
  InjectedKeyRegistry* injectedKeys_;
  std::unique_ptr<bool> lost_;  // set by Xlib's I/O error exit handler
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QSocketNotifier> grabNotifier_;
  KeyboardTapClient* client_ = nullptr;
  const Logger log_{QStringLiteral("orvane.platform.hotkeys")};

  X11Keymap keymap_;
  int group_ = 0;  // the layout group in effect
  QSet<std::uint32_t> heldKeycodes_;

  QList<Chord> grabbedChords_;
  QList<std::pair<std::uint32_t, unsigned>> activeGrabs_;  // keycode, modifiers
  // Grabs lifted while the application sends its own keys, and the bound on how long.
  QList<std::pair<std::uint32_t, unsigned>> liftedGrabs_;
  QTimer liftDeadline_;
  bool keyboardGrabbed_ = false;
};

}  // namespace orvane::platform
