#pragma once

#include <QDialog>

#include "platform/src/services/native_dialog_language.h"

class QLabel;
class QPushButton;

namespace orvane::platform {

class NativePreferences;

// Where the user allows or stops the recording of system audio: nothing on Linux asks for it, so
// this small window stands in for the system's permission page. It carries its English and
// Simplified Chinese texts itself, since the native side cannot reach the application's message
// table.
class SystemAudioOptInDialog final : public QDialog {
  Q_OBJECT

 public:
  SystemAudioOptInDialog(NativePreferences& preferences, NativeDialogLanguage language,
                         QWidget* parent = nullptr);

  QPushButton* allowButton() const { return allow_; }
  QPushButton* refuseButton() const { return refuse_; }

 private:
  void store(bool given);
  void showState();

  NativePreferences& preferences_;
  NativeDialogLanguage language_;
  QLabel* state_ = nullptr;
  QPushButton* allow_ = nullptr;
  QPushButton* refuse_ = nullptr;
};

}  // namespace orvane::platform
