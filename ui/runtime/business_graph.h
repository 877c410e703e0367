#pragma once

#include <QProcessEnvironment>
#include <chrono>
#include <functional>
#include <memory>

#include "core/src/orchestration/orvane_coordinator.h"
#include "core/src/ports/system_info.h"
#include "core/src/util/localized_message.h"

namespace orvane {

class AgentAnswerController;
class ApiClient;
class AudioCapture;
class CaptureEntryController;
class CaptureSession;
class Clock;
class DefaultSceneDetector;
class ForegroundContext;
class HotkeyPort;
class NativeAudioTranscoder;
class NativeShortcutTablePort;
class OverlayPort;
class Permissions;
class ReminderPort;
class RuntimeCollaborators;
class Scheduler;
class SessionManager;
class SettingsStore;
class SpeechRecognizer;
class SystemAudioRecorder;
class SystemInfo;
class TextDelivery;
class TextOptimizationClient;
class VoiceInputLatencyDiagnostics;
class AppPaths;

// What the business graph is built from: the ports and services the runtime opened. All of
// them must outlive the graph; the optional ones may be null.
struct BusinessGraphInputs {
  ApiClient& apiClient;
  AudioCapture& capture;
  Clock& clock;
  Scheduler& scheduler;
  TextDelivery& textDelivery;
  QProcessEnvironment environment;
  ForegroundContext& foreground;
  HotkeyPort& hotkeys;
  // Resolves a message key in the interface language stored at each call.
  LocalizedLookup lookup;
  bool shortcutsOffForThisLaunch = false;
  std::function<QCoro::Task<void>(QString)> openUrl;
  OverlayPort& overlay;
  AppPaths& paths;
  Permissions& permissions;
  SessionManager& sessionManager;
  SettingsStore& settings;
  const SystemInfo& systemInfo;
  // Receives the on-device recogniser's timings; the dictation session reads them.
  VoiceInputLatencyDiagnostics& latency;
  SpeechRecognizer* recognizer = nullptr;
  ReminderPort* reminders = nullptr;
  SystemAudioRecorder* systemAudio = nullptr;
  NativeAudioTranscoder* transcoder = nullptr;
  NativeShortcutTablePort* nativeShortcutTable = nullptr;
  // Where diagnostics bundles are written; empty: the system's temporary folder.
  QString temporaryDir;
};

// The stores, service clients and transcription services of the application and the
// coordinator over them. Building it does no input or output: the stores read their files
// when the coordinator starts. It owns everything it built; the coordinator owns its
// controllers and sessions. Destroy it only after the coordinator was shut down and disposed.
class BusinessGraph {
 public:
  // The values chosen for the service clients.
  static constexpr std::chrono::milliseconds kPolishTimeout{12'000};
  static constexpr std::chrono::milliseconds kMinutesTimeout{180'000};
  static constexpr std::chrono::milliseconds kMeetingPollInterval{2'000};
  static constexpr std::chrono::milliseconds kMeetingJobLimit{2'400'000};

  explicit BusinessGraph(BusinessGraphInputs inputs);
  ~BusinessGraph();
  BusinessGraph(const BusinessGraph&) = delete;
  BusinessGraph& operator=(const BusinessGraph&) = delete;

  OrvaneCoordinator& coordinator() { return *coordinator_; }
  // Ends the stores' writing for quit: the history starts no rewrite of its file any more (a
  // later change stays in its journal, written into the file at the next start), and the task
  // completes when the writes queued so far on the stores' files (history, vocabulary,
  // diagnostics) have ended.
  QCoro::Task<void> endWrites();
  AudioCapture& capture() { return capture_; }

  // The coordinator holds these through narrow interfaces; the screens need their own
  // operations. Owned by the coordinator.
  CaptureEntryController& entries() const;
  AgentAnswerController& answers() const;
  DefaultSceneDetector& scenes() const;
  CaptureSession& quickCapture() const;
  // The two polishing clients: the first polishes a dictation's final text and carries the
  // polish level; the second is the dictation's live-polish client.
  TextOptimizationClient& finalOptimizer() const;
  TextOptimizationClient& streamingOptimizer() const;

 private:
  AudioCapture& capture_;
  std::unique_ptr<RuntimeCollaborators> collaborators_;
  std::unique_ptr<OrvaneCoordinator> coordinator_;
};

}  // namespace orvane
