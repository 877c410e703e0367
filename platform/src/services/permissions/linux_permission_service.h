#pragma once

#include <QPointer>
#include <functional>

#include "platform/src/os/pulse_device_reading.h"
#include "platform/src/services/native_dialog_language.h"
#include "platform/src/services/permissions/permission_service.h"
#include "platform/src/services/permissions/permission_settings_programs.h"

namespace orvane::platform {

class NativePreferences;
class SystemAudioOptInDialog;

// The readings the permission probes take; the real ones share their connections between
// readings.
struct PermissionProbes {
  std::function<PulseDeviceReading()> pulse;
  // XTEST on the X display.
  std::function<bool()> inputInjection;
  // XInput 2.1 or later on the X display.
  std::function<bool()> keyObservation;
  // Gives the callback that runs (on the sound server's thread) when the pulse reading changed.
  std::function<void(std::function<void()>)> watchPulse;
};

// Nothing on Linux grants these permissions, so each status is a fresh probe and nothing
// prompts: the microphone when the sound server answers and has a default source (a server
// that refused the program is "denied", one that does not answer "unknown", and the reason
// tells which); input
// injection with XTEST; key observation with XInput 2.1; system audio only after the user's
// opt-in (refused: denied, undecided: unknown) and while the default sink has a monitor.
// Opening the settings of system audio shows the opt-in dialog; the microphone's starts the
// desktop's sound settings, or fails with "io_failed" when none is installed. Synthetic keys and
// key observation are extensions of the X server, not settings: opening theirs fails with
// "not_supported" and says so. The statuses change only with the sound server's devices (its
// change notices), the opt-in's answer and the X display (fixed while the program runs): the
// service tells of each change, so nobody needs to poll it.
class LinuxPermissionService final : public PermissionService {
 public:
  LinuxPermissionService(PermissionProbes probes, NativePreferences& preferences,
                         ProgramLauncher launcher = ProgramLauncher::system(),
                         std::function<QString()> currentDesktop = {},
                         std::function<NativeDialogLanguage()> nativeUiLanguage = {});
  ~LinuxPermissionService() override;

  QString status(const QString& kind) override;
  // The microphone's: the sound server does not answer, has no default source, or refused.
  QString reason(const QString& kind) override;
  // Answers a fresh probe at once.
  void request(const QString& kind, std::function<void(QString status)> done) override;
  void openSettings(const QString& kind) override;
  void setInputMonitoringRequiredProvider(std::function<bool()> provider) override;
  void setOnChange(std::function<void()> changed) override;

  // The opt-in dialog while it is open.
  SystemAudioOptInDialog* optInDialog() const;

 private:
  PermissionProbes probes_;
  NativePreferences& preferences_;
  ProgramLauncher launcher_;
  std::function<QString()> currentDesktop_;
  std::function<NativeDialogLanguage()> nativeUiLanguage_;
  std::function<bool()> inputMonitoringRequired_;
  std::function<void()> changed_;
  QPointer<SystemAudioOptInDialog> dialog_;
};

}  // namespace orvane::platform
