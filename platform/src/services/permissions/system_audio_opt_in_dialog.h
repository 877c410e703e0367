#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvane::platform {

class NativePreferences;

// Where the user allows or stops the recording of system audio: nothing on Linux asks for it, so
// this small window stands in for the system's permission page. Its texts follow the native
// interface language ("en", "zh-Hans", else the system locale), since the native side cannot
// reach the application's message table.
class SystemAudioOptInDialog final : public QDialog {
  Q_OBJECT

 public:
  SystemAudioOptInDialog(NativePreferences& preferences, const QString& language,
                         QWidget* parent = nullptr);

  QPushButton* allowButton() const { return allow_; }
  QPushButton* refuseButton() const { return refuse_; }

  // Whether `language` ("en", "zh-Hans", "system" or anything else) reads as Chinese.
  static bool usesChinese(const QString& language);

 private:
  void store(bool given);
  void showState();

  NativePreferences& preferences_;
  bool chinese_ = false;
  QLabel* state_ = nullptr;
  QPushButton* allow_ = nullptr;
  QPushButton* refuse_ = nullptr;
};

}  // namespace orvane::platform
