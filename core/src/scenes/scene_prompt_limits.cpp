/*
 * Keeps custom instructions within the byte limit without splitting a visible character.
 */
#include "core/src/scenes/scene_prompt_limits.h"

#include "core/src/text/graphemes.h"
#include "core/src/text/text_trimming.h"

namespace orvane {

QString ScenePromptLimits::clampedCustomInstructions(const QString& text) {
  const QString trimmed = trimWhitespaceAndNewlines(text);
  if (trimmed.toUtf8().size() <= maxCustomInstructionBytes)
    return trimmed;
  QString kept;
  qsizetype bytes = 0;
  for (const QString& cluster : Graphemes::split(trimmed)) {
    // Counted before it is added: with 7,998 bytes kept, a 4-byte emoji makes 8,002, so the loop
    // stops without it.
    bytes += cluster.toUtf8().size();
    if (bytes > maxCustomInstructionBytes)
      break;
    kept += cluster;
  }
  return kept;
}

}  // namespace orvane
