/*
 * Supplies a native overlay with its look. The strings and tokens are pushed by apply(), while the
 * style keys are computed per presentation by styleOf(). Both go through l10n() and dark(), which
 * read the settings at each call, so a stored change shows at the next call with nothing to
 * refresh here. The callbacks kept by setCoordinatorFacts() feed styleOf() alone.
 */
#include "ui/runtime/overlay_capsule.h"

#include "bridge/src/adapters/platform_overlay.h"
#include "core/src/settings/lumeth_appearance.h"
#include "core/src/settings/ui_language_preference.h"
#include "core/src/util/logger.h"
#include "ui/shell/overlay_style.h"

namespace orvane {

AppL10n OverlayCapsule::l10n() const {
  return AppL10n::forLanguage(
      UILanguagePreference::selectedIn(settings_).value_or(UILanguagePreference::kDefaultLanguage));
}

bool OverlayCapsule::dark() const {
  return LumethAppearance::current(settings_) == LumethColorScheme::dark;
}

QCoro::Task<void> OverlayCapsule::apply() {
  if (!takesCapsule_)
    co_return;
  try {
    // The tokens wait for the strings to finish, so if sending the strings throws, the tokens are
    // not sent either.
    auto strings = overlay_.applyStrings(nativeOverlayStrings(l10n()));
    co_await strings;
    auto tokens = overlay_.applyTokens(nativeOverlayTokens(), dark());
    co_await tokens;
  } catch (const std::exception& error) {
    Logger(QStringLiteral("orvane.app.runtime"))
        .warning(QStringLiteral("overlay capsule injection failed; the native layer keeps "
                                "drawing its own skin instead of the product capsule: ") +
                 QString::fromUtf8(error.what()));
  }
}

void OverlayCapsule::setCoordinatorFacts(std::function<bool()> polishOff,
                                         std::function<bool()> quickCapture,
                                         std::function<QString(const LocalizedLookup&)> styleName) {
  polishOff_ = std::move(polishOff);
  quickCapture_ = std::move(quickCapture);
  styleName_ = std::move(styleName);
}

std::optional<engine::EncodableMap> OverlayCapsule::styleOf(
    const OverlayPresentation& presentation) const {
  OverlayStyleContext context;
  context.dark = dark();
  context.l10n = l10n();
  // Calling an empty std::function throws, so each callback is tested first; an unset one counts
  // as false.
  context.polishOff = polishOff_ && polishOff_();
  context.quickCapture = quickCapture_ && quickCapture_();
  if (styleName_)
    context.styleName = styleName_(context.l10n.lookupFunction());
  return nativeOverlayStyle(presentation, context);
}

}  // namespace orvane
