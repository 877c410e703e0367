#pragma once

#include "core/src/ports/port_enums.h"

namespace orvane {

// The statuses of the four system permissions. The default value, all unknown, is the
// fallback whenever a snapshot cannot be read.
struct PermissionSnapshot {
  PermissionStatus microphone = PermissionStatus::unknown;
  PermissionStatus inputInjection = PermissionStatus::unknown;
  PermissionStatus globalKeyObservation = PermissionStatus::unknown;
  PermissionStatus systemAudioCapture = PermissionStatus::unknown;
  // Why the microphone is not authorized, when the host tells.
  MicrophoneIssue microphoneIssue = MicrophoneIssue::none;

  bool operator==(const PermissionSnapshot&) const = default;

  PermissionStatus operator[](PermissionKind kind) const {
    switch (kind) {
      case PermissionKind::microphone:
        return microphone;
      case PermissionKind::inputInjection:
        return inputInjection;
      case PermissionKind::globalKeyObservation:
        return globalKeyObservation;
      case PermissionKind::systemAudioCapture:
        return systemAudioCapture;
    }
    return PermissionStatus::unknown;
  }
};

}  // namespace orvane
