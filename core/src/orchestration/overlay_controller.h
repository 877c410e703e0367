#pragma once

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "core/src/orchestration/overlay_state.h"
#include "core/src/ports/overlay_event.h"
#include "core/src/ports/overlay_origin.h"
#include "core/src/ports/overlay_port.h"
#include "core/src/ports/overlay_presentation.h"
#include "core/src/ports/settings_store.h"
#include "core/src/util/instant.h"
#include "core/src/util/localized_message.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// Owns the overlay's state on the application side: turns an OverlayState and the live values
// of a recording into presentations for the overlay port, hides the terminal states (failed,
// inserted, capture completed) by themselves after 1800 ms, hands the user's actions on the
// overlay to its handlers and, given a settings store, remembers where the user dragged it.
class OverlayController : public QObject {
  Q_OBJECT

 public:
  static constexpr Millis kAutoHideDelay{1800};

  struct Handlers {
    std::function<void(const OverlayAnswerAction&)> answerAction;
    std::function<void()> autoHide;
    std::function<void()> cancelRequested;
    std::function<void()> dismissRequested;
    std::function<void()> finishRequested;
    std::function<void()> togglePauseRequested;
    // Where the overlay now is on the screen; none once hidden.
    std::function<void(std::optional<QRect>)> frameChanged;
  };

  // `settings` may be null: the native side then keeps the overlay's position.
  OverlayController(OverlayPort& port, Scheduler& scheduler, LocalizedLookup lookup,
                    Handlers handlers, SettingsStore* settings, QObject* parent = nullptr);
  ~OverlayController() override;

  const OverlayState& state() const { return state_; }

  void show(OverlayState state);
  void hide();
  // Cancels a pending auto-hide.
  void cancelHideTask();
  void setPreviewText(const QString& text);
  // Clamped to 0..1 (not-a-number counts as 0) and sent to the port only when it changed.
  void setLevel(double level);
  void setElapsed(Duration elapsed);

  // Places the overlay where the user left it last time (once, at start-up).
  QCoro::Task<void> restoreOrigin();

  // "x,y" with each number in its shortest form that reads back the same, whole numbers with
  // ".0" ("120.0,45.5").
  static QString formatOrigin(OverlayOrigin origin);
  // Two finite numbers separated by one comma, blanks around each allowed; else none.
  static std::optional<OverlayOrigin> parseOrigin(const std::optional<QString>& text);

  // Cancels the auto-hide, stops listening to the port and emits nothing more.
  QCoro::Task<void> dispose();

 signals:
  void stateChanged(const orvane::OverlayState& state);

 private:
  void present();
  void hidePort();
  void onPortEvent(const OverlayEvent& event);
  void autoHideFired();

  OverlayPort& port_;
  Scheduler& scheduler_;
  LocalizedLookup lookup_;
  Handlers handlers_;
  SettingsStore* settings_;

  OverlayState state_ = OverlayHidden{};
  double level_ = 0;
  Duration elapsed_{0};
  QString previewText_;
  TaskSlot autoHide_;
  QMetaObject::Connection portEvents_;
  bool closed_ = false;
};

}  // namespace orvane
