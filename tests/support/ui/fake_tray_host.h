/*
 * Each call is appended to its own list and finishes without suspending, so a test can check
 * values right after the call, though not the order between different kinds.
 */
#pragma once

#include "ui/app/shell/tray_host.h"

namespace orvane::test {

// Records what the tray controller hands the menu-bar item.
class FakeTrayHost final : public TrayHost {
 public:
  struct Glyph {
    QString name;
    bool recording = false;
    // Lets a test compare whole glyph lists with ==.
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
  // Keeps each full menu, so repeated identical updates show as separate entries.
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

}  // namespace orvane::test
