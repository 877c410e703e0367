#pragma once

#include <QMenu>

#include "platform/src/os/status_tray.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// A tray that shows nothing: it keeps what it was given, and tests click it.
class FakeStatusTray final : public StatusTray, public InMemoryStandIn {
  Q_OBJECT

 public:
  void setIcon(const QIcon& value) override {
    icon = value;
    ++iconChanges;
  }
  void setToolTip(const QString& text) override { toolTip = text; }
  void setVisible(bool value) override { visible = value; }
  void popUp(QMenu& menu) override { poppedUp = &menu; }

  void click(const QString& button) { emit clicked(button); }

  QIcon icon;
  int iconChanges = 0;
  QString toolTip;
  bool visible = false;
  QMenu* poppedUp = nullptr;
};

}  // namespace orvane::platform
