#pragma once

#include <QLatin1String>
#include <QString>
#include <array>
#include <functional>

namespace orvane::platform {

// The permission kinds, matched exactly; the snapshot lists them in this order.
inline constexpr std::array<QLatin1String, 4> kPermissionKinds{
    QLatin1String("microphone"), QLatin1String("inputInjection"),
    QLatin1String("globalKeyObservation"), QLatin1String("systemAudioCapture")};

// Why the microphone cannot be recorded from, when its status is not "authorized": the sound
// server does not answer, it has no input, or it refused the program.
inline constexpr QLatin1String kSoundServerUnavailable("soundServerUnavailable");
inline constexpr QLatin1String kNoInputDevice("noInputDevice");
inline constexpr QLatin1String kRefused("refused");

// The state of the system permissions the application needs. Kinds are one of
// kPermissionKinds; statuses are "authorized", "denied" or "unknown".
class PermissionService {
 public:
  virtual ~PermissionService() = default;

  virtual QString status(const QString& kind) = 0;
  // Why `kind` is not authorized, when the machine tells (for the microphone, one of the words
  // above); empty otherwise.
  virtual QString reason(const QString& kind) {
    (void)kind;
    return {};
  }
  // Asks for the permission where that can be asked and calls `done` once with the status.
  virtual void request(const QString& kind, std::function<void(QString status)> done) = 0;
  // Opens the place where the user grants the permission; throws on failure.
  virtual void openSettings(const QString& kind) = 0;
  // Whether the native shortcut table wants key observation; false until one is given.
  virtual void setInputMonitoringRequiredProvider(std::function<bool()> provider) = 0;
  // `changed` runs (on any thread) whenever a status may read differently from now on, so that
  // the application reads them again instead of asking every so often. A service that cannot
  // tell never calls it.
  virtual void setOnChange(std::function<void()> changed) { (void)changed; }
};

}  // namespace orvane::platform
