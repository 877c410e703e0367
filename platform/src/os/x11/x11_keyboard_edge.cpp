#include "platform/src/os/x11/x11_keyboard_edge.h"

#include <QSocketNotifier>
#include <cstring>

#include "platform/src/hotkeys/physical_key.h"
#include "platform/src/hotkeys/sided_modifier_key.h"
#include "platform/src/keys/key_table.h"
#include "platform/src/os/injected_key_registry.h"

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

// The Xlib error seen by the requests of one checked section (Xlib reports errors through one
// process-wide handler).
thread_local int gLastErrorCode = 0;

int recordError(Display*, XErrorEvent* error) {
  gLastErrorCode = error->error_code;
  return 0;
}

// Runs the requests of `requests` and answers the first X error they caused, 0 for none.
template <typename Requests>
int checked(Display* display, Requests requests) {
  XSync(display, False);
  gLastErrorCode = 0;
  XErrorHandler previous = XSetErrorHandler(&recordError);
  requests();
  XSync(display, False);
  XSetErrorHandler(previous);
  return gLastErrorCode;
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
  Display* grabDisplay = XOpenDisplay(name);
  if (grabDisplay == nullptr) {
    XCloseDisplay(display);
    return nullptr;
  }
  return std::unique_ptr<X11KeyboardEdge>(
      new X11KeyboardEdge(display, grabDisplay, opcode, injectedKeys));
}

X11KeyboardEdge::X11KeyboardEdge(Display* display, Display* grabDisplay, int xiOpcode,
                                 InjectedKeyRegistry* injectedKeys)
    : display_(display),
      grabDisplay_(grabDisplay),
      xiOpcode_(xiOpcode),
      injectedKeys_(injectedKeys),
      lost_(std::make_unique<bool>(false)) {
  XSetIOErrorExitHandler(display_, &markLost, lost_.get());
  XSetIOErrorExitHandler(grabDisplay_, &markLost, lost_.get());
  rebuildKeymap();
  notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { drain(); });
  grabNotifier_ =
      std::make_unique<QSocketNotifier>(ConnectionNumber(grabDisplay_), QSocketNotifier::Read);
  connect(grabNotifier_.get(), &QSocketNotifier::activated, this, [this] { drain(); });
}

X11KeyboardEdge::~X11KeyboardEdge() {
  notifier_.reset();
  grabNotifier_.reset();
  if (isConnected()) {
    releaseKeyboard();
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
  heldModifierCodes_.clear();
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
}

void X11KeyboardEdge::handleGrabEvent(XEvent& event) {
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);  // the observing connection handles the change
    return;
  }
  if (event.type == KeyPress) {
    // A grab took the press and froze the keyboard: answer at once. The application's own
    // press goes on to the focused window as if nothing were grabbed. When the raw event of
    // the same press (same server time) came first it has the verdict; otherwise the registry
    // is asked here and the raw event takes this verdict when it comes.
    const auto keycode = static_cast<std::uint32_t>(event.xkey.keycode);
    const unsigned long time = event.xkey.time;
    const auto seen = rawPresses_.constFind(keycode);
    bool own = false;
    if (seen != rawPresses_.cend() && seen->time == time) {
      own = seen->own;
    } else {
      own = injectedKeys_ != nullptr && injectedKeys_->consume(KeyEdge{keycode, true});
      earlyGrabs_.insert(keycode, RawPress{time, own, keycode});
    }
    XAllowEvents(grabDisplay_, own ? ReplayKeyboard : AsyncKeyboard, time);
    XFlush(grabDisplay_);
  }
  // Other core key events of our grabs: swallowed by being read here.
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
  if (event.type != GenericEvent || event.xcookie.extension != xiOpcode_)
    return;
  if (!XGetEventData(display_, &event.xcookie))
    return;
  const int type = event.xcookie.evtype;
  if (type == XI_RawKeyPress || type == XI_RawKeyRelease) {
    const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
    const auto keycode = static_cast<std::uint32_t>(raw->detail);
    const unsigned long time = raw->time;
    XFreeEventData(display_, &event.xcookie);
    handleRawKey(keycode, type == XI_RawKeyPress, time);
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
    heldModifierCodes_.clear();
    keyboardChanged();
  }
}

void X11KeyboardEdge::keyboardChanged() {
  log_.info(QStringLiteral("the keyboard changed: keymap rebuilt, chords grabbed again"));
  regrab();
  if (client_)
    client_->handleKeyEvent({KeyEventType::tapReset});
}

