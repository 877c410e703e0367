/*
 * Feeds raw messages to decodePlatformEvent and compares what comes back with a hand-built event.
 * The table at the end supplies the rows, and one parameterised test runs them all. Three kinds of
 * result are told apart: a typed event, an UnknownPlatformEvent that keeps the type text when the
 * type is unfamiliar or its fields cannot be used, and no event when the message is not a map or
 * has no type text. The helpers above the table build the expected values, and the two for a bound
 * meeting shortcut must be kept in step with each other.
 */
#include "bridge/src/channel/platform_event_decoder.h"

#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

struct DecodeRow {
  // Also becomes the test's name through the generator at the end of the table, so it must be
  // unique there and hold only letters, digits and underscores.
  const char* name;
  // The whole message as it would arrive. It is a value and not a map, so that rows can also pass
  // a list or null.
  EncodableValue raw;
  // Empty means that no event comes out at all, as for {"type", ""}. A message whose type can be
  // read but whose fields cannot is different: it expects an UnknownPlatformEvent, so this holds a
  // value.
  std::optional<PlatformEvent> expected;
};

// Test names show the row, not its bytes.
void PrintTo(const DecodeRow& row, std::ostream* out) {
  *out << row.name;
}

class PlatformEventDecoding : public ::testing::TestWithParam<DecodeRow> {};

TEST_P(PlatformEventDecoding, GivesTheTypedEvent) {
  const std::optional<PlatformEvent> decoded = decodePlatformEvent(GetParam().raw);
  // Has to be an ASSERT: it ends the test when only one side has a value, so the branch below can
  // dereference the expected event after checking just the decoded one.
  ASSERT_EQ(decoded.has_value(), GetParam().expected.has_value());
  if (decoded) {
    EXPECT_EQ(*decoded, *GetParam().expected);
    // Puts the decoded event through platformEventType too, so the type lookup is exercised for
    // the kinds of event in the table, unknown ones included.
    EXPECT_EQ(platformEventType(*decoded), platformEventType(*GetParam().expected));
  }
}

// The decoded form of kMeetingBoundState, shared by the committed capture row and the bindings
// changed row. A change to the bindings in one of the two needs the same change in the other, or
// both rows fail.
NativeShortcutState stateWithMeetingBound() {
  NativeShortcutState state;
  // The reader fills in intents that the message leaves out, so the expected state needs an entry
  // for each of them as well: a default binding, and a health of false because the message carries
  // no health.
  for (const ShortcutIntent intent : wireValues<ShortcutIntent>()) {
    state.bindings[intent] = NativeShortcutBinding{};
    state.health[intent] = false;
  }
  // Only the ref differs from a default binding, since the message gives no trigger, tokens or
  // diagnostic for the meeting.
  state.bindings[ShortcutIntent::meeting].ref = QStringLiteral("preset:altM");
  // With no health map there is no reason to read either, and ok is what the reader then gives.
  state.healthReason = NativeShortcutHealthReason::ok;
  return state;
}

// Names one intent and leaves out the rest on purpose, so the rows using it also check that
// missing bindings and health are filled with defaults.
const EncodableMap kMeetingBoundState{
    {"bindings", EncodableMap{{"meeting", EncodableMap{{"ref", "preset:altM"}}}}}};

// Taking an EncodableMap lets the table write a message as plain nested braces. A message that is
// not a map cannot go through here, which is why the last two rows build a DecodeRow directly.
DecodeRow row(const char* name, EncodableMap raw, std::optional<PlatformEvent> expected) {
  return {name, std::move(raw), std::move(expected)};
}

// The expected result when the type was read but no typed event could be made. The type is kept as
// text even if it was sent as a number: {"type", 7} gives unknown("7").
UnknownPlatformEvent unknown(const char* type) {
  return UnknownPlatformEvent{QString::fromLatin1(type)};
}

