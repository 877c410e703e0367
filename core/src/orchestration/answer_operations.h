#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/orchestration/coordinator_context.h"
#include "core/src/orchestration/recording_host_services.h"
#include "core/src/ports/overlay_event.h"

namespace orvane {

struct AgentAnswer;
class RecordOperations;
class SettingsOperations;

// What the overlay's answer card and the answers screen ask of the coordinator: actions on an
// answer, opening it, and the notice of a completed answer. (Keeping the card in step with the
// presented answer is RecordingControl::syncAnswerOverlay.)
class AnswerOperations {
 public:
  AnswerOperations(CoordinatorContext& context, RecordingHostServices& host,
                   RecordOperations& records, SettingsOperations& preferences)
      : c_(context), host_(host), records_(records), preferences_(preferences) {}

  // Runs the named action on the answer; an unknown answer or action does nothing and a
  // failure becomes the "agentFailed" toast.
  QCoro::Task<void> handleAnswerAction(OverlayAnswerAction action);
  // Selects the answer and brings the history section forward.
  void openAnswer(const QString& id);
  // A completed answer: unless the card already shows it, a toast offers to open it.
  void answerReady(const AgentAnswer& answer);

 private:
  QCoro::Task<void> runAction(OverlayAnswerAction action, AgentAnswer answer);

  CoordinatorContext& c_;
  RecordingHostServices& host_;
  RecordOperations& records_;
  SettingsOperations& preferences_;
};

}  // namespace orvane
