#pragma once

#include <QString>
#include <QtGlobal>

namespace orvane {

// The scene handed to the text optimisers: its id, name and (possibly overridden) prompt.
struct SceneContext {
  QString id;
  QString name;
  QString systemPrompt;

  // The prompt is not blank.
  bool hasPrompt() const;
  QString toString() const;

  bool operator==(const SceneContext&) const = default;
};

size_t qHash(const SceneContext& context, size_t seed = 0);

}  // namespace orvane
