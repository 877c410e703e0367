#include "platform/src/os/x11/x11_keyboard_edge.h"

#include <QSocketNotifier>

#include "platform/src/keys/physical_key.h"
#include "platform/src/keys/sided_modifier_key.h"
#include "platform/src/os/x11/x11_error_trap.h"

// Xlib last: its macros would rename words in the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

namespace orvane::platform {

namespace {

// A raw key whose XKB name the key table does not know: still a key, so it interrupts a
// modifier gesture, but it matches no chord.
constexpr std::int64_t kUnknownKeyCode = -1;

// The flag bits of the modifier a key holds, none for none. Fn never comes from here: the X
// server has no Fn key.
std::uint64_t modifierFlag(std::optional<ModifierKey> modifier) {
  return modifier ? modifier_flags::of(*modifier) : 0;
}

// The connection is lost: Xlib must not end the process; the edge reports the loss.
void markLost(Display*, void* lost) {
  *static_cast<bool*>(lost) = true;
}

}  // namespace

// A tap is the selection of raw events for its client; removing it stops the feed.
class X11KeyboardEdge::Tap final : public KeyboardTap {
 public:
  Tap(X11KeyboardEdge& edge, KeyboardTapClient& client) : edge_(edge) { edge_.attach(&client); }
  ~Tap() override { edge_.detach(); }
  bool isEnabled() const override { return edge_.isConnected(); }
  bool reportsLoss() const override { return true; }
  void enable() override {
    // Grabs may have been lost with a keymap the server replaced; asking again is harmless.
    edge_.regrab();
  }

 private:
  X11KeyboardEdge& edge_;
};

std::unique_ptr<X11KeyboardEdge> X11KeyboardEdge::open(const QByteArray& displayName,
                                                       InjectedKeyRegistry* injectedKeys) {
  const char* name = displayName.isEmpty() ? nullptr : displayName.constData();
  Display* display = XOpenDisplay(name);
  if (display == nullptr)
    return nullptr;
  int opcode = 0;
  int event = 0;
  int error = 0;
  int major = 2;
  int minor = 2;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
      XIQueryVersion(display, &major, &minor) != Success || major < 2 ||
      (major == 2 && minor < 2)) {
    XCloseDisplay(display);
    return nullptr;
  }
  int xkbOpcode = 0;
  int xkbEvent = 0;
  int xkbError = 0;
  int xkbMajor = XkbMajorVersion;
  int xkbMinor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &xkbOpcode, &xkbEvent, &xkbError, &xkbMajor, &xkbMinor)) {
    XCloseDisplay(display);
    return nullptr;
  }
  Display* grabDisplay = XOpenDisplay(name);
  if (grabDisplay == nullptr) {
    XCloseDisplay(display);
    return nullptr;
  }
  return std::unique_ptr<X11KeyboardEdge>(
      new X11KeyboardEdge(displayName, display, grabDisplay, opcode, xkbEvent, injectedKeys));
}

X11KeyboardEdge::X11KeyboardEdge(QByteArray displayName, Display* display, Display* grabDisplay,
                                 int xiOpcode, int xkbEventBase, InjectedKeyRegistry* injectedKeys)
    : displayName_(std::move(displayName)),
      display_(display),
      grabDisplay_(grabDisplay),
      xiOpcode_(xiOpcode),
      xkbEventBase_(xkbEventBase),
      injectedKeys_(injectedKeys),
      lost_(std::make_unique<bool>(false)) {
  XSetIOErrorExitHandler(display_, &markLost, lost_.get());
  XSetIOErrorExitHandler(grabDisplay_, &markLost, lost_.get());
  rebuildKeymap();
  // A client of XKB hears of a new keymap (setxkbmap, a layout switch) only through XKB's own
  // events, never through a core MappingNotify. The layout group decides what a modifier key is
  // (the right Alt key is Alt in one layout of a pair and AltGr in the other).
  const unsigned long keymapEvents = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
  XkbSelectEvents(display_, XkbUseCoreKbd, keymapEvents, keymapEvents);
  XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask,
                        XkbGroupStateMask);
  XkbStateRec state{};
  if (XkbGetState(display_, XkbUseCoreKbd, &state) == Success)
    group_ = state.group;
  if (injectedKeys_ != nullptr)
    connect(injectedKeys_, &InjectedKeyRegistry::sequenceRegistered, this,
            [this](const std::vector<KeyEdge>& edges) { liftGrabsFor(edges); });
  liftDeadline_.setSingleShot(true);
  liftDeadline_.setTimerType(Qt::PreciseTimer);
  liftDeadline_.setInterval(kLiftBound);
  connect(&liftDeadline_, &QTimer::timeout, this, [this] { restoreLiftedGrabs(); });
  notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { drain(); });
  grabNotifier_ =
      std::make_unique<QSocketNotifier>(ConnectionNumber(grabDisplay_), QSocketNotifier::Read);
  connect(grabNotifier_.get(), &QSocketNotifier::activated, this, [this] { drain(); });
}

