#pragma once

namespace orvane::engine::window_control {

// The names both ends of the window-control plug-in agree on.
inline constexpr const char* kPluginName = "WindowControlPlugin";
inline constexpr const char* kMethodChannel = "com.dravik.orvane/window_control";
inline constexpr const char* kEventChannel = "com.dravik.orvane/window_control/events";

// Event types, each sent as {"type": ...}.
inline constexpr const char* kCloseRequestedEvent = "close";
inline constexpr const char* kMaximizedEvent = "maximize";
inline constexpr const char* kUnmaximizedEvent = "unmaximize";

}  // namespace orvane::engine::window_control
