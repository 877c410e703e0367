/*
 * Finds interface texts in one message table for one set of localizations, and uses the same
 * look-up to translate stored default titles and generic speaker labels.
 */
#include "ui/kit/l10n/app_l10n.h"

#include "ui/kit/l10n/locale_selection.h"
#include "ui/kit/l10n/message_builder.h"
#include "ui/kit/l10n/message_table.h"

namespace orvane {

AppL10n::AppL10n(std::shared_ptr<const AppLocalizations> localizations)
    : localizations_(std::move(localizations)) {
  // Every look-up dereferences this pointer without a check of its own, and the assertion is
  // active only in builds that keep Q_ASSERT.
  Q_ASSERT(localizations_);
}

AppL10n AppL10n::forLanguage(LumethUILanguage language) {
  return AppL10n(lookupAppLocalizations(localeFor(language)));
}

QString AppL10n::lookup(const QString& key, const LocalizedArgs& args) const {
  return lookupMessage(kL10nMessages, *localizations_, key, args);
}

QString AppL10n::string(const QString& key) const {
  return lookup(key, {});
}

LocalizedLookup AppL10n::lookupFunction() const {
  // Captures the shared pointer and not this, so the function still works after the AppL10n that
  // made it is gone.
  return [localizations = localizations_](const QString& key, const LocalizedArgs& args) {
    return lookupMessage(kL10nMessages, *localizations, key, args);
  };
}

QString AppL10n::recordTitle(const QString& title) const {
  if (title == u"Voice Input")
    return string(QStringLiteral("navVoiceInput"));
  if (title == u"Meeting")
    return string(QStringLiteral("navMeeting"));
  if (title == u"Meeting transcription")
    return string(QStringLiteral("uiMeetingTranscription"));
  return title;
}

// The prefix is matched without regard to case, and 7 is its length. " Speaker 2 " is trimmed,
// leaves "2" and becomes the localized word, a space and "2"; "speaker" alone gives just the word.
QString AppL10n::speakerLabel(const QString& label) const {
  const QString trimmed = label.trimmed();
  if (!trimmed.toLower().startsWith(u"speaker"))
    return trimmed;
  const QString rest = trimmed.mid(7).trimmed();
  const QString word = string(QStringLiteral("speakerLabel"));
  return rest.isEmpty() ? word : word + u' ' + rest;
}

}  // namespace orvane
