#pragma once

#include <exception>
#include <optional>

#include "core/src/settings/settings_load_recovery.h"
#include "core/src/util/localized_message.h"

namespace orvane {

// What the person is told when the application folders could not be had: which folder was
// refused and why, when the native side says so; otherwise that the system features cannot be
// reached.
LocalizedMessage appFoldersFailureMessage(const std::exception& error);

// What the person is told about a settings file that could not be read whole: what was kept,
// and where the damaged file is.
LocalizedMessage settingsRecoveryMessage(const SettingsLoadRecovery& recovery);

}  // namespace orvane
