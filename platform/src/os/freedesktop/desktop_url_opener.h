#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "core/src/util/scheduler.h"
#include "platform/src/os/url_opening.h"

namespace orvane::platform {

// Shows a web page in the desktop's browser and tells, asynchronously, whether it did. The
// desktop's opener, xdg-open, is started with the address as its one argument (no shell), and
// its exit status is the answer: without a browser it prints "no method available" and exits
// non-zero, although it started fine. An opener still running after kVerdictAfter has handed
// the page to a browser that it waits for, which counts as opened; it is left running. Without
// xdg-open, Qt's own opener is asked, whose answer is final.
class DesktopUrlOpener {
 public:
  using Done = std::function<void(const UrlOpening&)>;
  using Fallback = std::function<bool(const QUrl&)>;

  // Long enough for an opener that finds no browser to say so, short enough for a person
  // waiting for the page to appear.
  static constexpr Millis kVerdictAfter{5'000};
  // What is kept of the opener's error output for the log.
  static constexpr qsizetype kMaxDetailBytes = 2048;

  // `program` is the path of xdg-open, or empty when it is not installed. `fallback` answers
  // without it.
  DesktopUrlOpener(QString program, Fallback fallback, std::shared_ptr<Scheduler> scheduler);
  // xdg-open from PATH, QDesktopServices::openUrl as the fallback.
  static DesktopUrlOpener system(std::shared_ptr<Scheduler> scheduler);

  // `done` is called once, possibly before this returns. The attempt lives on its own, so the
  // opener may go first.
  void open(const QUrl& url, Done done) const;

 private:
  QString program_;
  Fallback fallback_;
  std::shared_ptr<Scheduler> scheduler_;
};

}  // namespace orvane::platform
