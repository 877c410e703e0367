#pragma once

#include <QString>

#include "engine/src/encodable_value.h"

namespace orvane::platform {

// The application menu's localized titles, each trimmed; an empty title leaves its entry out.
struct AppMenuTitles {
  QString about, checkForUpdates, settings, hide, hideOthers, showAll, quit;
  QString edit, undo, redo, cut, copy, paste, selectAll, services;
  QString window, minimize, zoom;

  // A key that is absent or not a string gives the empty title.
  static AppMenuTitles read(const engine::EncodableMap& items);
  bool operator==(const AppMenuTitles&) const = default;
};

}  // namespace orvane::platform
