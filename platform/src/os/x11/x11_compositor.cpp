#include "platform/src/os/x11/x11_compositor.h"

#include <QtGui/qguiapplication_platform.h>
#include <QByteArray>
#include <QGuiApplication>

// After Qt: Xlib defines macros (None, Bool) that Qt's headers also use.
#include <X11/Xlib.h>

namespace orvane::platform {

std::optional<bool> x11CompositorRunning() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr)
    return std::nullopt;
  const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
  const Atom selection = XInternAtom(display, name.constData(), False);
  return XGetSelectionOwner(display, selection) != None;
}

}  // namespace orvane::platform
