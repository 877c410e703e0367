#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/util/scheduler.h"
#include "ui/kit/state/tray_menu.h"

namespace orvane {

class TrayHost;

// Keeps the menu-bar item in step with the coordinator state: its glyph (sent only when its
// name changes), its tool tip and its menu. A display change rebuilds it 400 ms after the last
// change, glyph included.
class TrayController {
 public:
  static constexpr Millis kRebuildDebounce{400};
  static constexpr auto kTooltip = "Orvane";

  TrayController(TrayHost& host, Scheduler& scheduler, TrayMenuActions actions)
      : host_(host), scheduler_(scheduler), actions_(std::move(actions)) {}

  // `recordingAllowed`: false while the runtime is degraded (see buildTrayMenu).
  QCoro::Task<void> update(CoordinatorStatePtr state, TrayMenuCopy copy, bool updaterCanCheck,
                           bool updaterConfigured, bool recordingAllowed = true);
  QList<TrayMenuEntry> buildMenu(const OrvaneCoordinatorState& state, const TrayMenuCopy& copy,
                                 bool updaterCanCheck, bool updaterConfigured,
                                 bool recordingAllowed = true) const;
  // Runs `rebuild` 400 ms after the last call, with the glyph forgotten first.
  void scheduleRebuild(std::function<void()> rebuild);
  void invalidateGlyph() { lastGlyph_.reset(); }
  QCoro::Task<void> setAppearance(bool dark);
  QCoro::Task<void> dispose();

 private:
  TrayHost& host_;
  Scheduler& scheduler_;
  TrayMenuActions actions_;
  std::optional<QString> lastGlyph_;
  TaskSlot rebuild_;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
