// Feeds arbitrary bytes, as an answer or an event the native side sends in the standard codec,
// to the application's readers of the native side's values: the basic readers of every key,
// the shortcut shapes, the answer shapes and the event decoder. None may fail, and each keeps
// its promises: a missing or null value reads as the reader's default, the nullable readers
// agree with the total ones, and lists read never grow.
#include "bridge/src/channel/platform_event_decoder.h"
#include "bridge/src/channel/platform_wire_shapes.h"
#include "bridge/src/channel/shortcut_wire_readers.h"
#include "bridge/src/channel/wire_readers.h"
#include "engine/src/codec_exception.h"
#include "engine/src/standard_codec.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane;
using engine::EncodableMap;
using engine::EncodableValue;

namespace {

void readKey(const EncodableMap& map, const QString& key) {
  const EncodableValue value = map.value(key);
  const bool missing = value.isNull();
  const bool flag = wire::readBool(map, key);
  FUZZ_REQUIRE(!missing || !flag);
  const QString text = wire::readString(map, key, QStringLiteral("fallback"));
  FUZZ_REQUIRE(!missing || text == QLatin1String("fallback"));
  const std::optional<QString> nullableText = wire::readNullableString(map, key);
  FUZZ_REQUIRE(!nullableText || !nullableText->isEmpty());
  const qint64 integer = wire::readInt(map, key);
  const std::optional<qint64> nullableInteger = wire::readNullableInt(map, key);
  FUZZ_REQUIRE(nullableInteger ? *nullableInteger == integer : integer == 0);
  FUZZ_REQUIRE(!missing || (!nullableInteger && !wire::readNullableDouble(map, key)));
  const QStringList strings = wire::readStringList(map, key);
  const QList<EncodableMap> maps = wire::readMapList(map, key);
  const qsizetype listSize = value.isList() ? qsizetype(value.toList().size()) : 0;
  FUZZ_REQUIRE(strings.size() <= listSize && maps.size() <= listSize);
  (void)wire::textForm(value);
  (void)wire::integerOf(value);
  (void)wire::asNullableMap(value);

  (void)wire::keyCapTokensFromWire(value);
  (void)wire::keyCapTokenFromWire(value);
  (void)wire::shortcutBindingOriginFromWire(value);
  (void)wire::hotkeyModifiersFromWire(value);
  (void)wire::foregroundAppFromWire(value);
  (void)wire::hostKindFromWire(value);
  (void)decodePlatformEvent(value);
}

void readShapes(const EncodableMap& map) {
  (void)wire::nativeShortcutBindingFromWire(map);
  (void)wire::nativeShortcutStateFromWire(map);
  (void)wire::nativePresetOptionsFromWire(map);
  (void)wire::nativeSetChordResultFromWire(map);
  (void)wire::hotkeyHealthFromMap(map);
  (void)wire::nativeCaptureOutcomeFromWire(map);
  (void)wire::foregroundAppFromMap(map);
  (void)wire::textDeliveryResultFromWire(map);
  (void)wire::updaterStateFromWire(map);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EncodableValue value;
  try {
    value = engine::decodeValue(QByteArrayView(data, qsizetype(size)));
  } catch (const engine::CodecException&) {
    return 0;
  }
  (void)decodePlatformEvent(value);
  const EncodableMap map = wire::asMap(value);
  FUZZ_REQUIRE(wire::asNullableMap(value).has_value() == value.isMap());
  readShapes(map);
  for (const auto& [key, item] : map) {
    readKey(map, key);
    if (item.isMap())
      readShapes(item.toMap());
  }
  readKey(map, QStringLiteral("absent key"));
  return 0;
}
