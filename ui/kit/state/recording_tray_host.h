#pragma once

#include "ui/kit/state/tray_host.h"

namespace orvane {

// The tray host in force when the start-up installs no other: draws nothing and records what
// the tray controller hands it, so that tests and a start without a tray can read it back.
class RecordingTrayHost final : public TrayHost {
 public:
  struct Glyph {
    QString name;
    bool recording = false;
    bool operator==(const Glyph&) const = default;
  };

  QCoro::Task<void> setGlyph(QString symbolName, bool recording) override {
    glyphs.append({symbolName, recording});
    co_return;
  }
  QCoro::Task<void> setTooltip(QString text) override {
    tooltips.append(text);
    co_return;
  }
  QCoro::Task<void> setMenu(QList<TrayMenuEntry> entries) override {
    menus.append(entries);
    co_return;
  }
  QCoro::Task<void> setAppearance(bool dark) override {
    appearances.append(dark);
    co_return;
  }
  QCoro::Task<void> destroy() override {
    ++destroyCalls;
    co_return;
  }

  QList<Glyph> glyphs;
  QStringList tooltips;
  QList<QList<TrayMenuEntry>> menus;
  QList<bool> appearances;
  int destroyCalls = 0;
};

}  // namespace orvane
