#pragma once

#include <QString>
#include <optional>

#include "platform/src/os/foreground_service.h"

namespace orvane::platform {

class X11Display;

// What a top-level window tells about its application.
struct X11WindowFacts {
  QString instance;                  // WM_CLASS, first part
  QString windowClass;               // WM_CLASS, second part
  std::optional<qint64> pid;         // _NET_WM_PID
  std::optional<QString> desktopId;  // _GTK_APPLICATION_ID or _KDE_NET_WM_DESKTOP_FILE

  bool operator==(const X11WindowFacts&) const = default;
};

// The window that _NET_ACTIVE_WINDOW names; none when it names none.
std::optional<unsigned long> activeWindow(X11Display& display);
// None when the window is gone.
std::optional<X11WindowFacts> readWindowFacts(X11Display& display, unsigned long window);

// The application of a window: "appId" is the desktop-file id without ".desktop" when the window
// declares one, else the WM_CLASS class; "name" is the WM_CLASS class, else the id, else empty;
// "processPath" is the resolved /proc/<pid>/exe under `procRoot`, when it resolves.
ForegroundApplication foregroundApplicationOf(const X11WindowFacts& facts,
                                              const QString& procRoot = QStringLiteral("/proc"));

}  // namespace orvane::platform
