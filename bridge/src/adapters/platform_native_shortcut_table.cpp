/*
 * Reads and edits the shortcut table held by the native side, one channel call per operation, and
 * relays its events. No copy of the table is kept here: calls return the state or result parsed
 * from their answer, and later changes arrive through relay() as signals. A capture is begun and
 * ended by calls, but its outcome comes as an event.
 */
#include "bridge/src/adapters/platform_native_shortcut_table.h"

#include "bridge/src/channel/platform_gates.h"
#include "bridge/src/channel/shortcut_wire_readers.h"
#include "bridge/src/channel/wire_readers.h"

namespace orvane {

namespace {

using engine::EncodableMap;
using engine::EncodableValue;

EncodableMap intentArguments(ShortcutIntent intent) {
  return EncodableMap{{QStringLiteral("intent"), toWireName(intent)}};
}

}  // namespace

PlatformNativeShortcutTable::PlatformNativeShortcutTable(OrvanePlatform& platform)
    : platform_(platform) {
  subscription_ = connect(&platform_.events(), &PlatformEventStream::eventReceived, this,
                          [this](const PlatformEvent& event) { relay(event); });
}

bool PlatformNativeShortcutTable::isSupportedBy(const PlatformCapabilities& capabilities) {
  return platform_gates::nativeShortcutTable(capabilities);
}

// Static, so ownership can be asked before a table exists. The comparison is exact: "Native" or a
// missing owner counts as no.
QCoro::Task<bool> PlatformNativeShortcutTable::claimsNativeOwnership(OrvanePlatform& platform) {
  try {
    auto call = platform.invokeMap(QStringLiteral("hotkeyOwnership"));
    const EncodableMap answer = co_await std::move(call);
    co_return wire::readString(answer, QStringLiteral("owner")) == u"native";
  } catch (const std::exception& error) {
    Logger(QStringLiteral("orvane.platform.nativeShortcuts"))
        .severe(QStringLiteral("hotkeyOwnership failed: ") + QString::fromUtf8(error.what()));
  }
  co_return false;
}

QCoro::Task<NativeShortcutState> PlatformNativeShortcutTable::read() {
  auto call = platform_.invokeMap(QStringLiteral("hotkeyReadBindings"));
  co_return wire::nativeShortcutStateFromWire(co_await std::move(call));
}

QCoro::Task<NativeSetChordResult> PlatformNativeShortcutTable::setChordRef(
    ShortcutIntent intent, std::optional<QString> ref) {
  EncodableMap arguments = intentArguments(intent);
  // The key is sent even without a reference, then with a default-constructed value, so the native
  // side can tell "no chord" from an empty string.
  arguments.insert(QStringLiteral("ref"), ref ? EncodableValue(*ref) : EncodableValue());
  auto call = platform_.invokeMap(QStringLiteral("hotkeySetChordRef"), std::move(arguments));
  co_return wire::nativeSetChordResultFromWire(co_await std::move(call));
}

QCoro::Task<NativeShortcutState> PlatformNativeShortcutTable::resetToDefaults() {
  auto call = platform_.invokeMap(QStringLiteral("hotkeyResetBindings"));
  const EncodableMap answer = co_await std::move(call);
  // The reset answer nests the table under "state", while read() gets it as the whole answer. A
  // missing or non-map "state" is parsed as an empty map instead of throwing here.
  const EncodableValue* state = answer.find(QStringLiteral("state"));
  // Points into answer, which must stay alive until the state is converted.
  const EncodableMap* stateMap = state != nullptr ? state->getIf<EncodableMap>() : nullptr;
  co_return wire::nativeShortcutStateFromWire(stateMap != nullptr ? *stateMap : EncodableMap{});
}

QCoro::Task<QList<NativePresetOption>> PlatformNativeShortcutTable::presetOptions(
    ShortcutIntent intent) {
  auto call = platform_.invokeMap(QStringLiteral("hotkeyPresetOptions"), intentArguments(intent));
  co_return wire::nativePresetOptionsFromWire(co_await std::move(call));
}

// Completes when the native side has answered the request, not when the user has pressed a chord;
// listen to captureEvent for that.
QCoro::Task<void> PlatformNativeShortcutTable::beginCapture(ShortcutIntent intent) {
  auto call = platform_.invokeVoid(QStringLiteral("hotkeyBeginCapture"), intentArguments(intent));
  co_await std::move(call);
}

QCoro::Task<void> PlatformNativeShortcutTable::endCapture() {
  auto call = platform_.invokeVoid(QStringLiteral("hotkeyEndCapture"));
  co_await std::move(call);
}

// Two kinds of message feed captureEvent: the outcome message, passed on as it is, and the key
// message, which counts only when it is a cancel. Events of other types are ignored.
void PlatformNativeShortcutTable::relay(const PlatformEvent& event) {
  if (const auto* changed = std::get_if<HotkeyBindingsChangedEvent>(&event)) {
    // The local pointer hides the signal of the same name, hence this->.
    emit this->changed(changed->state);
  } else if (const auto* outcome = std::get_if<HotkeyCaptureOutcomeMessage>(&event)) {
    emit captureEvent(outcome->outcome);
  } else if (const auto* key = std::get_if<HotkeyCaptureMessage>(&event)) {
    // Of the key events only the cancel is an outcome of the native capture.
    if (key->event.kind == HotkeyCaptureEventKind::cancelled)
      emit captureEvent(NativeCaptureCancelled{});
  }
}

// Stops the signals only, and sends no request to end a native capture; a caller that began one
// ends it with endCapture().
QCoro::Task<void> PlatformNativeShortcutTable::dispose() {
  disconnect(subscription_);
  co_return;
}

}  // namespace orvane
