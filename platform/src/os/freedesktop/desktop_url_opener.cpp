#include "platform/src/os/freedesktop/desktop_url_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace orvane::platform {

namespace {

// One run of the opener: reports once, then lives until the process ends (a browser that the
// opener waits for may run for hours), and deletes itself.
class OpenAttempt final : public QObject {
 public:
  OpenAttempt(DesktopUrlOpener::Done done, std::shared_ptr<Scheduler> scheduler)
      : done_(std::move(done)), scheduler_(std::move(scheduler)) {
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setStandardOutputFile(QProcess::nullDevice());
    connect(&process_, &QProcess::readyReadStandardError, this, [this] { keepErrorOutput(); });
    connect(&process_, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) { finished(code, status); });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
      if (error != QProcess::FailedToStart)
        return;
      report({false, QStringLiteral("%1 could not start: %2")
                         .arg(process_.program(), process_.errorString())});
      deleteLater();
    });
    verdict_.arm(scheduler_->after(DesktopUrlOpener::kVerdictAfter, [this] {
      report({true, QStringLiteral("%1 is still running").arg(process_.program())});
    }));
  }

  ~OpenAttempt() override { verdict_.cancel(); }

  void start(const QString& program, const QUrl& url) {
    process_.start(program, {url.toString(QUrl::FullyEncoded)});
  }

 private:
  void keepErrorOutput() {
    errors_ += process_.readAllStandardError();
    if (errors_.size() > DesktopUrlOpener::kMaxDetailBytes)
      errors_ = errors_.right(DesktopUrlOpener::kMaxDetailBytes);
  }

  void finished(int code, QProcess::ExitStatus status) {
    keepErrorOutput();
    if (status == QProcess::NormalExit && code == 0) {
      report({true, {}});
    } else {
      // Its last line says why ("no method available for opening ..."); earlier ones list
      // every browser it looked for.
      const QList<QByteArray> lines = errors_.trimmed().split('\n');
      const QString last = QString::fromLocal8Bit(lines.isEmpty() ? QByteArray() : lines.last());
      report(
          {false,
           status == QProcess::NormalExit
               ? QStringLiteral("%1 exited with %2: %3").arg(process_.program()).arg(code).arg(last)
               : QStringLiteral("%1 crashed").arg(process_.program())});
    }
    deleteLater();
  }

  void report(const UrlOpening& opening) {
    verdict_.cancel();
    if (!done_)
      return;
    // Once only; the callback may start another attempt, so it is taken out first.
    const DesktopUrlOpener::Done done = std::exchange(done_, nullptr);
    done(opening);
  }

  QProcess process_{this};
  DesktopUrlOpener::Done done_;
  QByteArray errors_;
  std::shared_ptr<Scheduler> scheduler_;
  TaskSlot verdict_;
};

}  // namespace

DesktopUrlOpener::DesktopUrlOpener(QString program, Fallback fallback,
                                   std::shared_ptr<Scheduler> scheduler)
    : program_(std::move(program)),
      fallback_(std::move(fallback)),
      scheduler_(std::move(scheduler)) {}

DesktopUrlOpener DesktopUrlOpener::system(std::shared_ptr<Scheduler> scheduler) {
  return DesktopUrlOpener(
      QStandardPaths::findExecutable(QStringLiteral("xdg-open")),
      [](const QUrl& url) { return QDesktopServices::openUrl(url); }, std::move(scheduler));
}

void DesktopUrlOpener::open(const QUrl& url, Done done) const {
  if (program_.isEmpty()) {
    const bool opened = fallback_ && fallback_(url);
    done({opened, opened ? QString() : QStringLiteral("no opener of web pages is installed")});
    return;
  }
  // Unparented: the attempt outlives its opener and deletes itself when the process ends.
  auto* attempt = new OpenAttempt(std::move(done), scheduler_);
  attempt->start(program_, url);
}

}  // namespace orvane::platform
