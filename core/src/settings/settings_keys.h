/*
 * Declares one constant key object per listed preference, tying a name held in settings_registry
 * to a value type, a SettingsArea and either a default or std::nullopt. A default makes a missing
 * value read as an ordinary one, while std::nullopt keeps "nothing stored" as a state of its own.
 */
#pragma once

#include "core/src/settings/settings_key.h"
#include "core/src/settings/settings_key_registry.h"

// The preferences that are read and written through typed keys.
namespace orvane::settings_keys {

// Has no default, in line with UILanguagePreference, which treats an absent value as no choice and
// supplies zhHans itself.
inline const StringSettingsKey uiLanguage{
    settings_registry::uiLanguage.name, SettingsArea::shell, std::nullopt,
    QStringLiteral("UI language; absent = the user has never chosen one")};
inline const StringSettingsKey appearance{settings_registry::appearance.name, SettingsArea::shell,
                                          QStringLiteral("dark")};
inline const BoolSettingsKey onboardingCompleted{settings_registry::onboardingCompleted.name,
                                                 SettingsArea::onboarding, false};
// A default of false would merge "never decided" with an explicit opt-out, and the channel could
// no longer follow the bundle.
inline const BoolSettingsKey updatesBetaChannel{
    settings_registry::updatesBetaChannel.name, SettingsArea::updates, std::nullopt,
    QStringLiteral("tri-state beta opt-in; absent = follow the bundle channel")};
inline const StringSettingsKey voiceInputProcessingMode{
    settings_registry::voiceInputProcessingMode.name, SettingsArea::voiceInput,
    QStringLiteral("livePolish")};
inline const StringSettingsKey voiceInputAsrProvider{settings_registry::voiceInputAsrProvider.name,
                                                     SettingsArea::voiceInput,
                                                     QStringLiteral("server")};
inline const BoolSettingsKey meetingAllowEmptyUpload{
    settings_registry::meetingAllowEmptyUpload.name, SettingsArea::meeting, false,
    QStringLiteral("escape hatch: upload a meeting whose file holds zero frames")};
inline const StringSettingsKey contentCharCountGraphemesSince{
    settings_registry::contentCharCountGraphemesSince.name, SettingsArea::client, std::nullopt,
    QStringLiteral("ISO-8601 instant from which char_count counts graphemes")};

}  // namespace orvane::settings_keys
