#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "engine/src/binary_messenger.h"
#include "engine/src/method_channel.h"

namespace orvane {

// Hands the system's requests to quit to the application as lifecycle messages and ends the
// event loop with status 0 once the application answered (its ordered quit ran). Requests
// that arrive while one is on its way join it. Says once when the quit began, whether the system
// asked for it or the application told that its own ordered quit began.
class ExitRequests final : public QObject {
  Q_OBJECT

 public:
  // The longest the host waits for the application's answer; past it the host exits anyway.
  static constexpr int kAnswerBoundMs = 60000;

  explicit ExitRequests(engine::BinaryMessenger& nativeMessenger, QObject* parent = nullptr);
  ~ExitRequests() override;

  // `why` names the request in the log line.
  void request(const QString& why);
  bool pending() const { return pending_; }

  // Installed on the application: its quit (the application menu's Quit, Control+Q) becomes
  // an exit request, so the ordered quit runs before the event loop ends.
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // The quit began: from now on the program is ending.
  void quitBegan();

 private:
  static QCoro::Task<void> askApplication(QPointer<ExitRequests> self,
                                          engine::MethodChannel channel, QString why);
  void finish(const QString& how);
  void noteQuitBegan();

  engine::MethodChannel channel_;
  bool pending_ = false;
  bool finished_ = false;
  bool quitBegan_ = false;
};

}  // namespace orvane
