#pragma once

#include <QMap>
#include <QMetaObject>
#include <functional>
#include <optional>

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/platform_adapter.h"
#include "core/src/ports/overlay_port.h"
#include "engine/src/encodable_value.h"

namespace orvane {

// The base arguments of "overlayPresent" for one presentation: the mode, the recording mode,
// the texts, the level and elapsed time, the preview revision and, only with an agent answer,
// the answer.
engine::EncodableMap overlayPresentArguments(const OverlayPresentation& presentation,
                                             qint64 previewRevision);

// The overlay port over the native overlay. Beyond the port, the composition root styles the
// capsule through it: the tokens and strings maps, the style keys of each presentation (the
// presentation-extras hook) and a re-presentation when the appearance or language changes.
class PlatformOverlay final : public OverlayPort, public PlatformAdapter {
  Q_OBJECT

 public:
  static constexpr PlatformAdapterSlot kSlot = PlatformAdapterSlot::overlay;
  using PresentationExtras =
      std::function<std::optional<engine::EncodableMap>(const OverlayPresentation&)>;

  explicit PlatformOverlay(OrvanePlatform& platform);

  QCoro::Task<void> present(OverlayPresentation presentation) override;
  // Forgets the last presentation first.
  QCoro::Task<void> hide() override;
  QCoro::Task<void> setLevel(double level) override;
  QCoro::Task<void> setOrigin(std::optional<OverlayOrigin> origin) override;

  QCoro::Task<void> applyTokens(engine::EncodableMap tokens, bool dark);
  QCoro::Task<void> applyStrings(QMap<QString, QString> strings);
  // Presents the last presentation that was not hidden again, with fresh style keys; nothing
  // when there is none.
  QCoro::Task<void> refreshAppearance();
  static bool supportsCapsule(const PlatformCapabilities& capabilities);

  void setPresentationExtras(PresentationExtras extras) { extras_ = std::move(extras); }
  qint64 previewRevision() const { return previewRevision_; }

  // Stops relaying the native side's overlay events.
  QCoro::Task<void> dispose() override;

 protected:
  // The native events are relayed from the first connection to eventOccurred on.
  void connectNotify(const QMetaMethod& signal) override;

 private:
  void relayEvent(const PlatformEvent& event);

  OrvanePlatform& platform_;
  PresentationExtras extras_;
  std::optional<OverlayPresentation> last_;
  qint64 previewRevision_ = 0;
  // An absent preview text differs from the empty one.
  std::optional<QString> lastPreviewText_ = QString();
  QMetaObject::Connection subscription_;
  bool disposed_ = false;
};

}  // namespace orvane
