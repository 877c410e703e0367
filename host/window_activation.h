#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

class QWidget;

namespace orvane::window_activation {

// Bringing the main window forward for a launch, the freedesktop way. A launch carries a
// startup-notification id whose "_TIME<n>" ending is the X server time of the user's action
// that started it (DESKTOP_STARTUP_ID, set by the launcher). The window is activated with that
// time, so the window manager sees a fresh request of the user's and grants the focus even
// while another application's window is in front; then the launch's feedback (a busy cursor, a
// task-bar entry) is ended with the protocol's "remove" message.

// The X server time at the end of `startupId` ("…_TIME<digits>"); none without one.
std::optional<std::uint32_t> startupIdTime(const QByteArray& startupId);

// This launch's startup id: `given` (DESKTOP_STARTUP_ID, read before the application object
// takes it from the environment) when it is one; otherwise, as when started from a terminal, one
// made of the X server's time now, since starting the program is the user's action. Empty
// without an X server.
QByteArray launchStartupId(const QByteArray& given);

// The protocol's "remove" message for `startupId`, without the terminating nul.
QByteArray removeMessage(const QByteArray& startupId);

// Shows `window` (restored when minimised), raises it and asks the window manager to activate
// it with the launch's time (Qt's own activation without one), then ends the launch's feedback.
void bringForward(QWidget& window, const QByteArray& startupId);

}  // namespace orvane::window_activation
