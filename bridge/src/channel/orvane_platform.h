#pragma once

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

#include "bridge/src/channel/platform_adapter.h"
#include "bridge/src/channel/platform_capabilities.h"
#include "bridge/src/channel/platform_event.h"
#include "bridge/src/channel/platform_event_stream.h"
#include "engine/src/binary_messenger.h"
#include "engine/src/encodable_value.h"
#include "engine/src/event_channel.h"
#include "engine/src/method_channel.h"

namespace orvane {

// The application's only door to the native side: it invokes the platform methods and turns
// their failures into OrvanePlatformException, checks the contract version, caches the
// declared methods, publishes the decoded event stream and keeps one adapter per port. It runs
// on the main thread's event loop; the composition root owns one for the life of the process.
class OrvanePlatform : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kMethodChannelName = "com.dravik.orvane/platform";
  static constexpr const char* kEventChannelName = "com.dravik.orvane/platform/events";
  static constexpr std::array<std::int64_t, 2> kSupportedVersions{1, 2};
  static constexpr std::int64_t kMinimumVersion = 1;

  explicit OrvanePlatform(engine::BinaryMessenger& messenger, QObject* parent = nullptr);
  ~OrvanePlatform() override;

  // The answer as a map; an answer that is not a map gives an empty map. Without arguments the
  // call carries none.
  QCoro::Task<engine::EncodableMap> invokeMap(
      QString method, std::optional<engine::EncodableMap> arguments = std::nullopt);
  // The answer as a map, or none when it is not a map (the foreground application).
  QCoro::Task<std::optional<engine::EncodableMap>> invokeNullableMap(QString method);
  // The answer is ignored.
  QCoro::Task<void> invokeVoid(QString method,
                               std::optional<engine::EncodableMap> arguments = std::nullopt);

  // An integer answer as is, a double truncated toward zero, else the integer under "version"
  // of a map answer; 0 when none can be read.
  QCoro::Task<std::int64_t> contractVersion();
  // The version when it is one this build speaks; otherwise "protocol_violation" with the
  // reported version as platform code, logged as severe.
  QCoro::Task<std::int64_t> ensureContractVersion();
  // "contractVersion" then "capabilities", cached once a load succeeds. A host without the
  // method, or one that declares no method, gives an undeclared set.
  QCoro::Task<PlatformCapabilities> loadCapabilities();
  const std::optional<PlatformCapabilities>& cachedCapabilities() const { return capabilities_; }

  QCoro::Task<bool> supportsSaveTextFile();
  // The path the user saved to, none when cancelled.
  QCoro::Task<std::optional<QString>> saveTextFile(QString suggestedName, QString text);
  QCoro::Task<void> revealInFileManager(QString path);
  QCoro::Task<void> openUrl(QString url);

  // The shared stream of decoded native events. The first call starts listening, for the life
  // of the process: events sent before it are lost.
  PlatformEventStream& events();
  // Connects `handler(const Event&)` to the events of one type.
  template <typename Event, typename Handler>
  QMetaObject::Connection onEvent(const QObject* context, Handler handler) {
    return connect(&events(), &PlatformEventStream::eventReceived, context,
                   [handler = std::move(handler)](const PlatformEvent& event) {
                     if (const auto* typed = std::get_if<Event>(&event))
                       handler(*typed);
                   });
  }

  // Records that the native side owns the shortcut table.
  bool declareNativeShortcutOwnership() {
    nativeShortcutOwnershipDeclared_ = true;
    return true;
  }
  bool nativeShortcutOwnershipDeclared() const { return nativeShortcutOwnershipDeclared_; }

  // The adapter in its slot, created over this facade on first use; later calls return the same
  // one. The getters never look at the capabilities: the gates do (platform_gates.h).
  template <typename Adapter>
  Adapter& adapter() {
    std::unique_ptr<PlatformAdapter>& slot = slots_[static_cast<std::size_t>(Adapter::kSlot)];
    if (!slot)
      slot = std::make_unique<Adapter>(*this);
    auto* typed = dynamic_cast<Adapter*>(slot.get());
    if (typed == nullptr)
      throw std::logic_error("another adapter type holds this platform adapter slot");
    return *typed;
  }
  bool hasAdapter(PlatformAdapterSlot slot) const {
    return slots_[static_cast<std::size_t>(slot)] != nullptr;
  }

  // Disposes the foreground-context, overlay, hot-key, native-shortcut-table, updater and
  // app-shell adapters in that order (a failure is logged and the next one still runs), then
  // empties their slots and those of the permissions and text-delivery adapters. The
  // transcoder and system-audio slots, the capabilities and the event stream stay.
  QCoro::Task<void> dispose();

 private:
  // Sends one call; an error answer becomes OrvanePlatformException, a missing implementation
  // "not_supported", each logged as a warning.
  QCoro::Task<engine::EncodableValue> invokeRaw(QString method, engine::EncodableValue arguments);
  void handleEvent(const engine::EncodableValue& raw);

  engine::MethodChannel methods_;
  engine::EventChannel eventChannel_;
  PlatformEventStream* stream_ = nullptr;  // child; created on first use
  std::optional<PlatformCapabilities> capabilities_;
  std::array<std::unique_ptr<PlatformAdapter>, kPlatformAdapterSlotCount> slots_;
  bool nativeShortcutOwnershipDeclared_ = false;
};

// The platform code of an error's details: the "platformCode" entry of a map, else the details
// themselves; an integer, a finite double in range truncated, or a string holding a decimal
// integer. None otherwise.
std::optional<qint64> platformCodeFromDetails(const engine::EncodableValue& details);
// The text entries of an error's details map; none when the details are no map.
QMap<QString, QString> detailTextsOf(const engine::EncodableValue& details);

}  // namespace orvane
