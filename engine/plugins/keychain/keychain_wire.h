#pragma once

// The keychain plug-in's channel, shared by the plug-in and the application's secure store.
// Methods (arguments are maps with "service" and "key"):
//   "read"              -> {"value": the stored text, or null when the key has none}
//   "write"  {"value"}  -> nothing; replaces an existing value
//   "delete"            -> nothing; no failure when the key has none
// A failure answers the keychain's error name as code ("AccessDenied", "NoBackendAvailable",
// ..., or "Timeout"), its message, and {"platformCode": the keychain's error number}.
namespace orvane::engine::keychain_wire {

inline constexpr const char* kPluginName = "KeychainStorePlugin";
inline constexpr const char* kMethodChannel = "com.dravik.orvane/keychain";
inline constexpr const char* kTimeoutCode = "Timeout";
inline constexpr const char* kInvalidArgumentCode = "InvalidArgument";

}  // namespace orvane::engine::keychain_wire
