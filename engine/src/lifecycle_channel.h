#pragma once

namespace orvane::engine::lifecycle {

// The host and the application tell each other about the application's life over this method
// channel.
inline constexpr const char* kChannel = "com.dravik.orvane/lifecycle";
// The host invokes, the application handles: the system asks the application to quit (a
// signal, the desktop's logout, the last window closing before a language was chosen).
// Answered once the ordered quit has run, when the application may exit.
inline constexpr const char* kExitRequested = "exitRequested";
// The application invokes, the host handles: the application's ordered quit began (the
// person's Quit), so the host brings the window forward for no new start from now on.
inline constexpr const char* kQuitStarted = "quitStarted";

}  // namespace orvane::engine::lifecycle
