#pragma once

// The wire names of the status-bar plug-in, shared by the plug-in and the application's
// client of it.
namespace orvane::engine::status_bar {

inline constexpr const char* kMethodChannel = "orvane/status_bar";
inline constexpr const char* kEventChannel = "orvane/status_bar/events";

// Methods: "setIcon" {"path"}, "setToolTip" {"text"}, "setContextMenu" {"items"},
// "popUpContextMenu", "destroy".
inline constexpr const char* kSetIcon = "setIcon";
inline constexpr const char* kSetToolTip = "setToolTip";
inline constexpr const char* kSetContextMenu = "setContextMenu";
inline constexpr const char* kPopUpContextMenu = "popUpContextMenu";
inline constexpr const char* kDestroy = "destroy";

// A menu item: {"id": int, "key": text, "type": "normal" | "separator", "label": text,
// "toolTip": text or null, "disabled": bool, "submenu": list of items (absent without one)}.
inline constexpr const char* kItemSeparator = "separator";
inline constexpr const char* kItemNormal = "normal";

// Events: {"type": "mouseDown" | "mouseUp", "button": "left" | "right"} and
// {"type": "menuItemClick", "id": int}.
inline constexpr const char* kEventMouseDown = "mouseDown";
inline constexpr const char* kEventMouseUp = "mouseUp";
inline constexpr const char* kEventMenuItemClick = "menuItemClick";

// The error of a request the plug-in cannot carry out.
inline constexpr const char* kErrorCode = "status_bar_error";

}  // namespace orvane::engine::status_bar
