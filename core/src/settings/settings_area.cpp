/*
 * Finds an area's stable name by scanning a small fixed table.
 */
#include "core/src/settings/settings_area.h"

#include <array>
#include <utility>

namespace orvane {

namespace {

// A new area needs a row here and a larger count; without a row its name is a null string.
constexpr std::array<std::pair<SettingsArea, const char*>, 6> kAreaNames{{
    {SettingsArea::shell, "shell"},
    {SettingsArea::updates, "updates"},
    {SettingsArea::client, "client"},
    {SettingsArea::voiceInput, "voiceInput"},
    {SettingsArea::onboarding, "onboarding"},
    {SettingsArea::meeting, "meeting"},
}};

}  // namespace

QString settingsAreaName(SettingsArea area) {
  for (const auto& [value, name] : kAreaNames) {
    if (value == area)
      return QString::fromLatin1(name);
  }
  return {};
}

}  // namespace orvane
