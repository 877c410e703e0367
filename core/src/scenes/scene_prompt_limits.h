#pragma once

#include <QString>

namespace orvane {

// The service accepts custom instructions of at most 8,000 UTF-8 bytes.
struct ScenePromptLimits {
  static constexpr qsizetype maxCustomInstructionBytes = 8000;

  // Trimmed, then cut after the last whole grapheme cluster that fits the byte limit.
  static QString clampedCustomInstructions(const QString& text);
};

}  // namespace orvane
