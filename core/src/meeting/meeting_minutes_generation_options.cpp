/*
 * Loads, saves and cleans the choices for writing minutes. The raw texts are held and saved as
 * they are, and the sanitized accessors trim and shorten them on request, so isValid and
 * requestCustomTemplate work from the same cleaned template text.
 */
#include "core/src/meeting/meeting_minutes_generation_options.h"

#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/text/graphemes.h"
#include "core/src/text/text_trimming.h"

namespace orvane {

namespace {

QString key(const SettingsKeyInfo& info) {
  return QString(info.name);
}

}  // namespace

MeetingMinutesGenerationOptions MeetingMinutesGenerationOptions::load(
    const SettingsStore& settings) {
  using namespace settings_registry;
  MeetingMinutesGenerationOptions options;
  // A retired value such as project_sync is recognised by fromRawValue first and only then
  // replaced by selectableValue; an unset or unknown one already falls to value_or.
  options.minutesTemplate = meeting_minutes_template::selectableValue(
      meeting_minutes_template::fromRawValue(settings.getString(key(meetingMinutesTemplate)))
          .value_or(MeetingMinutesTemplate::actions));
  // Matches sanitizedCustomInstructions, which returns nothing for custom.
  if (options.minutesTemplate != MeetingMinutesTemplate::custom)
    options.rawInstructions =
        settings.getString(key(meetingMinutesCustomPrompt)).value_or(QString());
  // Read under every template, so the user's template text survives a load and save while a
  // built-in one is chosen.
  options.rawTemplate = settings.getString(key(meetingMinutesCustomTemplate)).value_or(QString());
  return options;
}

void MeetingMinutesGenerationOptions::save(SettingsStore& settings) const {
  using namespace settings_registry;
  settings.setString(key(meetingMinutesTemplate),
                     meeting_minutes_template::rawValue(minutesTemplate));
  settings.setString(key(meetingMinutesCustomPrompt), rawInstructions);
  settings.setString(key(meetingMinutesCustomTemplate), rawTemplate);
}

QString MeetingMinutesGenerationOptions::sanitizedCustomInstructions() const {
  if (minutesTemplate == MeetingMinutesTemplate::custom)
    return {};
  // Trimming before the cut keeps outer blanks from using up the limit, and counting grapheme
  // clusters keeps a character made of several code points whole.
  return Graphemes::take(trimWhitespaceAndNewlines(rawInstructions), kMaxInstructionGraphemes);
}

QString MeetingMinutesGenerationOptions::sanitizedCustomTemplate() const {
  return Graphemes::take(trimWhitespaceAndNewlines(rawTemplate), kMaxTemplateGraphemes);
}

QString MeetingMinutesGenerationOptions::requestCustomTemplate() const {
  return minutesTemplate == MeetingMinutesTemplate::custom ? sanitizedCustomTemplate() : QString();
}

bool MeetingMinutesGenerationOptions::isValid() const {
  // Judged on the trimmed text, so a custom template of only spaces and newlines is invalid.
  return minutesTemplate != MeetingMinutesTemplate::custom || !sanitizedCustomTemplate().isEmpty();
}

QString MeetingMinutesGenerationOptions::toString() const {
  return QStringLiteral("MeetingMinutesGenerationOptions(") +
         meeting_minutes_template::rawValue(minutesTemplate) + u')';
}

}  // namespace orvane