X11KeyboardEdge::~X11KeyboardEdge() {
  notifier_.reset();
  grabNotifier_.reset();
  liftedGrabs_.clear();
  keeper_.reset();  // gives the keyboard back
  if (isConnected()) {
    releaseChords();
    XSync(grabDisplay_, False);
  }
  XCloseDisplay(grabDisplay_);
  XCloseDisplay(display_);
}

bool X11KeyboardEdge::isConnected() const {
  return !*lost_;
}

KeyboardTapFactory X11KeyboardEdge::tapFactory() {
  return [this](KeyboardTapClient& client) -> std::unique_ptr<KeyboardTap> {
    if (!isConnected())
      return nullptr;
    return std::make_unique<Tap>(*this, client);
  };
}

void X11KeyboardEdge::attach(KeyboardTapClient* client) {
  client_ = client;
  heldKeycodes_.clear();
  selectRawEvents(true);
}

void X11KeyboardEdge::detach() {
  client_ = nullptr;
  if (isConnected())
    selectRawEvents(false);
}

void X11KeyboardEdge::selectRawEvents(bool on) {
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  if (on) {
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
  }
  XIEventMask raw{XIAllMasterDevices, static_cast<int>(sizeof(bits)), bits};
  // A new keyboard or a changed one (another layout, another device) changes the keymap.
  unsigned char deviceBits[XIMaskLen(XI_LASTEVENT)] = {};
  if (on) {
    XISetMask(deviceBits, XI_HierarchyChanged);
    XISetMask(deviceBits, XI_DeviceChanged);
  }
  XIEventMask device{XIAllDevices, static_cast<int>(sizeof(deviceBits)), deviceBits};
  XIEventMask masks[] = {raw, device};
  XISelectEvents(display_, DefaultRootWindow(display_), masks, 2);
  XSync(display_, False);
  drain();  // the sync may have read events into Xlib's queue
}

void X11KeyboardEdge::drain() {
  // Until both queues are empty: handling an event of one may read events into the other.
  bool more = true;
  while (more && isConnected()) {
    more = false;
    while (isConnected() && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      handle(event);
      more = true;
    }
    while (isConnected() && XPending(grabDisplay_) > 0) {
      XEvent event;
      XNextEvent(grabDisplay_, &event);
      handleGrabEvent(event);
      more = true;
    }
  }
  if (!isConnected())
    connectionLost();
}

void X11KeyboardEdge::connectionLost() {
  // A closed socket stays readable: without this the notifiers would fire without end.
  if (!notifier_ || !grabNotifier_ || (!notifier_->isEnabled() && !grabNotifier_->isEnabled()))
    return;
  notifier_->setEnabled(false);
  grabNotifier_->setEnabled(false);
  log_.warning(QStringLiteral("the keyboard connection to the X server was lost"));
  if (client_)
    client_->handleKeyEvent({KeyEventType::tapReset});
}

void X11KeyboardEdge::handleGrabEvent(XEvent& event) {
  if (event.type == MappingNotify)
    XRefreshKeyboardMapping(&event.xmapping);  // the observing connection handles the change
  // The core key events of our grabs: swallowed by being read here. Nothing waits for them.
}

