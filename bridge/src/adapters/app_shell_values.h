#pragma once

#include <QString>
#include <vector>

#include "engine/src/encodable_value.h"

namespace orvane {

// One entry of the menu-bar item's menu.
struct StatusItemMenuEntry {
  QString id;
  QString title;
  bool enabled = true;
  bool separator = false;
  // A std::vector: QList's equality cannot see through a type that holds itself.
  std::vector<StatusItemMenuEntry> submenu;

  bool operator==(const StatusItemMenuEntry&) const = default;

  // A separator is {"separator": true} alone; any other entry {"id", "title", "enabled",
  // "separator": false}, with "submenu" only when it has children.
  engine::EncodableMap toWire() const;
};

// The application menu's localized titles, sent under keys of the same names.
struct AppMenuTitles {
  QString about;
  QString checkForUpdates;  // empty while the updater is not configured
  QString settings;
  QString hide;
  QString hideOthers;
  QString showAll;
  QString quit;
  QString edit;
  QString undo;
  QString redo;
  QString cut;
  QString copy;
  QString paste;
  QString selectAll;
  QString services;
  QString window;
  QString minimize;
  QString zoom;

  bool operator==(const AppMenuTitles&) const = default;
  // The eighteen titles in the order of the fields.
  engine::EncodableMap toWire() const;
};

// The language of the native surfaces: "zh-Hans", "en", or "system" while none was chosen.
enum class NativeUiLanguage { zhHans, en, system };
QString nativeUiLanguageWire(NativeUiLanguage language);

struct WindowChromeState {
  bool hasRestoredMainFrame = false;
  bool operator==(const WindowChromeState&) const = default;
};

}  // namespace orvane