void X11KeyboardEdge::handleRawKey(std::uint32_t keycode, bool press, unsigned long time) {
  bool own = false;
  const auto early = press ? earlyGrabs_.constFind(keycode) : earlyGrabs_.cend();
  if (early != earlyGrabs_.cend() && early->time == time) {
    own = early->own;  // judged when its grab took it
    earlyGrabs_.erase(early);
  } else {
    own = injectedKeys_ != nullptr && injectedKeys_->consume(KeyEdge{keycode, press});
  }
  if (press)
    rawPresses_.insert(keycode, RawPress{time, own, keycode});
  const std::int64_t code = virtualCodes_.value(keycode, kUnknownKeyCode);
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
    if (press)
      heldModifierCodes_.insert(code);
    else
      heldModifierCodes_.remove(code);
    client_->handleKeyEvent({KeyEventType::flagsChanged, code, heldFlags(), false, own});
    return;
  }
  if (!press && !wasHeld)
    return;  // the release of a key pressed before the tap was installed
  client_->handleKeyEvent({press ? KeyEventType::keyDown : KeyEventType::keyUp, code, heldFlags(),
                           press && wasHeld, own});
}

std::uint64_t X11KeyboardEdge::heldFlags() const {
  std::uint64_t flags = 0;
  for (const std::int64_t code : heldModifierCodes_) {
    switch (sidedModifierKind(code).value_or(ModifierKey::fn)) {
      case ModifierKey::shift:
        flags |= modifier_flags::shift;
        break;
      case ModifierKey::control:
        flags |= modifier_flags::control;
        break;
      case ModifierKey::option:
        flags |= modifier_flags::option;
        break;
      case ModifierKey::command:
        flags |= modifier_flags::command;
        break;
      case ModifierKey::fn:
        break;  // Caps Lock carries no flag here
    }
  }
  return flags;
}

bool X11KeyboardEdge::rebuildKeymap() {
  const QHash<std::uint32_t, std::int64_t> previousCodes = virtualCodes_;
  const ModifierMasks previousMasks = masks_;
  virtualCodes_.clear();
  keycodes_.clear();
  XkbDescPtr keyboard = XkbGetMap(display_, 0, XkbUseCoreKbd);
  if (keyboard == nullptr || XkbGetNames(display_, XkbKeyNamesMask, keyboard) != Success ||
      keyboard->names == nullptr || keyboard->names->keys == nullptr) {
    log_.warning(QStringLiteral("the X server's keyboard has no XKB key names"));
    if (keyboard != nullptr)
      XkbFreeKeyboard(keyboard, 0, True);
    return !previousCodes.isEmpty();
  }
  for (int keycode = keyboard->min_key_code; keycode <= keyboard->max_key_code; ++keycode) {
    // A key name is four characters, not always terminated.
    char name[XkbKeyNameLength + 1] = {};
    std::memcpy(name, keyboard->names->keys[keycode].name, XkbKeyNameLength);
    const QString keyName = QString::fromLatin1(name, static_cast<qsizetype>(std::strlen(name)));
    if (keyName.isEmpty())
      continue;
    if (const auto code = KeyTable::virtualKeyCodeForXkbName(keyName)) {
      virtualCodes_.insert(static_cast<std::uint32_t>(keycode), *code);
      keycodes_[*code].append(static_cast<std::uint32_t>(keycode));
    }
  }
  XkbFreeKeyboard(keyboard, 0, True);

  // The modifier bits the server gives each modifier key: the left key's, else the right one's.
  masks_ = {};
  unsigned numLock = 0;
  unsigned scrollLock = 0;
  XModifierKeymap* mapping = XGetModifierMapping(display_);
  if (mapping != nullptr) {
    const KeyCode numLockKey = XKeysymToKeycode(display_, XK_Num_Lock);
    const KeyCode scrollLockKey = XKeysymToKeycode(display_, XK_Scroll_Lock);
    for (int index = 0; index < 8; ++index) {
      for (int slot = 0; slot < mapping->max_keypermod; ++slot) {
        const KeyCode keycode = mapping->modifiermap[index * mapping->max_keypermod + slot];
        if (keycode == 0)
          continue;
        const unsigned bit = 1u << index;
        if (keycode == numLockKey)
          numLock = bit;
        if (keycode == scrollLockKey)
          scrollLock = bit;
        const std::int64_t code = virtualCodes_.value(keycode, kUnknownKeyCode);
        const auto sided = sidedModifierKey(code);
        if (!sided)
          continue;
        const ModifierKey kind = sidedModifierInfo(*sided).kind;
        const bool isLeft =
            *sided == SidedModifierKey::leftCommand || *sided == SidedModifierKey::leftOption ||
            *sided == SidedModifierKey::leftShift || *sided == SidedModifierKey::leftControl;
        unsigned* mask = kind == ModifierKey::control  ? &masks_.control
                         : kind == ModifierKey::option ? &masks_.option
                         : kind == ModifierKey::shift  ? &masks_.shift
                                                       : &masks_.command;
        if (*mask == 0 || isLeft)
          *mask = bit;
      }
    }
    XFreeModifiermap(mapping);
  }
  if (masks_.control == 0)
    masks_.control = ControlMask;
  if (masks_.shift == 0)
    masks_.shift = ShiftMask;
  if (masks_.option == 0)
    masks_.option = Mod1Mask;
  if (masks_.command == 0)
    masks_.command = Mod4Mask;
  // A grab matches the exact modifier state, so each chord is grabbed once per combination of
  // the lock modifiers the user may have on.
  QList<unsigned> locks{LockMask};
  if (numLock != 0 && numLock != LockMask)
    locks << numLock;
  if (scrollLock != 0 && !locks.contains(scrollLock))
    locks << scrollLock;
  for (unsigned combination = 0; combination < (1u << locks.size()); ++combination) {
    unsigned variant = 0;
    for (int index = 0; index < locks.size(); ++index) {
      if ((combination & (1u << index)) != 0)
        variant |= locks[index];
    }
    masks_.lockVariants << variant;
  }
  return virtualCodes_ != previousCodes || masks_.control != previousMasks.control ||
         masks_.option != previousMasks.option || masks_.shift != previousMasks.shift ||
         masks_.command != previousMasks.command ||
         masks_.lockVariants != previousMasks.lockVariants;
}