void X11KeyboardEdge::handle(XEvent& event) {
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    // Every client hears of every mapping request, also of one that changed nothing (a switch
    // between keyboards with equal maps): only a real change loses half-seen gestures.
    if (rebuildKeymap())
      keyboardChanged();
    return;
  }
  if (event.type == xkbEventBase_) {
    auto& xkb = reinterpret_cast<XkbEvent&>(event);
    if (xkb.any.xkb_type == XkbStateNotify) {
      group_ = xkb.state.group;
    } else if (xkb.any.xkb_type == XkbNewKeyboardNotify || xkb.any.xkb_type == XkbMapNotify) {
      if (xkb.any.xkb_type == XkbMapNotify)
        XkbRefreshKeyboardMapping(&xkb.map);
      if (rebuildKeymap())
        keyboardChanged();
    }
    return;
  }
  if (event.type != GenericEvent || event.xcookie.extension != xiOpcode_)
    return;
  if (!XGetEventData(display_, &event.xcookie))
    return;
  const int type = event.xcookie.evtype;
  if (type == XI_RawKeyPress || type == XI_RawKeyRelease) {
    const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
    const auto keycode = static_cast<std::uint32_t>(raw->detail);
    XFreeEventData(display_, &event.xcookie);
    handleRawKey(keycode, type == XI_RawKeyPress);
    return;
  }
  if (type == XI_RawButtonPress) {
    XFreeEventData(display_, &event.xcookie);
    // Buttons 1 to 3 and 8 up are presses, 4 to 7 the wheel's scroll steps; a scroll
    // interrupts a gesture as a click does, since X has no momentum phase.
    if (client_)
      client_->handlePointerEvent(PointerEvent{.isMomentumScroll = false});
    return;
  }
  bool changed = type == XI_HierarchyChanged;
  if (type == XI_DeviceChanged) {
    // A master device reports a switch of the physical device behind it (the user types on
    // another keyboard, moves another mouse, or XTest injects) as a change too: that is no
    // change of the keyboard.
    const auto* device = static_cast<const XIDeviceChangedEvent*>(event.xcookie.data);
    changed = device->reason == XIDeviceChange;
  }
  XFreeEventData(display_, &event.xcookie);
  if (changed) {
    rebuildKeymap();
    heldKeycodes_.clear();
    keyboardChanged();
  }
}

void X11KeyboardEdge::keyboardChanged() {
  log_.info(QStringLiteral("the keyboard changed: keymap rebuilt, chords grabbed again"));
  regrab();
  if (client_)
    client_->handleKeyEvent({KeyEventType::tapReset});
}

void X11KeyboardEdge::handleRawKey(std::uint32_t keycode, bool press) {
  const bool own = injectedKeys_ != nullptr && injectedKeys_->consume(KeyEdge{keycode, press});
  if (own && !liftedGrabs_.isEmpty() && injectedKeys_->pendingCount() == 0)
    restoreLiftedGrabs();  // every injected key has come through
  const std::int64_t code = keymap_.virtualCodes.value(keycode, kUnknownKeyCode);
  const bool wasHeld = heldKeycodes_.contains(keycode);
  if (press)
    heldKeycodes_.insert(keycode);
  else
    heldKeycodes_.remove(keycode);
  if (client_ == nullptr)
    return;

  if (PhysicalKey::isModifierVirtualKeyCode(code)) {
    if (press && wasHeld)
      return;  // a modifier's auto-repeat is no change
    std::uint64_t flags = heldFlags();
    // A sided key's own press counts as its kind even where the layout makes it something else
    // (the right Alt key as AltGr): tapped alone it is still that key's tap. The keys pressed
    // while it is held see only what it really holds.
    if (press)
      flags |= modifierFlag(sidedModifierKind(code));
    client_->handleKeyEvent({KeyEventType::flagsChanged, code, flags, false, own});
    return;
  }
  if (!press && !wasHeld)
    return;  // the release of a key pressed before the tap was installed
  client_->handleKeyEvent({press ? KeyEventType::keyDown : KeyEventType::keyUp, code, heldFlags(),
                           press && wasHeld, own});
}

std::uint64_t X11KeyboardEdge::heldFlags() const {
  std::uint64_t flags = 0;
  for (const std::uint32_t keycode : heldKeycodes_)
    flags |= modifierFlag(keymap_.heldBy(keycode, group_));
  return flags;
}

bool X11KeyboardEdge::rebuildKeymap() {
  X11Keymap next = X11Keymap::read(display_);
  if (next.virtualCodes.isEmpty())
    log_.warning(QStringLiteral("the X server's keyboard has no XKB key names"));
  const bool changed = next != keymap_;
  keymap_ = std::move(next);
  return changed;
}

ChordGrabResult X11KeyboardEdge::grabKeycode(std::uint32_t keycode, unsigned modifiers) {
  const Window root = DefaultRootWindow(grabDisplay_);
  QList<unsigned> done;
  for (const unsigned variant : keymap_.masks.lockVariants) {
    const int error = x11FirstError(grabDisplay_, [&] {
      // Asynchronous: the keyboard goes on at once; the grab ends with the key's release.
      XGrabKey(grabDisplay_, static_cast<int>(keycode), modifiers | variant, root, False,
               GrabModeAsync, GrabModeAsync);
    });
    if (error != 0) {
      // Half a chord is no chord: give back the variants taken so far.
      for (const unsigned taken : done)
        XUngrabKey(grabDisplay_, static_cast<int>(keycode), modifiers | taken, root);
      XSync(grabDisplay_, False);
      drain();
      return error == BadAccess ? ChordGrabResult::conflict : ChordGrabResult::unavailable;
    }
    done << variant;
  }
  for (const unsigned variant : done)
    activeGrabs_.append({keycode, modifiers | variant});
  drain();
  return ChordGrabResult::grabbed;
}

