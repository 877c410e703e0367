#pragma once

#include <QString>
#include <QStringView>
#include <array>

#include "core/src/util/wire_enum.h"

// GNU dialects predefine `linux` as a macro, which would break HostPlatform::linux. The build
// uses standard C++20 (CMAKE_CXX_EXTENSIONS OFF), where it is not defined; moc is handed the
// compiler's GNU-mode predefinitions, so it drops the macro itself.
#if defined(linux)
#if defined(Q_MOC_RUN)
#undef linux
#else
#error "compile with standard C++20 without GNU extensions: `linux` is a macro in GNU mode"
#endif
#endif

namespace orvane {

// The enumerations that travel through the ports. Each wire name is the value's name and is
// matched exactly when read. Only PermissionKind, PermissionStatus and
// NotificationPermissionStatus are ever compared by position; keep their order.

// Dictation and quick capture record `singleSpeaker`; a meeting records `multiSpeaker`.
enum class RecordingMode { singleSpeaker, multiSpeaker };

enum class PermissionStatus { authorized, denied, unknown };

// Host operating system. `other` is any platform this build does not know; it takes the
// rules of "every other platform" and is never treated as macOS.
enum class HostPlatform { windows, macos, ios, android, linux, other };

// `inputInjection` is the right to send synthetic keys, `globalKeyObservation` the right to
// observe keys system-wide. The order indexes a PermissionSnapshot.
enum class PermissionKind { microphone, inputInjection, globalKeyObservation, systemAudioCapture };

enum class NotificationPermissionStatus { authorized, notDetermined, denied, unsupported, unknown };

// Why the microphone cannot be recorded from, as far as the host tells: the sound server does
// not answer, it has no input, or it refused the program. `none` while it can, or when the host
// does not tell.
enum class MicrophoneIssue { none, soundServerUnavailable, noInputDevice, refused };

// 16 kHz mono 16-bit PCM in a WAV file, or 16 kHz mono FLAC.
enum class AudioFileFormat { wavPcm16Mono16k, flacMono16k };

enum class AudioCaptureFailure {
  permissionDenied,
  noInputDevice,
  // The sound server could not be reached.
  soundServerUnavailable,
  noUsableInputFormat,
  engineStartFailed,
  alreadyActive,
  unknown,
};

// sourceChanged: the capture goes on from another microphone (AudioDeviceEvent::source).
enum class AudioDeviceEventKind {
  interruptionBegan,
  interruptionEnded,
  streamInvalidated,
  sourceChanged
};

enum class NativeTranscodeFailure { notSupported, invalidArgument, ioFailed, unavailable };

enum class SystemAudioFailure { unsupported, captureFailed, ioFailed, unknown };

enum class SpeechRecognitionFailure {
  modelMissing,
  recognizerCreationFailed,
  audioConversionFailed,
  cancelled,
  unknown,
};

enum class TextDeliveryOutcome { delivered, unconfirmed, failed, permissionMissing };

enum class HotkeyRegistrationStatus {
  registered,
  conflict,
  permissionDenied,
  unsupportedShape,
  unknownFailure,
};

// Raw events of a chord capture driven by the application.
enum class HotkeyCaptureEventKind { keyDown, keyUp, modifierChange, cancelled };

// What the floating overlay shows.
enum class OverlayMode { hidden, listening, paused, processing, draft, inserted, failed, answer };

// What a quick capture produced, for the overlay.
enum class CaptureCompletionKind { record, task, reminder, reminderNeedsAttention };

// The state of an agent answer as the overlay shows it; an answer runs while `pending` or
// `streaming`.
enum class AnswerStatus { pending, streaming, completed, failed, cancelled };

// The host platform named by `text`. Any other text (none included) is logged as a warning on
// "orvane.orchestration" and gives `other`.
HostPlatform hostPlatformFromWire(QStringView text);

template <>
struct WireNames<RecordingMode> {
  static constexpr std::string_view type = "RecordingMode";
  static constexpr auto table = std::to_array<WireName<RecordingMode>>({
      {RecordingMode::singleSpeaker, "singleSpeaker"},
      {RecordingMode::multiSpeaker, "multiSpeaker"},
  });
};

template <>
struct WireNames<PermissionStatus> {
  static constexpr std::string_view type = "PermissionStatus";
  static constexpr auto table = std::to_array<WireName<PermissionStatus>>({
      {PermissionStatus::authorized, "authorized"},
      {PermissionStatus::denied, "denied"},
      {PermissionStatus::unknown, "unknown"},
  });
};

template <>
struct WireNames<HostPlatform> {
  static constexpr std::string_view type = "HostPlatform";
  static constexpr auto table = std::to_array<WireName<HostPlatform>>({
      {HostPlatform::windows, "windows"},
      {HostPlatform::macos, "macos"},
      {HostPlatform::ios, "ios"},
      {HostPlatform::android, "android"},
      {HostPlatform::linux, "linux"},
      {HostPlatform::other, "other"},
  });
};

template <>
struct WireNames<PermissionKind> {
  static constexpr std::string_view type = "PermissionKind";
  static constexpr auto table = std::to_array<WireName<PermissionKind>>({
      {PermissionKind::microphone, "microphone"},
      {PermissionKind::inputInjection, "inputInjection"},
      {PermissionKind::globalKeyObservation, "globalKeyObservation"},
      {PermissionKind::systemAudioCapture, "systemAudioCapture"},
  });
};

template <>
struct WireNames<NotificationPermissionStatus> {
  static constexpr std::string_view type = "NotificationPermissionStatus";
  static constexpr auto table = std::to_array<WireName<NotificationPermissionStatus>>({
      {NotificationPermissionStatus::authorized, "authorized"},
      {NotificationPermissionStatus::notDetermined, "notDetermined"},
      {NotificationPermissionStatus::denied, "denied"},
      {NotificationPermissionStatus::unsupported, "unsupported"},
      {NotificationPermissionStatus::unknown, "unknown"},
  });
};

template <>
struct WireNames<MicrophoneIssue> {
  static constexpr std::string_view type = "MicrophoneIssue";
  static constexpr auto table = std::to_array<WireName<MicrophoneIssue>>({
      {MicrophoneIssue::none, "none"},
      {MicrophoneIssue::soundServerUnavailable, "soundServerUnavailable"},
      {MicrophoneIssue::noInputDevice, "noInputDevice"},
      {MicrophoneIssue::refused, "refused"},
  });
};

template <>
struct WireNames<AudioFileFormat> {
  static constexpr std::string_view type = "AudioFileFormat";
  static constexpr auto table = std::to_array<WireName<AudioFileFormat>>({
      {AudioFileFormat::wavPcm16Mono16k, "wavPcm16Mono16k"},
      {AudioFileFormat::flacMono16k, "flacMono16k"},
  });
};

template <>
struct WireNames<AudioCaptureFailure> {
  static constexpr std::string_view type = "AudioCaptureFailure";
  static constexpr auto table = std::to_array<WireName<AudioCaptureFailure>>({
      {AudioCaptureFailure::permissionDenied, "permissionDenied"},
      {AudioCaptureFailure::noInputDevice, "noInputDevice"},
      {AudioCaptureFailure::soundServerUnavailable, "soundServerUnavailable"},
      {AudioCaptureFailure::noUsableInputFormat, "noUsableInputFormat"},
      {AudioCaptureFailure::engineStartFailed, "engineStartFailed"},
      {AudioCaptureFailure::alreadyActive, "alreadyActive"},
      {AudioCaptureFailure::unknown, "unknown"},
  });
};

template <>
struct WireNames<AudioDeviceEventKind> {
  static constexpr std::string_view type = "AudioDeviceEventKind";
  static constexpr auto table = std::to_array<WireName<AudioDeviceEventKind>>({
      {AudioDeviceEventKind::interruptionBegan, "interruptionBegan"},
      {AudioDeviceEventKind::interruptionEnded, "interruptionEnded"},
      {AudioDeviceEventKind::streamInvalidated, "streamInvalidated"},
      {AudioDeviceEventKind::sourceChanged, "sourceChanged"},
  });
};

template <>
struct WireNames<NativeTranscodeFailure> {
  static constexpr std::string_view type = "NativeTranscodeFailure";
  static constexpr auto table = std::to_array<WireName<NativeTranscodeFailure>>({
      {NativeTranscodeFailure::notSupported, "notSupported"},
      {NativeTranscodeFailure::invalidArgument, "invalidArgument"},
      {NativeTranscodeFailure::ioFailed, "ioFailed"},
      {NativeTranscodeFailure::unavailable, "unavailable"},
  });
};

template <>
struct WireNames<SystemAudioFailure> {
  static constexpr std::string_view type = "SystemAudioFailure";
  static constexpr auto table = std::to_array<WireName<SystemAudioFailure>>({
      {SystemAudioFailure::unsupported, "unsupported"},
      {SystemAudioFailure::captureFailed, "captureFailed"},
      {SystemAudioFailure::ioFailed, "ioFailed"},
      {SystemAudioFailure::unknown, "unknown"},
  });
};

template <>
struct WireNames<SpeechRecognitionFailure> {
  static constexpr std::string_view type = "SpeechRecognitionFailure";
  static constexpr auto table = std::to_array<WireName<SpeechRecognitionFailure>>({
      {SpeechRecognitionFailure::modelMissing, "modelMissing"},
      {SpeechRecognitionFailure::recognizerCreationFailed, "recognizerCreationFailed"},
      {SpeechRecognitionFailure::audioConversionFailed, "audioConversionFailed"},
      {SpeechRecognitionFailure::cancelled, "cancelled"},
      {SpeechRecognitionFailure::unknown, "unknown"},
  });
};

template <>
struct WireNames<TextDeliveryOutcome> {
  static constexpr std::string_view type = "TextDeliveryOutcome";
  static constexpr auto table = std::to_array<WireName<TextDeliveryOutcome>>({
      {TextDeliveryOutcome::delivered, "delivered"},
      {TextDeliveryOutcome::unconfirmed, "unconfirmed"},
      {TextDeliveryOutcome::failed, "failed"},
      {TextDeliveryOutcome::permissionMissing, "permissionMissing"},
  });
};

template <>
struct WireNames<HotkeyRegistrationStatus> {
  static constexpr std::string_view type = "HotkeyRegistrationStatus";
  static constexpr auto table = std::to_array<WireName<HotkeyRegistrationStatus>>({
      {HotkeyRegistrationStatus::registered, "registered"},
      {HotkeyRegistrationStatus::conflict, "conflict"},
      {HotkeyRegistrationStatus::permissionDenied, "permissionDenied"},
      {HotkeyRegistrationStatus::unsupportedShape, "unsupportedShape"},
      {HotkeyRegistrationStatus::unknownFailure, "unknownFailure"},
  });
};

template <>
struct WireNames<HotkeyCaptureEventKind> {
  static constexpr std::string_view type = "HotkeyCaptureEventKind";
  static constexpr auto table = std::to_array<WireName<HotkeyCaptureEventKind>>({
      {HotkeyCaptureEventKind::keyDown, "keyDown"},
      {HotkeyCaptureEventKind::keyUp, "keyUp"},
      {HotkeyCaptureEventKind::modifierChange, "modifierChange"},
      {HotkeyCaptureEventKind::cancelled, "cancelled"},
  });
};

template <>
struct WireNames<OverlayMode> {
  static constexpr std::string_view type = "OverlayMode";
  static constexpr auto table = std::to_array<WireName<OverlayMode>>({
      {OverlayMode::hidden, "hidden"},
      {OverlayMode::listening, "listening"},
      {OverlayMode::paused, "paused"},
      {OverlayMode::processing, "processing"},
      {OverlayMode::draft, "draft"},
      {OverlayMode::inserted, "inserted"},
      {OverlayMode::failed, "failed"},
      {OverlayMode::answer, "answer"},
  });
};

template <>
struct WireNames<CaptureCompletionKind> {
  static constexpr std::string_view type = "CaptureCompletionKind";
  static constexpr auto table = std::to_array<WireName<CaptureCompletionKind>>({
      {CaptureCompletionKind::record, "record"},
      {CaptureCompletionKind::task, "task"},
      {CaptureCompletionKind::reminder, "reminder"},
      {CaptureCompletionKind::reminderNeedsAttention, "reminderNeedsAttention"},
  });
};

template <>
struct WireNames<AnswerStatus> {
  static constexpr std::string_view type = "AnswerStatus";
  static constexpr auto table = std::to_array<WireName<AnswerStatus>>({
      {AnswerStatus::pending, "pending"},
      {AnswerStatus::streaming, "streaming"},
      {AnswerStatus::completed, "completed"},
      {AnswerStatus::failed, "failed"},
      {AnswerStatus::cancelled, "cancelled"},
  });
};

}  // namespace orvane
