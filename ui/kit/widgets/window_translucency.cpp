/*
 * Asks the X server whether a client owns the compositing manager's selection and takes an owner
 * as the sign that translucency works. Both requests wait for their replies, so a call on X11
 * blocks for two round trips.
 */
#include "ui/kit/widgets/window_translucency.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace orvane {

bool translucentWindowsComposited() {
  const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection)
    return true;  // not on X11: the platform composites windows itself
  // A compositing manager owns the selection "_NET_WM_CM_S<screen>".
  const QByteArray name = QByteArrayLiteral("_NET_WM_CM_S0");
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData());
  // xcb allocates replies with malloc, so they must be released with free, not delete.
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  if (!atom)
    return false;
  const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                    nullptr),
      &std::free);
  // A failed request and a selection without an owner both count as not composited.
  return owner && owner->owner != XCB_NONE;
}

}  // namespace orvane
