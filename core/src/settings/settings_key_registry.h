#pragma once

#include <QLatin1String>
#include <QString>
#include <array>
#include <optional>

namespace orvane {

// The value type a settings key holds.
enum class SettingsValueType { boolValue, stringValue, doubleValue };

// The stable name of a value type: "bool", "string" or "double".
QString settingsValueTypeName(SettingsValueType type);

// One key of the application's settings. `native` keys are mirrored by the store over the
// native user defaults; that store refuses every other key.
struct SettingsKeyInfo {
  QLatin1String name;
  SettingsValueType type;
  bool native;

  bool operator==(const SettingsKeyInfo& other) const {
    return name == other.name && type == other.type && native == other.native;
  }
};

// Every settings key of the application, by name. Readers apply their own defaults.
namespace settings_registry {

inline constexpr SettingsKeyInfo uiLanguage{QLatin1String("lumeth.ui.language"),
                                            SettingsValueType::stringValue, true};
inline constexpr SettingsKeyInfo appearance{QLatin1String("lumeth.appearance"),
                                            SettingsValueType::stringValue, true};
inline constexpr SettingsKeyInfo onboardingCompleted{
    QLatin1String("lumeth.onboarding.completed.v1"), SettingsValueType::boolValue, true};
inline constexpr SettingsKeyInfo updatesBetaChannel{QLatin1String("lumeth.updates.beta-channel.v1"),
                                                    SettingsValueType::boolValue, true};
inline constexpr SettingsKeyInfo voiceInputPolishLevel{
    QLatin1String("lumeth.voice-input.polish-level.v1"), SettingsValueType::stringValue, true};
inline constexpr SettingsKeyInfo voiceInputProcessingMode{
    QLatin1String("lumeth.voice-input.processing-mode.v1"), SettingsValueType::stringValue, true};
inline constexpr SettingsKeyInfo voiceInputAsrProvider{
    QLatin1String("lumeth.voiceInput.asr.provider.v1"), SettingsValueType::stringValue, true};
inline constexpr SettingsKeyInfo voiceInputLocalZephUrl{
    QLatin1String("lumeth.voiceInput.asr.localZEPH.url.v1"), SettingsValueType::stringValue, true};
inline constexpr SettingsKeyInfo meetingSpeakerLabelsEnabled{
    QLatin1String("lumeth.meeting.speaker-labels.enabled.v1"), SettingsValueType::boolValue, true};
inline constexpr SettingsKeyInfo meetingAutoSummaryEnabled{
    QLatin1String("lumeth.meeting.auto-summary.enabled.v1"), SettingsValueType::boolValue, true};
inline constexpr SettingsKeyInfo meetingMinutesTemplate{
    QLatin1String("lumeth.meeting.minutes-template.v1"), SettingsValueType::stringValue, true};
inline constexpr SettingsKeyInfo meetingMinutesCustomPrompt{
    QLatin1String("lumeth.meeting.minutes-custom-prompt.v1"), SettingsValueType::stringValue, true};
inline constexpr SettingsKeyInfo meetingMinutesCustomTemplate{
    QLatin1String("lumeth.meeting.minutes-custom-template.v1"), SettingsValueType::stringValue,
    true};
inline constexpr SettingsKeyInfo meetingStreamingTranscriptionEnabled{
    QLatin1String("lumeth.meeting.streaming-transcription.enabled.v1"),
    SettingsValueType::boolValue, true};
// Seconds since the Unix epoch; the only double key.
inline constexpr SettingsKeyInfo meetingStreamingUnsupportedAt{
    QLatin1String("lumeth.meeting.streaming-unsupported-at.v1"), SettingsValueType::doubleValue,
    true};
inline constexpr SettingsKeyInfo meetingAllowEmptyUpload{
    QLatin1String("lumeth.meeting.allow-empty-upload"), SettingsValueType::boolValue, true};
inline constexpr SettingsKeyInfo shortcutsDisableTap{QLatin1String("lumeth.shortcuts.disable-tap"),
                                                     SettingsValueType::boolValue, true};
inline constexpr SettingsKeyInfo sceneActive{QLatin1String("lumeth.scene.active.v1"),
                                             SettingsValueType::stringValue, true};
inline constexpr SettingsKeyInfo clientInstanceId{QLatin1String("lumeth.client.instance-id.v1"),
                                                  SettingsValueType::stringValue, true};
inline constexpr SettingsKeyInfo clientDeviceId{QLatin1String("lumeth.client.client-device-id.v1"),
                                                SettingsValueType::stringValue, true};
inline constexpr SettingsKeyInfo clientContentCollectionConsent{
    QLatin1String("lumeth.client.content-collection-consent.v1"), SettingsValueType::boolValue,
    true};
inline constexpr SettingsKeyInfo clientContentPolicyVersion{
    QLatin1String("lumeth.client.content-policy-version.v1"), SettingsValueType::stringValue, true};
// This device as the service last registered it (its record's JSON), shown after a restart
// until the next registration; it goes with the session. Kept in the application's own
// settings file, not mirrored to the native defaults.
inline constexpr SettingsKeyInfo clientDevice{QLatin1String("lumeth.client.device.v1"),
                                              SettingsValueType::stringValue, false};
inline constexpr SettingsKeyInfo contentCharCountGraphemesSince{
    QLatin1String("lumeth.content.char-count-graphemes-since.v1"), SettingsValueType::stringValue,
    true};
// Size watermark of the legacy history backup.
inline constexpr SettingsKeyInfo migrationHistoryWatermark{
    QLatin1String("lumeth.migration.from-kesto.v1"), SettingsValueType::stringValue, true};
// Kept by the native side on hosts where it owns the overlay position.
inline constexpr SettingsKeyInfo overlayOrigin{QLatin1String("lumeth.overlay.origin.v1"),
                                               SettingsValueType::stringValue, false};
inline constexpr SettingsKeyInfo shortcutsBindings{QLatin1String("lumeth.shortcuts.bindings.v2"),
                                                   SettingsValueType::stringValue, false};
inline constexpr SettingsKeyInfo shortcutsBindingsBackup{
    QLatin1String("lumeth.shortcuts.bindings.backup.v2"), SettingsValueType::stringValue, false};

inline constexpr std::array<SettingsKeyInfo, 28> all{
    uiLanguage,
    appearance,
    onboardingCompleted,
    updatesBetaChannel,
    voiceInputPolishLevel,
    voiceInputProcessingMode,
    voiceInputAsrProvider,
    voiceInputLocalZephUrl,
    meetingSpeakerLabelsEnabled,
    meetingAutoSummaryEnabled,
    meetingMinutesTemplate,
    meetingMinutesCustomPrompt,
    meetingMinutesCustomTemplate,
    meetingStreamingTranscriptionEnabled,
    meetingStreamingUnsupportedAt,
    meetingAllowEmptyUpload,
    shortcutsDisableTap,
    sceneActive,
    clientInstanceId,
    clientDeviceId,
    clientContentCollectionConsent,
    clientContentPolicyVersion,
    clientDevice,
    contentCharCountGraphemesSince,
    migrationHistoryWatermark,
    overlayOrigin,
    shortcutsBindings,
    shortcutsBindingsBackup,
};

// The registry entry of a key name, or nothing for a name the application does not use.
std::optional<SettingsKeyInfo> find(const QString& name);

}  // namespace settings_registry

}  // namespace orvane
