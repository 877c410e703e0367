#pragma once

#include <QString>

namespace orvane {

// What the settings store did with a "settings.json" it could not read whole.
struct SettingsLoadRecovery {
  enum class Kind {
    restoredFromCopy,  // the last copy read whole, with what the damaged file still held on top
    partlyRead,        // no such copy: only what the damaged file held before the damage
    nothingRead,       // nothing could be read: the defaults
  };
  Kind kind = Kind::nothingRead;
  // Where the damaged file was copied aside; empty when that failed (it is then left as it is
  // until the copy can be made).
  QString copyPath;
  QString settingsPath;

  // The copy, or the settings file itself while there is none.
  const QString& preservedAt() const { return copyPath.isEmpty() ? settingsPath : copyPath; }

  bool operator==(const SettingsLoadRecovery&) const = default;
};

}  // namespace orvane
