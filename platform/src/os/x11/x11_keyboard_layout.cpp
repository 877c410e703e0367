#include "platform/src/os/x11/x11_keyboard_layout.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>

#include "core/src/util/logger.h"
#include "platform/src/keys/xkb_keyboard_layout.h"

#include <xcb/xcb.h>
// The XKB protocol header names a member "explicit"; in C++ it must be renamed while it is read.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

namespace orvane::platform {

namespace {

Logger layoutLog() {
  return Logger(QStringLiteral("orvane.platform.keyboardLayout"));
}

// The notices that can change what a key types at its first level: a new keymap, a changed
// map, and a change of the layout group (modifier changes are not asked for).
constexpr std::uint16_t kEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                  XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
constexpr std::uint16_t kMapParts =
    XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
    XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
    XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
constexpr std::uint16_t kGroupParts =
    XCB_XKB_STATE_PART_GROUP_BASE | XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;

bool selectKeyboardNotices(xcb_connection_t* connection, std::int32_t device) {
  xcb_xkb_select_events_details_t details{};
  details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
  details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
  details.affectState = kGroupParts;
  details.stateDetails = kGroupParts;
  const xcb_void_cookie_t cookie =
      xcb_xkb_select_events_aux_checked(connection, static_cast<xcb_xkb_device_spec_t>(device),
                                        kEvents, 0, 0, kMapParts, kMapParts, &details);
  xcb_generic_error_t* error = xcb_request_check(connection, cookie);
  if (error == nullptr)
    return true;
  std::free(error);
  return false;
}

}  // namespace

std::unique_ptr<X11KeyboardLayout> X11KeyboardLayout::open(const QByteArray& displayName) {
  xcb_connection_t* connection =
      xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
  if (connection == nullptr)
    return nullptr;
  std::uint8_t firstEvent = 0;
  std::int32_t device = -1;
  if (xcb_connection_has_error(connection) == 0 &&
      xkb_x11_setup_xkb_extension(
          connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
          XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent, nullptr) != 0) {
    device = xkb_x11_get_core_keyboard_device_id(connection);
  }
  if (device < 0 || !selectKeyboardNotices(connection, device)) {
    layoutLog().warning(
        QStringLiteral("the X server offers no usable keyboard extension; key "
                       "labels fall back to key numbers"));
    xcb_disconnect(connection);
    return nullptr;
  }
  return std::unique_ptr<X11KeyboardLayout>(new X11KeyboardLayout(connection, firstEvent));
}

X11KeyboardLayout::X11KeyboardLayout(xcb_connection_t* connection, std::uint8_t firstEvent)
    : connection_(connection), firstEvent_(firstEvent) {
  notifier_ =
      new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &X11KeyboardLayout::readEvents);
}

X11KeyboardLayout::~X11KeyboardLayout() {
  layout_.reset();
  xcb_disconnect(connection_);
}

std::optional<QString> X11KeyboardLayout::typedText(std::int64_t virtualKeyCode) const {
  const XkbKeyboardLayout* layout = current();
  return layout ? layout->typedText(virtualKeyCode) : std::nullopt;
}

const XkbKeyboardLayout* X11KeyboardLayout::current() const {
  if (!stale_ || xcb_connection_has_error(connection_) != 0)
    return layout_.get();
  stale_ = false;
  layout_ = XkbKeyboardLayout::fromX11(connection_);
  if (!layout_)
    layoutLog().warning(QStringLiteral("the keyboard layout could not be read"));
  // The replies may have brought notices along that the socket will not announce again.
  QTimer::singleShot(0, const_cast<X11KeyboardLayout*>(this), &X11KeyboardLayout::readEvents);
  return layout_.get();
}

void X11KeyboardLayout::readEvents() {
  if (!notifier_->isEnabled())
    return;  // the connection is gone
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    // Every keyboard notice shares the extension's first event code; which one it is does not
    // matter here, as each may change what a key types.
    if ((event->response_type & 0x7f) == firstEvent_) {
      stale_ = true;
      postChange();
    }
    std::free(event);
  }
  if (xcb_connection_has_error(connection_) != 0) {
    layoutLog().warning(
        QStringLiteral("the connection to the X server was lost; key labels "
                       "fall back to key numbers"));
    notifier_->setEnabled(false);
    layout_.reset();
    stale_ = false;
    postChange();
  }
}

void X11KeyboardLayout::postChange() {
  if (changePosted_)
    return;
  changePosted_ = true;
  QTimer::singleShot(0, this, [this] {
    changePosted_ = false;
    emit changed();
  });
}

}  // namespace orvane::platform
