#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// Where a candidate model folder comes from.
enum class ZephModelSource { environment, appResources };

QString zephModelSourceName(ZephModelSource source);  // "environment", "appResources"
QString toString(ZephModelSource source);             // "ZephModelSource.environment"

// A folder that may hold the on-device model.
struct ZephModelCandidate {
  ZephModelSource source = ZephModelSource::environment;
  QString path;

  bool operator==(const ZephModelCandidate&) const = default;
};

// "ZephModelCandidate(environment, /path)"
QString toString(const ZephModelCandidate& candidate);

// What one candidate folder holds.
struct ZephModelValidation {
  bool exists = false;
  QStringList missing;         // model file names, in the order of zephModelFileNames()
  qint64 bpeVocabLength = -1;  // -1 when absent or its length cannot be read

  bool isComplete() const { return exists && missing.isEmpty(); }
  bool operator==(const ZephModelValidation&) const = default;
};

}  // namespace orvane
