#pragma once

#include "core/src/settings/lumeth_ui_language.h"
#include "core/src/util/localized_message.h"
#include "ui/kit/l10n/app_localizations.h"

#include <QString>
#include <memory>

namespace orvane {

// The message look-up for one set of localizations. Cheap to copy; make one wherever text is
// needed rather than keeping it, so it follows the current language.
class AppL10n {
 public:
  explicit AppL10n(std::shared_ptr<const AppLocalizations> localizations);

  // Localizations of an interface-language choice without a region (so region "CN"), as used
  // outside the view tree: the overlay's texts and the core's look-up function.
  static AppL10n forLanguage(LumethUILanguage language);

  // The key's text built with the arguments; a key the table lacks comes back unchanged.
  QString lookup(const QString& key, const LocalizedArgs& args) const;
  // lookup with no arguments.
  QString string(const QString& key) const;
  // lookup bound to these localizations, for LocalizedMessage::resolve.
  LocalizedLookup lookupFunction() const;

  // The three English default titles that records store, localized; any other title as is.
  QString recordTitle(const QString& title) const;
  // A generic "speaker …" label with the localized word for speaker; other labels trimmed.
  QString speakerLabel(const QString& label) const;

  const AppLocalizations& localizations() const { return *localizations_; }

 private:
  std::shared_ptr<const AppLocalizations> localizations_;
};

}  // namespace orvane
