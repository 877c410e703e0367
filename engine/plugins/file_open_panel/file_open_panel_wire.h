#pragma once

// The file-open panel plug-in's channel, shared by the plug-in and the application's panel.
// Method "openFile" with the map
//   {"acceptedTypeGroups": [{"label": text, "extensions": [text], "mimeTypes": [text]}]}
// answers the chosen file's absolute path, or null when the user chose nothing. A second call
// while a panel is open fails with kBusyCode.
namespace orvane::engine::file_open_panel_wire {

inline constexpr const char* kPluginName = "FileOpenPanelPlugin";
inline constexpr const char* kMethodChannel = "com.dravik.orvane/file_open_panel";
inline constexpr const char* kOpenFile = "openFile";
inline constexpr const char* kBusyCode = "Busy";

}  // namespace orvane::engine::file_open_panel_wire
