/*
 * Reads a JSON file once into an object that answers from memory afterwards; a file that cannot be
 * opened or does not hold a JSON object is logged and yields an object with both fields unset.
 */
#include "platform/src/app/info_json_host_bundle.h"

#include <QCoreApplication>
#include <QFile>

#include "core/src/util/logger.h"
#include "platform/src/channel/encodable_json.h"

namespace orvane::platform {

QString InfoJsonHostBundle::installedPath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orvane/Info.json");
}

InfoJsonHostBundle InfoJsonHostBundle::load(const QString& path) {
  InfoJsonHostBundle bundle;
  QFile file(path);
  const Logger log(QStringLiteral("orvane.platform.bundle"));
  if (!file.open(QIODevice::ReadOnly)) {
    log.warning(QStringLiteral("no build information at ") + path);
    return bundle;
  }
  const std::optional<nlohmann::ordered_json> document = parseJsonDocument(file.readAll());
  if (!document || !document->is_object()) {
    log.warning(QStringLiteral("build information is not a JSON object: ") + path);
    return bundle;
  }
  engine::EncodableValue information = encodableFromJson(*document);
  const engine::EncodableValue* identifier =
      information.toMap().find(QStringLiteral("CFBundleIdentifier"));
  // A missing, non-string or empty identifier stays none, which hostKindFor maps to a development
  // host; the information keys are kept all the same.
  if (identifier != nullptr && identifier->isString() && !identifier->toString().isEmpty())
    bundle.identifier_ = identifier->toString();
  bundle.information_ = information.toMap();
  return bundle;
}

}  // namespace orvane::platform
