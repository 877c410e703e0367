// Feeds arbitrary bytes, as a method call's encoded arguments from the application, to the
// native side's lenient argument reader. Every reader of every key answers without failing and
// keeps its promises: null reads as absent, a required string is never blank, a strict string
// list holds only strings, and numbers and booleans spelled as text read as the text parsers
// read them. The bytes as text go through those parsers too.
#include <QStringList>
#include <cmath>

#include "engine/src/codec_exception.h"
#include "engine/src/standard_codec.h"
#include "platform/src/channel/orvane_args.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane;
using namespace orvane::platform;
using engine::EncodableValue;

namespace {

void readKey(const OrvaneArgs& args, const QString& key) {
  const EncodableValue* raw = args.value(key);
  FUZZ_REQUIRE(raw == nullptr || !raw->isNull());
  FUZZ_REQUIRE(args.has(key) == (raw != nullptr));

  const std::optional<QString> text = args.string(key);
  FUZZ_REQUIRE(text.has_value() == (raw != nullptr && raw->isString()));
  if (const std::optional<QString> required = args.requiredString(key)) {
    FUZZ_REQUIRE(required == text && !required->trimmed().isEmpty());
  }
  const std::optional<bool> flag = args.boolValue(key);
  if (text)
    FUZZ_REQUIRE(flag == OrvaneArgs::parseBool(text));
  const std::optional<qint64> integer = args.intValue(key);
  if (text)
    FUZZ_REQUIRE(integer == OrvaneArgs::parseInteger(*text));
  const std::optional<double> number = args.doubleValue(key);
  if (text) {
    const std::optional<double> parsed = OrvaneArgs::parseDouble(*text);
    FUZZ_REQUIRE(number.has_value() == parsed.has_value());
    FUZZ_REQUIRE(!number || (std::isnan(*number) ? std::isnan(*parsed) : *number == *parsed));
  }

  const QStringList loose = args.stringList(key);
  const std::optional<QStringList> strict = args.stringListStrict(key);
  if (raw == nullptr)
    FUZZ_REQUIRE(strict && strict->isEmpty() && loose.isEmpty());
  else if (!raw->isList())
    FUZZ_REQUIRE(!strict && loose.isEmpty());
  else
    FUZZ_REQUIRE(loose.size() <= qsizetype(raw->toList().size()) && (!strict || *strict == loose));
  (void)args.mapList(key);
  if (const auto strings = args.stringMap(key))
    FUZZ_REQUIRE(raw != nullptr && raw->isMap() && strings->size() == raw->toMap().size());
}

void readText(const QString& text) {
  (void)OrvaneArgs::parseBool(text);
  if (const std::optional<qint64> integer = OrvaneArgs::parseInteger(text))
    FUZZ_REQUIRE(OrvaneArgs::parseInteger(QString::number(*integer)) == integer);
  if (const std::optional<double> number = OrvaneArgs::parseDouble(text);
      number && std::isfinite(*number))
    FUZZ_REQUIRE(OrvaneArgs::parseDouble(QString::number(*number, 'g', 17)) == number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(data, qsizetype(size));
  readText(QString::fromUtf8(bytes));
  EncodableValue arguments;
  try {
    arguments = engine::decodeValue(bytes);
  } catch (const engine::CodecException&) {
    return 0;
  }
  const OrvaneArgs args = OrvaneArgs::fromArguments(arguments);
  FUZZ_REQUIRE(args.map().size() == (arguments.isMap() ? arguments.toMap().size() : 0));
  for (const auto& [key, value] : args.map()) {
    readKey(args, key);
    if (value.isString())
      readText(value.toString());
  }
  readKey(args, QStringLiteral("absent key"));
  return 0;
}
