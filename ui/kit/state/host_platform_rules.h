#pragma once

#include "core/src/ports/port_enums.h"

namespace orvane {

// The shell's conditions on the host, each evaluated as written: Linux and unknown hosts are
// neither macOS nor Windows, so they take the rules of "other" hosts.

// Key caps are the macOS symbols and chords are joined with " + ".
inline bool usesMacKeyConventions(HostPlatform platform) {
  return platform == HostPlatform::macos;
}

// The rows and texts that only Windows hosts show.
inline bool isWindowsHost(HostPlatform platform) {
  return platform == HostPlatform::windows;
}

// The separator between the key caps of one chord in a display text.
inline QString chordKeySeparator(HostPlatform platform) {
  return usesMacKeyConventions(platform) ? QStringLiteral(" + ") : QStringLiteral("+");
}

}  // namespace orvane
