#pragma once

#include <QMetaObject>

#include "ui/shell/status_item_shell.h"

namespace orvane {

class OrvanePlatform;

// The native status item over the channel's application-shell adapter. The adapter lives in
// the facade's slot, which the runtime's disposal empties before the quit removes the item, so
// every call takes the slot's adapter anew.
class PlatformStatusItemShell final : public StatusItemShell {
  Q_OBJECT

 public:
  // `platform` must outlive the shell.
  explicit PlatformStatusItemShell(OrvanePlatform& platform);
  ~PlatformStatusItemShell() override;

  QCoro::Task<void> statusItemApply(StatusItem item) override;
  QCoro::Task<void> statusItemDestroy() override;

 private:
  OrvanePlatform& platform_;
  QMetaObject::Connection commands_;
};

}  // namespace orvane
