#pragma once

namespace orvane::engine::lifecycle {

// The host tells the application about its life over this method channel. The host invokes,
// the application handles, and its answer means the application may now exit.
inline constexpr const char* kChannel = "com.dravik.orvane/lifecycle";
// The system asks the application to quit (a signal, the desktop's logout, the last window
// closing before a language was chosen). Answered once the ordered quit has run.
inline constexpr const char* kExitRequested = "exitRequested";

}  // namespace orvane::engine::lifecycle