QList<ChordGrabResult> X11KeyboardEdge::grabChords(const QList<Chord>& chords) {
  releaseChords();
  grabbedChords_ = chords;
  QList<ChordGrabResult> results;
  for (const Chord& chord : chords) {
    const QList<std::uint32_t> keys = keymap_.keycodes.value(chord.keyCode());
    if (!isConnected() || chord.kind() != ChordKind::keyed || keys.isEmpty()) {
      results << ChordGrabResult::unavailable;
      continue;
    }
    ChordGrabResult result = ChordGrabResult::grabbed;
    const unsigned modifiers = keymap_.maskFor(chord.modifiers());
    for (const std::uint32_t keycode : keys) {
      result = grabKeycode(keycode, modifiers);
      if (result != ChordGrabResult::grabbed)
        break;
    }
    results << result;
  }
  return results;
}

void X11KeyboardEdge::releaseChords() {
  grabbedChords_.clear();
  liftedGrabs_.clear();
  liftDeadline_.stop();
  if (activeGrabs_.isEmpty() || !isConnected()) {
    activeGrabs_.clear();
    return;
  }
  const Window root = DefaultRootWindow(grabDisplay_);
  for (const auto& [keycode, modifiers] : activeGrabs_)
    XUngrabKey(grabDisplay_, static_cast<int>(keycode), modifiers, root);
  activeGrabs_.clear();
  XSync(grabDisplay_, False);
  drain();
}

void X11KeyboardEdge::regrab() {
  if (!isConnected() || grabbedChords_.isEmpty())
    return;
  const QList<Chord> chords = grabbedChords_;
  grabChords(chords);
}

void X11KeyboardEdge::liftGrabsFor(const std::vector<KeyEdge>& edges) {
  if (!isConnected() || activeGrabs_.isEmpty())
    return;
  QSet<std::uint32_t> pressed;
  for (const KeyEdge& edge : edges) {
    if (edge.press)
      pressed.insert(edge.keycode);
  }
  const Window root = DefaultRootWindow(grabDisplay_);
  bool lifted = false;
  for (auto it = activeGrabs_.begin(); it != activeGrabs_.end();) {
    if (!pressed.contains(it->first)) {
      ++it;
      continue;
    }
    XUngrabKey(grabDisplay_, static_cast<int>(it->first), it->second, root);
    liftedGrabs_.append(*it);
    it = activeGrabs_.erase(it);
    lifted = true;
  }
  if (!lifted)
    return;
  // The server has let go before the caller sends: its keys come later on another connection.
  XSync(grabDisplay_, False);
  drain();
  liftDeadline_.start();
}

void X11KeyboardEdge::restoreLiftedGrabs() {
  liftDeadline_.stop();
  if (liftedGrabs_.isEmpty() || !isConnected()) {
    liftedGrabs_.clear();
    return;
  }
  const Window root = DefaultRootWindow(grabDisplay_);
  for (const auto& grab : liftedGrabs_) {
    const auto keycode = grab.first;
    const auto modifiers = grab.second;
    const int error = x11FirstError(grabDisplay_, [&] {
      XGrabKey(grabDisplay_, static_cast<int>(keycode), modifiers, root, False, GrabModeAsync,
               GrabModeAsync);
    });
    if (error == 0)
      activeGrabs_.append({keycode, modifiers});
    else
      log_.warning(
          QStringLiteral("keycode %1 could not be grabbed again after the application's own keys "
                         "(X error %2): its chord is not swallowed")
              .arg(keycode)
              .arg(error));
  }
  liftedGrabs_.clear();
  drain();
}

bool X11KeyboardEdge::grabKeyboard() {
  if (!isConnected())
    return false;
  if (!keeper_)
    keeper_ = X11KeyboardGrabKeeper::open(displayName_);  // the first capture's
  if (!keeper_)
    return false;
  keyboardGrabbed_ = keeper_->grab();
  if (!keyboardGrabbed_)
    log_.warning(
        QStringLiteral("the keyboard could not be grabbed for a capture: another client "
                       "holds it"));
  return keyboardGrabbed_;
}

void X11KeyboardEdge::releaseKeyboard() {
  if (!keyboardGrabbed_)
    return;
  keyboardGrabbed_ = false;
  if (keeper_)
    keeper_->release();
}

}  // namespace orvane::platform
