#pragma once

#include <QString>

#include "core/src/meeting/meeting_minutes_template.h"

namespace orvane {

// Typing limits of the minutes editors, in Unicode code points (the coordinator cuts again to
// grapheme clusters when it stores the texts).
inline constexpr qsizetype kMinutesInstructionsLimit = 800;
inline constexpr qsizetype kMinutesTemplateLimit = 1200;

// The first `limit` code points of `text`, or the text unchanged when it is not longer. A
// surrogate pair is never split.
QString clampCodePoints(const QString& text, qsizetype limit);
// clampCodePoints to 800.
QString clampInstructions(const QString& text);
// clampCodePoints to 1,200.
QString clampTemplate(const QString& text);

// False only for the custom template with a blank template text.
bool minutesOptionsValid(const QString& customTemplate, MeetingMinutesTemplate selected);

}  // namespace orvane
