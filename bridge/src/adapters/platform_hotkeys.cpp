/*
 * Registers hot keys with the native side and relays what comes back. apply() plans the bindings,
 * sends those to register and merges the answers into results, while relay() turns native events
 * into signals, passing triggers through a filter. Key capture has its own subscription, whose
 * connection handle doubles as the "capturing" flag: startCapture() sets it, and endCapture()
 * clears it on cancel, failure, stop or dispose.
 */
#include "bridge/src/adapters/platform_hotkeys.h"

#include <QPointer>

#include "bridge/src/channel/shortcut_wire_readers.h"
#include "bridge/src/channel/wire_readers.h"
#include "core/src/ports/hotkey_apply_rules.h"
#include "core/src/shortcuts/default_key_label.h"
#include "core/src/util/detach.h"

namespace orvane {

namespace {

using engine::EncodableList;
using engine::EncodableMap;

HotkeyRegistrationStatus statusFromWire(const QString& word) {
  // Only the four words the native side answers with; anything else is a failure we do not
  // know.
  const auto status = fromWireName<HotkeyRegistrationStatus>(word);
  if (!status || *status == HotkeyRegistrationStatus::unknownFailure)
    return HotkeyRegistrationStatus::unknownFailure;
  return *status;
}

EncodableMap bindingWire(const HotkeyBinding& binding) {
  EncodableList modifiers;
  for (const QString& name : binding.chord.modifiers.wireNames())
    modifiers.emplace_back(name);
  return EncodableMap{{QStringLiteral("intent"), toWireName(binding.intent)},
                      {QStringLiteral("key"), binding.chord.key},
                      {QStringLiteral("modifiers"), std::move(modifiers)}};
}

}  // namespace

PlatformHotkeys::PlatformHotkeys(OrvanePlatform& platform) : platform_(platform) {
  subscription_ = connect(&platform_.events(), &PlatformEventStream::eventReceived, this,
                          [this](const PlatformEvent& event) { relay(event); });
}

PlatformHotkeys::~PlatformHotkeys() = default;

QCoro::Task<QList<HotkeyRegistrationResult>> PlatformHotkeys::apply(QList<HotkeyBinding> bindings) {
  // Reset before the request goes out, so triggers that arrive while the answer is awaited are not
  // judged by what the filter remembers of the former bindings.
  filter_.reset();
  // Only plan.toRegister is sent, but the whole plan is kept across the await, because results()
  // needs it to match the answers to the request.
  const HotkeyApplyPlan plan =
      HotkeyApplyRules::plan(bindings, !platform_.nativeShortcutOwnershipDeclared(), log_);
  EncodableList requests;
  for (const HotkeyBinding& binding : plan.toRegister)
    requests.emplace_back(bindingWire(binding));
  auto call = platform_.invokeMap(QStringLiteral("hotkeyApply"),
                                  EncodableMap{{QStringLiteral("bindings"), std::move(requests)}});
  const EncodableMap answer = co_await std::move(call);
  QList<HotkeyRegistrationResult> answered;
  for (const EncodableMap& entry : wire::readMapList(answer, QStringLiteral("results"))) {
    const auto intent =
        fromWireName<ShortcutIntent>(wire::readString(entry, QStringLiteral("intent")));
    // An unknown intent cannot be tied to a binding, so its entry is skipped, whereas an unknown
    // status word keeps the entry as unknownFailure.
    if (!intent)
      continue;
    answered << HotkeyRegistrationResult{
        *intent, statusFromWire(wire::readString(entry, QStringLiteral("status"))),
        wire::readNullableString(entry, QStringLiteral("detail")),
        wire::readNullableInt(entry, QStringLiteral("platformCode"))};
  }
  co_return HotkeyApplyRules::results(plan, answered);
}

QCoro::Task<void> PlatformHotkeys::clear() {
  filter_.reset();
  auto call = platform_.invokeVoid(QStringLiteral("hotkeyClear"));
  co_await std::move(call);
}

QCoro::Task<HotkeyHealth> PlatformHotkeys::health() {
  auto call = platform_.invokeMap(QStringLiteral("hotkeyHealth"));
  const EncodableMap answer = co_await std::move(call);
  co_return wire::hotkeyHealthFromMap(answer);
}

// A second call during a capture does nothing, so there is one capture subscription at a time.
void PlatformHotkeys::startCapture() {
  if (isCapturing() || disposed_)
    return;
  // Subscribed before the request is sent, so that no key event arriving early is missed.
  captureSubscription_ =
      platform_.onEvent<HotkeyCaptureMessage>(this, [this](const HotkeyCaptureMessage& message) {
        // The event goes out before the capture ends, so on a cancel listeners get captureEvent
        // first and captureEnded second. Other kinds leave the capture open.
        emit captureEvent(message.event);
        if (message.event.kind == HotkeyCaptureEventKind::cancelled)
          endCapture();
      });
  // This method cannot await, so the request runs detached and reports its own failure.
  detach(sendStartCapture(), log_, QStringLiteral("hotkeyStartCapture"));
}

QCoro::Task<void> PlatformHotkeys::sendStartCapture() {
  // The detached request can finish after this object is destroyed; the guard is tested before any
  // member is touched on the failure path, and the success path touches none.
  QPointer<PlatformHotkeys> self(this);
  try {
    auto call = platform_.invokeVoid(QStringLiteral("hotkeyStartCapture"));
    co_await std::move(call);
  } catch (const std::exception& error) {
    if (!self)
      co_return;
    const QString text = QString::fromUtf8(error.what());
    log_.warning(QStringLiteral("hotkeyStartCapture failed: ") + text);
    // If the capture ended while the request was pending, the failure is logged but not signalled.
    if (isCapturing()) {
      emit captureFailed(text);
      endCapture();
    }
  }
}

// The early return makes this safe to repeat: captureEnded is emitted once per capture, however
// many paths lead here.
void PlatformHotkeys::endCapture() {
  if (!isCapturing())
    return;
  disconnect(captureSubscription_);
  // Cleared before the signal, so a listener on captureEnded sees isCapturing() as false and can
  // start a new capture at once.
  captureSubscription_ = {};
  emit captureEnded();
}

// Ends the capture locally first, so it is over even if the native call fails. The native stop is
// sent even when no capture was running.
QCoro::Task<void> PlatformHotkeys::stopCapture() {
  endCapture();
  auto call = platform_.invokeVoid(QStringLiteral("hotkeyStopCapture"));
  co_await std::move(call);
}

QCoro::Task<QString> PlatformHotkeys::labelForKey(QString key) {
  QString label;
  try {
    auto call = platform_.invokeMap(QStringLiteral("hotkeyLabelForKey"),
                                    EncodableMap{{QStringLiteral("key"), key}});
    // Trimming makes a label of blanks, such as "  ", count as empty and take the fallback below.
    label = wire::readString(co_await std::move(call), QStringLiteral("label")).trimmed();
  } catch (const std::exception& error) {
    log_.warning(QStringLiteral("hotkeyLabelForKey failed for \"%1\": %2")
                     .arg(key, QString::fromUtf8(error.what())));
    co_return defaultKeyLabel(key);
  }
  if (label.isEmpty()) {
    log_.info(QStringLiteral("empty label for key \"%1\"; using the built-in table").arg(key));
    co_return defaultKeyLabel(key);
  }
  co_return label;
}

void PlatformHotkeys::relay(const PlatformEvent& event) {
  if (const auto* triggered = std::get_if<HotkeyTriggeredEvent>(&event)) {
    // The local pointer hides the signal of the same name, hence this->. Health and label changes
    // below bypass the filter.
    if (filter_.accept(triggered->trigger))
      emit this->triggered(triggered->trigger);
  } else if (const auto* health = std::get_if<HotkeyHealthEvent>(&event)) {
    emit healthChanged(health->health);
  } else if (std::holds_alternative<KeyLabelsChangedEvent>(event)) {
    emit keyLabelsChanged();
  }
}

QCoro::Task<void> PlatformHotkeys::dispose() {
  // Set before endCapture(), whose signal could lead a listener to call startCapture() again; the
  // flag refuses that.
  disposed_ = true;
  endCapture();
  disconnect(subscription_);
  co_return;
}

}  // namespace orvane
