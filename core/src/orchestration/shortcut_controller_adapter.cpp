/*
 * Puts the real shortcut controller behind the coordinator's interface. Construction builds the
 * controller, fills the shared handles and then subscribes to its changes; from there each change
 * signal first renews the handles and then goes on to the coordinator. Editing and loading calls
 * are awaited on the controller, and their effects come back through that signal. The registration
 * state stays hidden until applyRegistration() has completed once.
 */
#include "core/src/orchestration/shortcut_controller_adapter.h"

#include "core/src/util/detach.h"
#include "core/src/util/logger.h"

namespace orvane {

ShortcutControllerAdapter::ShortcutControllerAdapter(ShortcutControllerSetup setup, QObject* parent)
    : CoordinatorShortcutController(parent),
      controller_(std::make_unique<ShortcutController>(setup)) {
  // Fills the handles before any signal arrives, so a reader right after construction gets the
  // controller's values and not the defaults of an unset handle.
  refresh();
  connect(controller_.get(), &ShortcutController::changed, this, [this] {
    // Must precede the emit: a listener reads the handles at once and would otherwise see the old
    // values.
    refresh();
    emit changed();
  });
}

void ShortcutControllerAdapter::refresh() {
  // Shared handles compare by pointer, so a new handle for an equal table would count as a change.
  // Comparing the values first keeps the old handle.
  if (!bindings_.isSet() || !(bindings_.get() == controller_->bindings()))
    bindings_ = Shared<BindingTable>::of(controller_->bindings());
  if (!registration_.isSet() || !(registration_.get() == controller_->registration()))
    registration_ = Shared<HotkeyRegistrationSnapshot>::of(controller_->registration());
  const auto& failure = controller_->captureFailure();
  if (!failure)
    captureFailure_ = {};
  else if (!captureFailure_.isSet() || !(captureFailure_.get() == *failure))
    captureFailure_ = Shared<ShortcutValidationFailure>::of(*failure);
}

std::optional<HotkeyRuntimeState> ShortcutControllerAdapter::runtimeState() const {
  if (!registered_)
    return std::nullopt;
  return controller_->runtimeState();
}

QCoro::Task<bool> ShortcutControllerAdapter::beginCapture(ShortcutIntent intent) {
  co_return co_await controller_->beginCapture(intent);
}

QCoro::Task<void> ShortcutControllerAdapter::cancelCapture() {
  co_await controller_->cancelCapture();
}

QCoro::Task<std::optional<ShortcutValidationFailure>> ShortcutControllerAdapter::setChord(
    std::optional<StoredChord> chord, ShortcutIntent intent) {
  co_return co_await controller_->setChord(std::move(chord), intent);
}

QCoro::Task<std::optional<NativeShortcutError>> ShortcutControllerAdapter::setChordRef(
    ShortcutIntent intent, std::optional<QString> ref) {
  co_return co_await controller_->setChordRef(intent, std::move(ref));
}

QCoro::Task<void> ShortcutControllerAdapter::resetToDefaults() {
  co_await controller_->resetToDefaults();
}

QCoro::Task<QList<NativePresetOption>> ShortcutControllerAdapter::presetOptions(
    ShortcutIntent intent) {
  co_return co_await controller_->presetOptions(intent);
}

QString ShortcutControllerAdapter::shortcutLabel(ShortcutIntent intent) const {
  if (!controller_->isNativeOwned())
    return controller_->bindings()[intent].diagnosticLabel(controller_->platform());
  // A native binding is described by its own diagnostic text and trigger, in the form
  // "<diagnostic> (<trigger>)"; one without a reference is unbound.
  const NativeShortcutBinding binding = controller_->nativeState()[intent];
  if (!binding.ref)
    return QStringLiteral("off");
  return binding.diagnostic + QStringLiteral(" (") + toWireName(binding.trigger) + u')';
}

QCoro::Task<void> ShortcutControllerAdapter::load() {
  co_await controller_->load();
}

QCoro::Task<void> ShortcutControllerAdapter::applyRegistration() {
  co_await controller_->apply();
  // Reached only when apply() returns without throwing. The refresh then renews the registration
  // handle without emitting changed(), so the caller does the publishing.
  registered_ = true;
  refresh();
}

QCoro::Task<void> ShortcutControllerAdapter::clearRegistrations() {
  co_await controller_->clearRegistrations();
}

void ShortcutControllerAdapter::probeHealthIfDue() {
  // The controller is passed as an argument because a coroutine keeps its parameters in its frame,
  // whereas captures would die with the temporary lambda at the end of this statement.
  detach(
      [](ShortcutController& controller) -> QCoro::Task<void> {
        co_await controller.probeHealthIfDue();
      }(*controller_),
      Logger(QStringLiteral("orvane.orchestration")), QStringLiteral("shortcut probe failed"));
}

QCoro::Task<void> ShortcutControllerAdapter::dispose() {
  controller_->dispose();
  co_return;
}

}  // namespace orvane
