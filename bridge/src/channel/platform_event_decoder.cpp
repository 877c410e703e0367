/*
 * Turns a raw value from the event channel into a typed PlatformEvent. decodePlatformEvent reads
 * the "type" word, looks it up in a table of decoders and hands the whole map to the one it finds.
 * A value without a type word gives no event at all, whereas an unlisted word, or a payload that a
 * decoder rejects, becomes an UnknownPlatformEvent that keeps the word. platformEventType goes the
 * other way, from an event to its word.
 */
#include "bridge/src/channel/platform_event_decoder.h"

#include <QHash>
#include <functional>

#include "bridge/src/channel/platform_wire_shapes.h"
#include "bridge/src/channel/shortcut_wire_readers.h"
#include "bridge/src/channel/wire_readers.h"

namespace orvane {

// UnknownPlatformEvent holds its word at run time, while the other types have it as the constant
// kType. The mapping is not one to one: both capture messages give "hotkeyCapture".
QString platformEventType(const PlatformEvent& event) {
  return std::visit(
      [](const auto& member) -> QString {
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, UnknownPlatformEvent>)
          return member.type;
        else
          return QString(std::decay_t<decltype(member)>::kType);
      },
      event);
}

namespace {

using engine::EncodableMap;
using wire::readBool;
using wire::readNullableString;
using wire::readString;

using Decoder = std::function<PlatformEvent(const EncodableMap& map, const QString& type)>;

// None when the entry is absent, is not a string or is not a listed wire name, so the caller can
// reject the event instead of assuming an intent.
std::optional<ShortcutIntent> exactIntent(const EncodableMap& map) {
  const engine::EncodableValue* value = map.find(QStringLiteral("intent"));
  const auto* word = value == nullptr ? nullptr : value->getIf<QString>();
  return word == nullptr ? std::nullopt : fromWireName<ShortcutIntent>(*word);
}

PlatformEvent hotkeyTriggered(const EncodableMap& map, const QString& type) {
  const std::optional<ShortcutIntent> intent = exactIntent(map);
  if (!intent)
    return UnknownPlatformEvent{type};
  return HotkeyTriggeredEvent{{*intent, wire::readInt(map, QStringLiteral("timestamp"))}};
}

PlatformEvent hotkeyCapture(const EncodableMap& map, const QString& type) {
  // Two message shapes share this type word. The outcome of a native capture is tried first, and
  // only a map that is not one is read as a raw key event through its "kind".
  if (std::optional<NativeCaptureEvent> outcome = wire::nativeCaptureOutcomeFromWire(map))
    return HotkeyCaptureOutcomeMessage{std::move(*outcome)};
  const engine::EncodableValue* kind = map.find(QStringLiteral("kind"));
  const auto* word = kind == nullptr ? nullptr : kind->getIf<QString>();
  const std::optional<HotkeyCaptureEventKind> eventKind =
      word == nullptr ? std::nullopt : fromWireName<HotkeyCaptureEventKind>(*word);
  if (!eventKind)
    return UnknownPlatformEvent{type};
  // The last field is true only for a cancelled capture whose reason is "keyboardBusy"; the same
  // reason on another kind leaves it false.
  return HotkeyCaptureMessage{
      {*eventKind, readNullableString(map, QStringLiteral("key")),
       wire::hotkeyModifiersFromWire(map.value(QStringLiteral("modifiers"))),
       readBool(map, QStringLiteral("isRepeat")),
       *eventKind == HotkeyCaptureEventKind::cancelled &&
           readNullableString(map, QStringLiteral("reason")) == QStringLiteral("keyboardBusy")}};
}

PlatformEvent overlayMoved(const EncodableMap& map, const QString& type) {
  const std::optional<double> x = wire::readNullableDouble(map, QStringLiteral("x"));
  const std::optional<double> y = wire::readNullableDouble(map, QStringLiteral("y"));
  // A missing coordinate rejects the event; filling in 0 would report a move to a place the
  // overlay never had.
  if (!x || !y)
    return UnknownPlatformEvent{type};
  return OverlayMovedEvent{{*x, *y}};
}

PlatformEvent overlayFrame(const EncodableMap& map, const QString& type) {
  // A hidden overlay is a valid event with no frame, so the coordinates are not looked at. Once it
  // is visible, all four numbers are required.
  if (!readBool(map, QStringLiteral("visible")))
    return OverlayFrameEvent{std::nullopt};
  const std::optional<qint64> x = wire::readNullableInt(map, QStringLiteral("x"));
  const std::optional<qint64> y = wire::readNullableInt(map, QStringLiteral("y"));
  const std::optional<qint64> width = wire::readNullableInt(map, QStringLiteral("width"));
  const std::optional<qint64> height = wire::readNullableInt(map, QStringLiteral("height"));
  // A frame that could not be on any screen is not one.
  constexpr qint64 kLargest = 1 << 20;
  // The limit is 1048576 in either direction. Positions may be negative, but sizes start at 1: x
  // -1200, y 0, width 400, height 80 passes, and the same frame with width 0 is rejected. The
  // range also lets the int conversions below keep the exact values.
  const auto fits = [](const std::optional<qint64>& v, qint64 low) {
    return v && *v >= low && *v <= kLargest;
  };
  if (!fits(x, -kLargest) || !fits(y, -kLargest) || !fits(width, 1) || !fits(height, 1))
    return UnknownPlatformEvent{type};
  return OverlayFrameEvent{QRect(int(*x), int(*y), int(*width), int(*height))};
}

PlatformEvent statusItemClicked(const EncodableMap& map, const QString& type) {
  const engine::EncodableValue* button = map.find(QStringLiteral("button"));
  const auto* word = button == nullptr ? nullptr : button->getIf<QString>();
  // The button is checked although the event does not carry it: "middle" gives an
  // UnknownPlatformEvent, so click listeners are not called.
  if (word == nullptr || (*word != u"left" && *word != u"right"))
    return UnknownPlatformEvent{type};
  return StatusItemClickedEvent{};
}

PlatformEvent statusItemCommand(const EncodableMap& map, const QString& type) {
  const std::optional<QString> id = readNullableString(map, QStringLiteral("id"));
  if (!id)
    return UnknownPlatformEvent{type};
  return StatusItemCommandEvent{*id};
}

PlatformEvent appMenuCommand(const EncodableMap& map, const QString& type) {
  const engine::EncodableValue* command = map.find(QStringLiteral("command"));
  const auto* word = command == nullptr ? nullptr : command->getIf<QString>();
  const std::optional<AppMenuCommand> value =
      word == nullptr ? std::nullopt : fromWireName<AppMenuCommand>(*word);
  // A command outside the wire table must not reach the event, whose default is the settings
  // command.
  if (!value)
    return UnknownPlatformEvent{type};
  return AppMenuCommandEvent{*value};
}

// For events whose type word says everything: the map is ignored, so extra entries neither matter
// nor cause a rejection.
template <typename Event>
std::pair<QString, Decoder> constant() {
  return {QString(Event::kType), [](const EncodableMap&, const QString&) { return Event{}; }};
}

// Built once, on the first call, and shared afterwards. A new event type needs an entry here, or
// its word decodes as unknown. The two capture types need just one entry, since hotkeyCapture
// picks between them.
const QHash<QString, Decoder>& decoders() {
  static const QHash<QString, Decoder> table = {
      {QString(ForegroundChangedEvent::kType),
       [](const EncodableMap& map, const QString&) {
         return ForegroundChangedEvent{
             wire::foregroundAppFromWire(map.value(QStringLiteral("app")))};
       }},
      {QString(HotkeyTriggeredEvent::kType), hotkeyTriggered},
      {QString(HotkeyCaptureMessage::kType), hotkeyCapture},
      {QString(HotkeyBindingsChangedEvent::kType),
       [](const EncodableMap& map, const QString&) {
         // A "state" that is not a map is read as an empty one, so this event is still delivered
         // rather than turned into an unknown one.
         return HotkeyBindingsChangedEvent{
             wire::nativeShortcutStateFromWire(wire::asMap(map.value(QStringLiteral("state"))))};
       }},
      {QString(HotkeyHealthEvent::kType),
       [](const EncodableMap& map, const QString&) {
         return HotkeyHealthEvent{wire::hotkeyHealthFromMap(map)};
       }},
      constant<OverlayDismissEvent>(),
      constant<OverlayCancelEvent>(),
      constant<OverlayTogglePauseEvent>(),
      constant<OverlayFinishEvent>(),
      constant<DisplayChangedEvent>(),
      constant<KeyLabelsChangedEvent>(),
      constant<PermissionsChangedEvent>(),
      {QString(OverlayAnswerActionEvent::kType),
       [](const EncodableMap& map, const QString&) {
         return OverlayAnswerActionEvent{readString(map, QStringLiteral("id")),
                                         readString(map, QStringLiteral("action")),
                                         readNullableString(map, QStringLiteral("url"))};
       }},
      {QString(OverlayMovedEvent::kType), overlayMoved},
      {QString(OverlayFrameEvent::kType), overlayFrame},
      {QString(UpdaterStateEvent::kType),
       [](const EncodableMap& map, const QString&) {
         return UpdaterStateEvent{wire::updaterStateFromWire(map)};
       }},
      {QString(StatusItemClickedEvent::kType), statusItemClicked},
      {QString(StatusItemCommandEvent::kType), statusItemCommand},
      {QString(AppMenuCommandEvent::kType), appMenuCommand},
      {QString(SettingsChangedEvent::kType),
       [](const EncodableMap& map, const QString&) {
         const QStringList keys = wire::readStringList(map, QStringLiteral("keys"));
         // Becoming a set drops repeated keys and their order.
         return SettingsChangedEvent{QSet<QString>(keys.begin(), keys.end())};
       }},
  };
  return table;
}

}  // namespace

std::optional<PlatformEvent> decodePlatformEvent(const engine::EncodableValue& raw) {
  const auto* map = raw.getIf<EncodableMap>();
  if (map == nullptr)
    return std::nullopt;
  const QString type = readString(*map, QStringLiteral("type"));
  if (type.isEmpty())
    return std::nullopt;
  // The iterator and the end it is compared with come from the same static table, which decoders()
  // returns by reference; a table returned by value would make the comparison invalid.
  const auto decoder = decoders().constFind(type);
  if (decoder == decoders().constEnd())
    return UnknownPlatformEvent{type};
  // The type word goes along so that a decoder can put it into the UnknownPlatformEvent it returns
  // for an unusable payload.
  return (*decoder)(*map, type);
}

}  // namespace orvane