unsigned X11KeyboardEdge::maskFor(ModifierSet modifiers) const {
  unsigned mask = 0;
  if (modifiers.contains(ModifierKey::control))
    mask |= masks_.control;
  if (modifiers.contains(ModifierKey::option))
    mask |= masks_.option;
  if (modifiers.contains(ModifierKey::shift))
    mask |= masks_.shift;
  if (modifiers.contains(ModifierKey::command))
    mask |= masks_.command;
  return mask;
}

ChordGrabResult X11KeyboardEdge::grabKeycode(std::uint32_t keycode, unsigned modifiers) {
  const Window root = DefaultRootWindow(grabDisplay_);
  QList<unsigned> done;
  for (const unsigned variant : masks_.lockVariants) {
    const int error = checked(grabDisplay_, [&] {
      // The keyboard freezes when the grab activates, until the edge has decided whether the
      // press is the application's own (replayed to the focused window) or the user's
      // (swallowed).
      XGrabKey(grabDisplay_, static_cast<int>(keycode), modifiers | variant, root, False,
               GrabModeAsync, GrabModeSync);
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
    const QList<std::uint32_t> keys = keycodes_.value(chord.keyCode());
    if (!isConnected() || chord.kind() != ChordKind::keyed || keys.isEmpty()) {
      results << ChordGrabResult::unavailable;
      continue;
    }
    ChordGrabResult result = ChordGrabResult::grabbed;
    const unsigned modifiers = maskFor(chord.modifiers());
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

bool X11KeyboardEdge::grabKeyboard() {
  if (!isConnected())
    return false;
  const int status = XGrabKeyboard(grabDisplay_, DefaultRootWindow(grabDisplay_), False,
                                   GrabModeAsync, GrabModeAsync, CurrentTime);
  XSync(grabDisplay_, False);
  drain();
  keyboardGrabbed_ = status == GrabSuccess;
  if (!keyboardGrabbed_)
    log_.warning(
        QStringLiteral("the keyboard could not be grabbed for a capture (status %1)").arg(status));
  return keyboardGrabbed_;
}

void X11KeyboardEdge::releaseKeyboard() {
  if (!keyboardGrabbed_)
    return;
  keyboardGrabbed_ = false;
  if (!isConnected())
    return;
  XUngrabKeyboard(grabDisplay_, CurrentTime);
  XSync(grabDisplay_, False);
  drain();
}

}  // namespace orvane::platform
