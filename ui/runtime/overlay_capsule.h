#pragma once

#include <QCoroTask>
#include <functional>
#include <optional>

#include "engine/src/encodable_value.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

class OrvaneCoordinator;
class PlatformOverlay;
class SettingsStore;
struct OverlayPresentation;

// The product look of the native overlay capsule: its strings and tokens in the stored
// interface language and colour scheme, and the style keys of every presentation.
class OverlayCapsule {
 public:
  // `takesCapsule`: the native overlay declared both capsule methods; without them apply()
  // does nothing. The overlay and the settings must outlive the capsule.
  OverlayCapsule(PlatformOverlay& overlay, const SettingsStore& settings, bool takesCapsule)
      : overlay_(overlay), settings_(settings), takesCapsule_(takesCapsule) {}

  bool takesCapsule() const { return takesCapsule_; }

  // Sends the strings, then the tokens with the dark flag. Never fails: a failure is logged as
  // a WARNING and the native side keeps drawing its own look.
  QCoro::Task<void> apply();

  // The localizations of the stored interface language (Simplified Chinese while none is
  // stored) and the stored scheme.
  AppL10n l10n() const;
  bool dark() const;

  // The style keys of one presentation for the overlay's hook. `coordinator` is read at each
  // call; until it is set the presentation is styled as a plain dictation.
  std::optional<engine::EncodableMap> styleOf(const OverlayPresentation& presentation) const;
  void setCoordinatorFacts(std::function<bool()> polishOff, std::function<bool()> quickCapture,
                           std::function<QString(const LocalizedLookup&)> styleName);

 private:
  PlatformOverlay& overlay_;
  const SettingsStore& settings_;
  bool takesCapsule_;
  std::function<bool()> polishOff_;
  std::function<bool()> quickCapture_;
  std::function<QString(const LocalizedLookup&)> styleName_;
};

}  // namespace orvane
