/*
 * Answers permission queries by probing the sound server, the X display and the stored opt-in at
 * the moment of the call, keeping no status in between. status() gives the word, reason() takes
 * its own reading to explain the microphone's, and request() passes status() to a callback.
 * openSettings() shows the opt-in dialog, starts a settings program or throws. The callback from
 * setOnChange() serves both the sound server's watch and the end of the dialog.
 */
#include "platform/src/services/permissions/linux_permission_service.h"

#include "platform/src/channel/orvane_channel_error.h"
#include "platform/src/services/permissions/system_audio_opt_in.h"
#include "platform/src/services/permissions/system_audio_opt_in_dialog.h"

namespace orvane::platform {

namespace {

QString word(bool authorized) {
  return authorized ? QStringLiteral("authorized") : QStringLiteral("denied");
}

}  // namespace

LinuxPermissionService::LinuxPermissionService(
    PermissionProbes probes, NativePreferences& preferences, ProgramLauncher launcher,
    std::function<QString()> currentDesktop, std::function<NativeDialogLanguage()> nativeUiLanguage)
    : probes_(std::move(probes)),
      preferences_(preferences),
      launcher_(std::move(launcher)),
      currentDesktop_(std::move(currentDesktop)),
      nativeUiLanguage_(std::move(nativeUiLanguage)) {
  if (!currentDesktop_)
    currentDesktop_ = [] { return qEnvironmentVariable("XDG_CURRENT_DESKTOP"); };
  // Evaluated whenever a dialog is built, so a language changed in the preferences applies to the
  // next dialog without a restart.
  if (!nativeUiLanguage_)
    nativeUiLanguage_ = [this] { return nativeDialogLanguage(preferences_); };
}

LinuxPermissionService::~LinuxPermissionService() {
  changed_ = nullptr;  // the dialog's end tells nobody now
  // Deleting an open dialog emits destroyed at once, and the handler connected in openSettings()
  // calls changed_ when it is set, so the clearing has to come first. With no dialog open this
  // deletes null, which does nothing.
  delete dialog_.data();
}

QString LinuxPermissionService::status(const QString& kind) {
  if (kind == u"microphone") {
    const PulseDeviceReading reading = probes_.pulse();
    // Refusal is tested before serverAnswered, so it gives "denied" whatever the other flag says.
    // reason() tests in the same order, which keeps word and reason in step for equal readings.
    if (reading.refused)
      return QStringLiteral("denied");
    // A sound server that does not answer (none, or a stalled one) says nothing about the input.
    if (!reading.serverAnswered)
      return QStringLiteral("unknown");
    return word(reading.defaultSource);
  }
  if (kind == u"inputInjection")
    return word(probes_.inputInjection());
  if (kind == u"globalKeyObservation")
    return word(probes_.keyObservation());
  if (kind == u"systemAudioCapture") {
    switch (readSystemAudioOptIn(preferences_)) {
      case SystemAudioOptIn::undecided:
        return QStringLiteral("unknown");
      case SystemAudioOptIn::refused:
        return QStringLiteral("denied");
      case SystemAudioOptIn::given:
        // The sound server is probed only once the opt-in is given; a default sink without a
        // monitor then still gives "denied".
        return word(probes_.pulse().defaultSinkMonitor);
    }
  }
  return QStringLiteral("unknown");
}

QString LinuxPermissionService::reason(const QString& kind) {
  if (kind != u"microphone")
    return {};
  const PulseDeviceReading reading = probes_.pulse();
  if (reading.refused)
    return kRefused;
  if (!reading.serverAnswered)
    return kSoundServerUnavailable;
  if (!reading.defaultSource)
    return kNoInputDevice;
  return {};
}

void LinuxPermissionService::request(const QString& kind, std::function<void(QString)> done) {
  done(status(kind));
}

void LinuxPermissionService::openSettings(const QString& kind) {
  if (kind == u"systemAudioCapture") {
    // The QPointer becomes null when the dialog is destroyed: a second call while it is open
    // raises the same dialog, and a call after it closed builds a new one.
    if (dialog_ == nullptr) {
      dialog_ = new SystemAudioOptInDialog(preferences_, nativeUiLanguage_());
      // Closing has to delete the dialog, because its destroyed signal is what reports a possible
      // change; a dialog that was merely hidden would report nothing.
      dialog_->setAttribute(Qt::WA_DeleteOnClose);
      // Whatever the person answered, the system-audio status may read differently now.
      QObject::connect(dialog_, &QObject::destroyed, [this] {
        if (changed_)
          changed_();
      });
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
    return;
  }
  if (kind == u"inputInjection" || kind == u"globalKeyObservation")
    throw OrvaneChannelError(
        QString(channel_code::notSupported),
        kind + QStringLiteral(" is an extension of the X server (") +
            (kind == u"inputInjection" ? QStringLiteral("XTEST") : QStringLiteral("XInput 2")) +
            QStringLiteral("), not a setting: no settings program switches it on; an X11 session "
                           "provides it"));
  if (!openSettingsProgram(kind, currentDesktop_(), launcher_))
    throw OrvaneChannelError(QString(channel_code::ioFailed),
                             kind + QStringLiteral(": no sound settings program is installed"));
}

void LinuxPermissionService::setInputMonitoringRequiredProvider(std::function<bool()> provider) {
  inputMonitoringRequired_ = std::move(provider);
}

void LinuxPermissionService::setOnChange(std::function<void()> changed) {
  changed_ = std::move(changed);
  // Without a watchPulse probe, only the end of the dialog reports changes.
  if (probes_.watchPulse)
    probes_.watchPulse(changed_);
}

SystemAudioOptInDialog* LinuxPermissionService::optInDialog() const {
  return dialog_.data();
}

}  // namespace orvane::platform