// Rows for the same type sit together, usually a good message followed by its edge cases. Optional
// fields fall back: a missing timestamp gives 0 and a missing url gives none. Required ones turn
// the event unknown, as does overlayMoved without y. Numbers may come as text, so x "12.5" gives
// 12.5. Names match by exact case, so "VoiceInput" is no intent. The reason keyboardBusy sets its
// flag only on a cancelled capture and is ignored on keyDown. A visible frame needs usable sizes:
// 344 by 92 passes, 100000000 by 0 does not, and a hidden frame needs none.
INSTANTIATE_TEST_SUITE_P(
    Events, PlatformEventDecoding,
    ::testing::Values(
        row("foreground_changed",
            {{"type", "foregroundChanged"},
             {"app", EncodableMap{{"name", "Terminal"}, {"appId", "org.x"}}}},
            ForegroundChangedEvent{ForegroundApp{QStringLiteral("org.x"), "Terminal", false}}),
        row("foreground_without_app", {{"type", "foregroundChanged"}, {"app", EncodableValue()}},
            ForegroundChangedEvent{std::nullopt}),
        row("hotkey_triggered",
            {{"type", "hotkeyTriggered"}, {"intent", "voiceInput"}, {"timestamp", 98765}},
            HotkeyTriggeredEvent{{ShortcutIntent::voiceInput, 98765}}),
        row("hotkey_triggered_without_timestamp",
            {{"type", "hotkeyTriggered"}, {"intent", "voiceInput"}},
            HotkeyTriggeredEvent{{ShortcutIntent::voiceInput, 0}}),
        row("hotkey_triggered_unknown_intent",
            {{"type", "hotkeyTriggered"}, {"intent", "VoiceInput"}}, unknown("hotkeyTriggered")),
        row("hotkey_capture_key",
            {{"type", "hotkeyCapture"},
             {"kind", "keyDown"},
             {"key", "KeyK"},
             {"modifiers", EncodableList{"control", "alt"}},
             {"isRepeat", false}},
            HotkeyCaptureMessage{{HotkeyCaptureEventKind::keyDown, QStringLiteral("KeyK"),
                                  HotkeyModifiers{HotkeyModifier::control, HotkeyModifier::alt},
                                  false}}),
        row("hotkey_capture_cancelled", {{"type", "hotkeyCapture"}, {"kind", "cancelled"}},
            HotkeyCaptureMessage{{HotkeyCaptureEventKind::cancelled, std::nullopt, {}, false}}),
        row("hotkey_capture_cancelled_keyboard_busy",
            {{"type", "hotkeyCapture"}, {"kind", "cancelled"}, {"reason", "keyboardBusy"}},
            HotkeyCaptureMessage{
                {HotkeyCaptureEventKind::cancelled, std::nullopt, {}, false, true}}),
        row("hotkey_capture_cancelled_other_reason",
            {{"type", "hotkeyCapture"}, {"kind", "cancelled"}, {"reason", "somethingElse"}},
            HotkeyCaptureMessage{{HotkeyCaptureEventKind::cancelled, std::nullopt, {}, false}}),
        row("hotkey_capture_key_with_a_reason",
            {{"type", "hotkeyCapture"}, {"kind", "keyDown"}, {"reason", "keyboardBusy"}},
            HotkeyCaptureMessage{{HotkeyCaptureEventKind::keyDown, std::nullopt, {}, false}}),
        row("hotkey_capture_committed",
            {{"type", "hotkeyCapture"},
             {"kind", "committed"},
             {"intent", "meeting"},
             {"ref", "preset:altM"},
             {"state", kMeetingBoundState}},
            HotkeyCaptureOutcomeMessage{
                NativeCaptureCommitted{ShortcutIntent::meeting, stateWithMeetingBound()}}),
        row("hotkey_capture_committed_without_ref",
            {{"type", "hotkeyCapture"}, {"kind", "committed"}, {"intent", "meeting"}},
            unknown("hotkeyCapture")),
        row("hotkey_capture_rejected",
            {{"type", "hotkeyCapture"},
             {"kind", "rejected"},
             {"intent", "quickCapture"},
             {"error", "needsModifier"},
             {"displayTokens", EncodableList{EncodableMap{{"type", "literal"}, {"text", "Q"}}}}},
            HotkeyCaptureOutcomeMessage{
                NativeCaptureRejected{ShortcutIntent::quickCapture,
                                      NativeShortcutError::needsModifier,
                                      {KeyCapToken{KeyCapTokenKind::literal, "Q", 0}}}}),
        row("hotkey_capture_rejected_unknown_error",
            {{"type", "hotkeyCapture"},
             {"kind", "rejected"},
             {"intent", "meeting"},
             {"error", "tooBig"}},
            unknown("hotkeyCapture")),
        row("hotkey_capture_unknown_kind", {{"type", "hotkeyCapture"}, {"kind", "keyPress"}},
            unknown("hotkeyCapture")),
        row("hotkey_bindings_changed",
            {{"type", "hotkeyBindingsChanged"}, {"state", kMeetingBoundState}},
            HotkeyBindingsChangedEvent{stateWithMeetingBound()}),
        row("hotkey_health_of_two_intents",
            {{"type", "hotkeyHealth"}, {"voiceInput", true}, {"meeting", false}},
            HotkeyHealthEvent{{{ShortcutIntent::voiceInput, true},
                               {ShortcutIntent::meeting, false},
                               {ShortcutIntent::quickCapture, false}}}),
        row("overlay_dismiss", {{"type", "overlayDismiss"}}, OverlayDismissEvent{}),
        row("overlay_cancel", {{"type", "overlayCancel"}}, OverlayCancelEvent{}),
        row("overlay_toggle_pause", {{"type", "overlayTogglePause"}}, OverlayTogglePauseEvent{}),
        row("overlay_finish", {{"type", "overlayFinish"}}, OverlayFinishEvent{}),
        row("overlay_answer_action",
            {{"type", "overlayAnswerAction"},
             {"id", "a1"},
             {"action", "source"},
             {"url", "https://x"}},
            OverlayAnswerActionEvent{"a1", "source", QStringLiteral("https://x")}),
        row("overlay_answer_action_without_url",
            {{"type", "overlayAnswerAction"},
             {"id", "a1"},
             {"action", "copy"},
             {"url", EncodableValue()}},
            OverlayAnswerActionEvent{"a1", "copy", std::nullopt}),
        row("overlay_moved", {{"type", "overlayMoved"}, {"x", "12.5"}, {"y", 40}},
            OverlayMovedEvent{{12.5, 40.0}}),
        row("overlay_moved_without_y", {{"type", "overlayMoved"}, {"x", 12.5}},
            unknown("overlayMoved")),
        row("overlay_frame",
            {{"type", "overlayFrame"},
             {"visible", true},
             {"x", 390},
             {"y", -20},
             {"width", 344},
             {"height", 92}},
            OverlayFrameEvent{QRect(390, -20, 344, 92)}),
        row("overlay_frame_hidden", {{"type", "overlayFrame"}, {"visible", false}},
            OverlayFrameEvent{std::nullopt}),
        row("overlay_frame_without_height",
            {{"type", "overlayFrame"}, {"visible", true}, {"x", 1}, {"y", 2}, {"width", 3}},
            unknown("overlayFrame")),
        row("overlay_frame_of_no_screen",
            {{"type", "overlayFrame"},
             {"visible", true},
             {"x", 0},
             {"y", 0},
             {"width", 100000000},
             {"height", 0}},
            unknown("overlayFrame")),
        row("display_changed", {{"type", "displayChanged"}}, DisplayChangedEvent{}),
        row("key_labels_changed", {{"type", "keyLabelsChanged"}}, KeyLabelsChangedEvent{}),
        row("permissions_changed", {{"type", "permissionsChanged"}}, PermissionsChangedEvent{}),
        row("settings_changed",
            {{"type", "settingsChanged"}, {"keys", EncodableList{"lumeth.appearance", "a"}}},
            SettingsChangedEvent{{"lumeth.appearance", "a"}}),
        row("settings_changed_without_keys", {{"type", "settingsChanged"}},
            SettingsChangedEvent{{}}),
        row("updater_state",
            {{"type", "updaterState"}, {"isConfigured", true}, {"availableVersion", "1.5"}},
            UpdaterStateEvent{{true, false, {}, QStringLiteral("1.5"), std::nullopt}}),
        row("status_item_clicked_left", {{"type", "statusItemClicked"}, {"button", "left"}},
            StatusItemClickedEvent{}),
        row("status_item_clicked_other_button",
            {{"type", "statusItemClicked"}, {"button", "middle"}}, unknown("statusItemClicked")),
        row("status_item_command", {{"type", "statusItemCommand"}, {"id", "openHistory"}},
            StatusItemCommandEvent{"openHistory"}),
        row("status_item_command_empty_id", {{"type", "statusItemCommand"}, {"id", ""}},
            unknown("statusItemCommand")),
        row("app_menu_check_for_updates",
            {{"type", "appMenuCommand"}, {"command", "checkForUpdates"}},
            AppMenuCommandEvent{AppMenuCommand::checkForUpdates}),
        row("app_menu_other_command", {{"type", "appMenuCommand"}, {"command", "about"}},
            unknown("appMenuCommand")),
        row("show_main_window", {{"type", "showMainWindow"}}, unknown("showMainWindow")),
        row("type_integer", {{"type", 7}}, unknown("7")),
        row("without_type", {{"id", "x"}}, std::nullopt),
        row("empty_type", {{"type", ""}}, std::nullopt),
        DecodeRow{"not_a_map", EncodableList{EncodableMap{{"type", "displayChanged"}}},
                  std::nullopt},
        DecodeRow{"null", EncodableValue(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
