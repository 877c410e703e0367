#pragma once

#include <QString>

#include "core/src/meeting/meeting_minutes_template.h"

namespace orvane {

class SettingsStore;

// One choice of how minutes are written: a template, the user's instructions refining a
// built-in template, and the user's own template text (used with `custom`).
struct MeetingMinutesGenerationOptions {
  static constexpr qsizetype kMaxInstructionGraphemes = 800;
  static constexpr qsizetype kMaxTemplateGraphemes = 1200;

  MeetingMinutesTemplate minutesTemplate = MeetingMinutesTemplate::actions;
  QString rawInstructions;
  QString rawTemplate;

  // Reads the three settings; a missing or unknown template is `actions`, a retired one becomes
  // `actions`, and the instructions are ignored for `custom`.
  static MeetingMinutesGenerationOptions load(const SettingsStore& settings);
  // Writes the template's raw value, the instructions and the template text, in that order.
  void save(SettingsStore& settings) const;

  // Empty for `custom`; otherwise the trimmed instructions cut to 800 grapheme clusters.
  QString sanitizedCustomInstructions() const;
  // The trimmed template text cut to 1,200 grapheme clusters.
  QString sanitizedCustomTemplate() const;
  // The template text sent to the service: only for `custom`.
  QString requestCustomTemplate() const;
  // False only for `custom` without a template text.
  bool isValid() const;

  // "MeetingMinutesGenerationOptions(<raw value>)".
  QString toString() const;

  bool operator==(const MeetingMinutesGenerationOptions&) const = default;
};

}  // namespace orvane
