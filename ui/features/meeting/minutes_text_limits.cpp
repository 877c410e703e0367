/*
 * Cuts texts to a number of code points and decides whether the chosen template can be used.
 */
#include "ui/features/meeting/minutes_text_limits.h"

#include "core/src/text/code_points.h"

namespace orvane {

QString clampCodePoints(const QString& text, qsizetype limit) {
  // The limit counts code points but the length UTF-16 units: with limit 2, an emoji and two
  // letters (4 units) keep 3.
  const qsizetype length = code_points::prefixLength(text, limit);
  return length == text.size() ? text : text.left(length);
}

QString clampInstructions(const QString& text) {
  return clampCodePoints(text, kMinutesInstructionsLimit);
}

QString clampTemplate(const QString& text) {
  return clampCodePoints(text, kMinutesTemplateLimit);
}

bool minutesOptionsValid(const QString& customTemplate, MeetingMinutesTemplate selected) {
  return selected != MeetingMinutesTemplate::custom || !customTemplate.trimmed().isEmpty();
}

}  // namespace orvane
