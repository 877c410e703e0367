#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace orvane {

// Application identifiers (lower case) that select one scene: exact identifiers and prefixes.
struct ForegroundSceneGroup {
  QString sceneId;
  QSet<QString> exact;
  QStringList prefixes;

  bool operator==(const ForegroundSceneGroup&) const = default;
};

}  // namespace orvane
