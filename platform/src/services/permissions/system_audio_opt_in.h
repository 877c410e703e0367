#pragma once

#include <QString>

#include "platform/src/os/native_preferences.h"

namespace orvane::platform {

// Recording what the computer plays is allowed only after the user said so in our own dialog:
// nothing on Linux asks for it, so this stored answer stands in for the system's permission.
enum class SystemAudioOptIn { undecided, given, refused };

inline const QString kSystemAudioOptInKey = QStringLiteral("lumeth.systemAudioCapture.optIn");

// Undecided when nothing (or something other than a bool) is stored.
SystemAudioOptIn readSystemAudioOptIn(const NativePreferences& preferences);
void storeSystemAudioOptIn(NativePreferences& preferences, bool given);

}  // namespace orvane::platform
