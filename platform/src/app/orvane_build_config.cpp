/*
 * Turns loosely typed information keys into a build configuration, and that configuration into an
 * encodable map. parse() looks each key up and passes the result, null when absent, through
 * informationText or informationFlag, whose fallbacks keep a value of the wrong type from stopping
 * the reading. wire() writes the fields under names of its own, not the keys parse() reads.
 */
#include "platform/src/app/orvane_build_config.h"

#include <QLocale>

#include "platform/src/channel/orvane_args.h"

namespace orvane::platform {

using engine::EncodableMap;
using engine::EncodableValue;

QString informationText(const EncodableValue* value) {
  if (value == nullptr)
    return {};
  if (value->isString())
    return value->toString().trimmed();
  if (value->isInt())
    return QString::number(value->toInt());
  // The shortest text that reads back as the same double: 1.1 gives "1.1", with no trailing digits
  // from its binary form.
  if (value->isDouble())
    return QString::number(value->toDouble(), 'g', QLocale::FloatingPointShortest);
  if (value->isBool())
    return value->toBool() ? QStringLiteral("1") : QStringLiteral("0");
  return {};
}

bool informationFlag(const EncodableValue* value) {
  if (value == nullptr)
    return false;
  if (value->isBool())
    return value->toBool();
  if (value->isInt())
    return value->toInt() != 0;
  if (value->isDouble())
    return value->toDouble() != 0.0;
  // Text that parseBool gives no answer for counts as false.
  if (value->isString())
    return OrvaneArgs::parseBool(value->toString()).value_or(false);
  return false;
}

OrvaneBuildConfig OrvaneBuildConfig::parse(const std::optional<EncodableMap>& information) {
  const EncodableMap keys = information.value_or(EncodableMap{});
  auto text = [&keys](const char* key) { return informationText(keys.find(QLatin1String(key))); };
  OrvaneBuildConfig config;
  config.apiBaseUrl = text("LumethAPIBaseURL");
  config.releaseBuild = informationFlag(keys.find(QStringLiteral("LumethReleaseBuild")));
  config.releaseChannel = text("LumethReleaseChannel");
  config.feedDist = text("LumethFeedDist");
  config.appVersion = text("CFBundleShortVersionString");
  config.buildNumber = text("CFBundleVersion");
  // An absent or blank address stays none instead of becoming an empty string: "  " trims to
  // empty, so wire() leaves the key out.
  const QString telemetry = text("LumethTelemetryBaseURL");
  if (!telemetry.isEmpty())
    config.telemetryBaseUrl = telemetry;
  return config;
}

EncodableMap OrvaneBuildConfig::wire() const {
  EncodableMap map{{QStringLiteral("apiBaseUrl"), apiBaseUrl},
                   {QStringLiteral("releaseBuild"), releaseBuild},
                   {QStringLiteral("releaseChannel"), releaseChannel},
                   {QStringLiteral("feedDist"), feedDist},
                   {QStringLiteral("appVersion"), appVersion},
                   {QStringLiteral("buildNumber"), buildNumber}};
  if (telemetryBaseUrl)
    map.insert(QStringLiteral("telemetryBaseUrl"), *telemetryBaseUrl);
  return map;
}

}  // namespace orvane::platform
