/*
 * Builds the collaborators first and the coordinator over them, then binds the collaborators back
 * to the coordinator, because each side needs the other. Teardown runs the other way: unbind, then
 * destroy the coordinator while the collaborators it refers to still exist. The accessors and
 * endWrites() forward to the collaborators.
 */
#include "ui/runtime/business_graph.h"

#include "ui/runtime/runtime_collaborators.h"
#include "ui/runtime/session_manager_gateway.h"

namespace orvane {

BusinessGraph::BusinessGraph(BusinessGraphInputs inputs) : capture_(inputs.capture) {
  // Filled before `inputs` is moved into the collaborators: openUrl and temporaryDir are copied
  // here, so both sides have them. The pointers lead to the caller's objects, not into `inputs`,
  // and stay valid after the move.
  CoordinatorPorts ports{
      inputs.clock, inputs.scheduler, inputs.settings, inputs.overlay, inputs.systemInfo.platform(),
      inputs.lookup};
  ports.textDelivery = &inputs.textDelivery;
  ports.paths = &inputs.paths;
  ports.systemAudio = inputs.systemAudio;
  ports.openUrl = inputs.openUrl;
  ports.systemInfo = &inputs.systemInfo;
  ports.temporaryDir = inputs.temporaryDir;
  auto session = std::make_unique<SessionManagerGateway>(inputs.sessionManager);

  collaborators_ = std::make_unique<RuntimeCollaborators>(std::move(inputs));
  coordinator_ =
      std::make_unique<OrvaneCoordinator>(std::move(ports), *collaborators_, std::move(session));
  // The meeting service was built before the sink that keeps its fallbacks.
  collaborators_->bind(*coordinator_);
}

BusinessGraph::~BusinessGraph() {
  collaborators_->unbind();
  coordinator_.reset();
}

QCoro::Task<void> BusinessGraph::endWrites() {
  return collaborators_->endWrites();
}

CaptureEntryController& BusinessGraph::entries() const {
  return *collaborators_->entries();
}

AgentAnswerController& BusinessGraph::answers() const {
  return *collaborators_->answers();
}

DefaultSceneDetector& BusinessGraph::scenes() const {
  return *collaborators_->scenes();
}

CaptureSession& BusinessGraph::quickCapture() const {
  return *collaborators_->quickCapture();
}

TextOptimizationClient& BusinessGraph::finalOptimizer() const {
  return collaborators_->finalOptimizer();
}

TextOptimizationClient& BusinessGraph::streamingOptimizer() const {
  return collaborators_->streamingOptimizer();
}

}  // namespace orvane
