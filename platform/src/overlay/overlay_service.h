#pragma once

#include <QMap>
#include <QObject>
#include <QRect>
#include <QString>
#include <optional>

#include "engine/src/encodable_value.h"
#include "platform/src/overlay/orvane_overlay_presentation.h"

namespace orvane::platform {

// The floating overlay panel. Nothing here fails towards the caller except a token payload
// that is incomplete.
class OverlayService : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Shows or updates the panel; the mode "hidden" hides it.
  virtual void present(const OrvaneOverlayPresentation& presentation) = 0;
  virtual void hide() = 0;
  // `level` is already limited to 0...1.
  virtual void setLevel(double level) = 0;
  // With both coordinates, places the panel there; with neither, returns it to its default
  // placement. A visible panel moves at once.
  virtual void setOrigin(std::optional<double> x, std::optional<double> y) = 0;
  virtual void applyStrings(const QMap<QString, QString>& strings) = 0;
  // False, changing nothing, when the payload is incomplete or malformed.
  virtual bool applyTokens(const engine::EncodableValue& tokens, bool dark) = 0;
  // The screens changed: a visible panel is placed again, and that move is not reported.
  virtual void handleDisplayChange() = 0;

 signals:
  // The user moved the panel to this origin.
  void moved(double x, double y);
  void finishRequested();
  void togglePauseRequested();
  // The dismiss control, or a right press on the classic view.
  void dismissRequested();
  void answerAction(const QString& answerId, const QString& action,
                    const std::optional<QString>& url);
  // Where the panel is on the screen (Qt coordinates) while it shows; none once hidden.
  void frameChanged(const std::optional<QRect>& frame);
};

}  // namespace orvane::platform
