/*
 * Tells whether a context carries a usable prompt, and supplies its debug text and a hash over the
 * same fields as its equality; a prompt of blanks and newlines counts as none.
 */
#include "core/src/scenes/scene_context.h"

#include <QHashFunctions>

#include "core/src/text/text_trimming.h"

namespace orvane {

bool SceneContext::hasPrompt() const {
  return !trimWhitespaceAndNewlines(systemPrompt).isEmpty();
}

QString SceneContext::toString() const {
  return QStringLiteral("SceneContext(") + id + u')';
}

size_t qHash(const SceneContext& context, size_t seed) {
  return qHashMulti(seed, context.id, context.name, context.systemPrompt);
}

}  // namespace orvane
