#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace orvane::platform {

// What became of a request to show a web page.
struct UrlOpening {
  bool opened = false;
  // For the log: why the page did not open (the opener's exit status and last words).
  QString detail;

  bool operator==(const UrlOpening&) const = default;
};

// Shows a web page in the desktop's browser and calls `done` once, possibly before it returns,
// with whether it did.
using OpenUrl = std::function<void(const QUrl&, std::function<void(const UrlOpening&)> done)>;

}  // namespace orvane::platform
