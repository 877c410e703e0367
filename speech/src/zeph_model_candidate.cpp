/*
 * Gives model sources and candidates their text forms, all built on one source-to-name mapping.
 */
#include "speech/src/zeph_model_candidate.h"

namespace orvane {

QString zephModelSourceName(ZephModelSource source) {
  switch (source) {
    case ZephModelSource::environment:
      return QStringLiteral("environment");
    case ZephModelSource::appResources:
      return QStringLiteral("appResources");
  }
  return QStringLiteral("environment");
}

QString toString(ZephModelSource source) {
  return QStringLiteral("ZephModelSource.") + zephModelSourceName(source);
}

QString toString(const ZephModelCandidate& candidate) {
  // Both values go into a single arg() call, so a path that itself contains "%2" is not
  // substituted again.
  return QStringLiteral("ZephModelCandidate(%1, %2)")
      .arg(zephModelSourceName(candidate.source), candidate.path);
}

}  // namespace orvane
