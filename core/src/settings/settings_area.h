#pragma once

#include <QString>

namespace orvane {

// The part of the product a settings key belongs to; a label without behaviour.
enum class SettingsArea { shell, updates, client, voiceInput, onboarding, meeting };

// The stable name of an area ("voiceInput").
QString settingsAreaName(SettingsArea area);

}  // namespace orvane
