/*
 * Carries calls to the native side over a method channel and brings its events back over an event
 * channel. Calls go through invokeRaw, where channel errors turn into OrvanePlatformException; the
 * map, nullable-map and void variants only shape the arguments and the answer. loadCapabilities
 * asks for the version and the method list and keeps the result in capabilities_ for later calls.
 * events() builds the stream on first use and starts listening, after which handleEvent decodes
 * the raw values and emits them there. dispose() winds down adapters held in slots_.
 */
#include "bridge/src/channel/orvane_platform.h"

#include <QPointer>
#include <algorithm>

#include "bridge/src/channel/platform_event_decoder.h"
#include "bridge/src/channel/platform_gates.h"
#include "bridge/src/channel/wire_readers.h"
#include "core/src/ports/orvane_platform_exception.h"
#include "core/src/util/checked_integer.h"
#include "core/src/util/logger.h"
#include "engine/src/missing_implementation_exception.h"
#include "engine/src/platform_channel_exception.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.platform.channel"));

// No arguments and an empty map stay distinct: nullopt becomes a default-constructed value, while
// an empty map is still sent as a map.
engine::EncodableValue argumentsValue(std::optional<engine::EncodableMap> arguments) {
  return arguments ? engine::EncodableValue(std::move(*arguments)) : engine::EncodableValue();
}

QString supportedVersionsText() {
  QStringList versions;
  for (const std::int64_t version : OrvanePlatform::kSupportedVersions)
    versions << QString::number(version);
  return versions.join(u'/');
}

}  // namespace

std::optional<qint64> platformCodeFromDetails(const engine::EncodableValue& details) {
  if (const auto* map = details.getIf<engine::EncodableMap>()) {
    // A map without the entry gives none; it does not fall through to reading the map itself as a
    // number.
    const engine::EncodableValue* code = map->find(QStringLiteral("platformCode"));
    return code == nullptr ? std::nullopt : wire::integerOf(*code);
  }
  return wire::integerOf(details);
}

QMap<QString, QString> detailTextsOf(const engine::EncodableValue& details) {
  QMap<QString, QString> texts;
  if (const auto* map = details.getIf<engine::EncodableMap>()) {
    for (const auto& [key, value] : *map)
      if (const auto* text = value.getIf<QString>())
        texts.insert(key, *text);
  }
  return texts;
}

OrvanePlatform::OrvanePlatform(engine::BinaryMessenger& messenger, QObject* parent)
    : QObject(parent),
      methods_(messenger, QString::fromLatin1(kMethodChannelName)),
      eventChannel_(messenger, QString::fromLatin1(kEventChannelName)) {}

OrvanePlatform::~OrvanePlatform() = default;

// The parameters are taken by value so that the coroutine frame owns them across the suspension.
// The handlers below still need the method name, so only the arguments are moved into the call.
QCoro::Task<engine::EncodableValue> OrvanePlatform::invokeRaw(QString method,
                                                              engine::EncodableValue arguments) {
  try {
    QCoro::Task<engine::EncodableValue> call = methods_.invokeMethod(method, std::move(arguments));
    // The await belongs inside the try: a failure held by the task is rethrown at this point,
    // where the handlers below can translate it.
    co_return co_await std::move(call);
  } catch (const engine::PlatformChannelException& error) {
    const OrvanePlatformException failure(error.code(), method, error.message(),
                                          platformCodeFromDetails(error.details()),
                                          detailTextsOf(error.details()));
    kLog.warning(QStringLiteral("channel call failed: ") + failure.toString());
    throw failure;
  } catch (const engine::MissingImplementationException& missing) {
    QString message = QString::fromUtf8(missing.what());
    if (message.isEmpty())
      message = QStringLiteral("no platform implementation registered");
    // This code is the one loadCapabilities looks for to tell a host without the method from a
    // call that failed.
    const OrvanePlatformException failure(QStringLiteral("not_supported"), method, message);
    kLog.warning(QStringLiteral("channel call unavailable: ") + failure.toString());
    throw failure;
  }
}

QCoro::Task<engine::EncodableMap> OrvanePlatform::invokeMap(
    QString method, std::optional<engine::EncodableMap> arguments) {
  QCoro::Task<engine::EncodableValue> call =
      invokeRaw(std::move(method), argumentsValue(std::move(arguments)));
  const engine::EncodableValue answer = co_await std::move(call);
  co_return wire::asMap(answer);
}

QCoro::Task<std::optional<engine::EncodableMap>> OrvanePlatform::invokeNullableMap(QString method) {
  QCoro::Task<engine::EncodableValue> call = invokeRaw(std::move(method), {});
  const engine::EncodableValue answer = co_await std::move(call);
  co_return wire::asNullableMap(answer);
}

QCoro::Task<void> OrvanePlatform::invokeVoid(QString method,
                                             std::optional<engine::EncodableMap> arguments) {
  QCoro::Task<engine::EncodableValue> call =
      invokeRaw(std::move(method), argumentsValue(std::move(arguments)));
  co_await std::move(call);
}

QCoro::Task<std::int64_t> OrvanePlatform::contractVersion() {
  QCoro::Task<engine::EncodableValue> call = invokeRaw(QStringLiteral("contractVersion"), {});
  const engine::EncodableValue answer = co_await std::move(call);
  if (const auto* number = answer.getIf<std::int64_t>())
    co_return *number;
  // A double of 2.9 counts as 2; one that cannot be converted gives 0, which ensureContractVersion
  // rejects.
  if (const auto* real = answer.getIf<double>())
    co_return truncatedToInt64(*real).value_or(0);
  co_return wire::readInt(wire::asMap(answer), QStringLiteral("version"));
}

QCoro::Task<std::int64_t> OrvanePlatform::ensureContractVersion() {
  const std::int64_t version = co_await contractVersion();
  if (version > 0 && std::find(kSupportedVersions.begin(), kSupportedVersions.end(), version) !=
                         kSupportedVersions.end())
    co_return version;
  // For a host that reports 3 the text reads "native contract v3, this build speaks v1/2 (min
  // v1)". A version of 0, the result when none could be read, ends here too.
  const OrvanePlatformException failure(
      QStringLiteral("protocol_violation"), QStringLiteral("contractVersion"),
      QStringLiteral("native contract v%1, this build speaks v%2 (min v%3)")
          .arg(version)
          .arg(supportedVersionsText())
          .arg(kMinimumVersion),
      version);
  kLog.severe(failure.toString());
  throw failure;
}

QCoro::Task<PlatformCapabilities> OrvanePlatform::loadCapabilities() {
  // QCoro moves from an lvalue given to co_return: return copies, never the cache itself.
  if (capabilities_) {
    PlatformCapabilities cached = *capabilities_;
    co_return cached;
  }
  // The facade may be destroyed while a call is pending, so self is checked after a suspension
  // before a member is used again.
  QPointer<OrvanePlatform> self(this);
  // Outside the try: a host that lacks this method fails the whole load, unlike one that lacks
  // only "capabilities".
  const std::int64_t version = co_await contractVersion();
  if (!self)
    throw OrvanePlatformException(QStringLiteral("not_supported"), QStringLiteral("capabilities"),
                                  QStringLiteral("the platform facade is gone"));
  // Starts undeclared, so an empty list or a missing method keeps the version yet makes supports()
  // answer false.
  PlatformCapabilities loaded{version, {}, false};
  try {
    QCoro::Task<engine::EncodableMap> call = invokeMap(QStringLiteral("capabilities"));
    const engine::EncodableMap answer = co_await std::move(call);
    const QStringList names = wire::readStringList(answer, QStringLiteral("methods"));
    if (names.isEmpty()) {
      kLog.warning(QStringLiteral(
          "capabilities answered an empty method list; treating the host as v1 baseline"));
    } else {
      loaded.methods = QSet<QString>(names.begin(), names.end());
      loaded.declared = true;
    }
  } catch (const OrvanePlatformException& failure) {
    // Only "not_supported" counts as an undeclared host. Other codes leave here with the cache
    // unfilled, so the next call asks the host again.
    if (failure.code() != u"not_supported")
      throw;
  }
  if (!self)
    co_return loaded;
  // Overlapping first calls each ask the host. The first to finish fills the cache, and a later
  // one drops its own result and returns the stored one.
  if (!capabilities_) {
    capabilities_ = loaded;
    kLog.info(QStringLiteral("platform capabilities: ") + loaded.toString());
  }
  PlatformCapabilities cached = *capabilities_;
  co_return cached;
}

QCoro::Task<bool> OrvanePlatform::supportsSaveTextFile() {
  const PlatformCapabilities capabilities = co_await loadCapabilities();
  co_return platform_gates::saveDialog(capabilities);
}

QCoro::Task<std::optional<QString>> OrvanePlatform::saveTextFile(QString suggestedName,
                                                                 QString text) {
  engine::EncodableMap arguments{{QStringLiteral("suggestedName"), std::move(suggestedName)},
                                 {QStringLiteral("text"), std::move(text)}};
  QCoro::Task<engine::EncodableMap> call =
      invokeMap(QStringLiteral("saveTextFile"), std::move(arguments));
  const engine::EncodableMap answer = co_await std::move(call);
  co_return wire::readNullableString(answer, QStringLiteral("path"));
}

QCoro::Task<void> OrvanePlatform::revealInFileManager(QString path) {
  engine::EncodableMap arguments{{QStringLiteral("path"), std::move(path)}};
  QCoro::Task<void> call = invokeVoid(QStringLiteral("revealInFileManager"), std::move(arguments));
  co_await std::move(call);
}

QCoro::Task<void> OrvanePlatform::openUrl(QString url) {
  engine::EncodableMap arguments{{QStringLiteral("url"), std::move(url)}};
  QCoro::Task<void> call = invokeVoid(QStringLiteral("openUrl"), std::move(arguments));
  co_await std::move(call);
}

PlatformEventStream& OrvanePlatform::events() {
  if (stream_ != nullptr)
    return *stream_;
  // The stream is a child of the facade and also the context of the connections below, which
  // therefore end with it.
  stream_ = new PlatformEventStream(this);
  connect(&eventChannel_, &engine::EventChannel::eventReceived, stream_,
          [this](const engine::EncodableValue& raw) { handleEvent(raw); });
  // An error is only logged and listeners are not told; the end of the channel, handled next, is
  // passed on through closed().
  connect(&eventChannel_, &engine::EventChannel::errorReceived, stream_,
          [](const engine::MethodError& error) {
            const OrvanePlatformException failure(error.code, QStringLiteral("events"),
                                                  error.message,
                                                  platformCodeFromDetails(error.details));
            kLog.severe(QStringLiteral("platform event error: ") + failure.toString());
          });
  connect(&eventChannel_, &engine::EventChannel::endOfStream, stream_, [this] {
    kLog.severe(QStringLiteral("platform event channel closed; no further native events"));
    emit stream_->closed();
  });
  // Comes after the connections, because whatever the channel emits before they exist would be
  // lost.
  eventChannel_.listen();
  return *stream_;
}

// There are two levels of failure: a value that cannot be decoded is dropped, while an unknown
// type word is logged and still emitted. stream_ is already set here, since events() assigns it
// before connecting this handler.
void OrvanePlatform::handleEvent(const engine::EncodableValue& raw) {
  std::optional<PlatformEvent> event = decodePlatformEvent(raw);
  if (!event) {
    kLog.warning(QStringLiteral("dropped undecodable platform event: ") + wire::textForm(raw));
    return;
  }
  if (const auto* unknown = std::get_if<UnknownPlatformEvent>(&*event))
    kLog.info(QStringLiteral("unknown platform event type: ") + unknown->type);
  emit stream_->eventReceived(*event);
}

// Adapters are disposed one at a time, each awaited before the next starts. A call made after an
// earlier one has completed skips the emptied slots.
QCoro::Task<void> OrvanePlatform::dispose() {
  constexpr std::array kDisposedInOrder{
      PlatformAdapterSlot::foregroundContext, PlatformAdapterSlot::overlay,
      PlatformAdapterSlot::hotkeys,           PlatformAdapterSlot::nativeShortcutTable,
      PlatformAdapterSlot::updater,           PlatformAdapterSlot::appShell};
  // These are only destroyed; their dispose() is not called.
  constexpr std::array kReleased{PlatformAdapterSlot::permissions,
                                 PlatformAdapterSlot::textDelivery};
  for (const PlatformAdapterSlot slot : kDisposedInOrder) {
    PlatformAdapter* adapter = slots_[static_cast<std::size_t>(slot)].get();
    if (adapter == nullptr)
      continue;
    try {
      co_await adapter->dispose();
    } catch (const std::exception& error) {
      kLog.severe(QStringLiteral("platform adapter disposal failed"),
                  QString::fromUtf8(error.what()));
    }
  }
  // Emptied only after the whole loop, so an adapter disposed late still finds the earlier ones in
  // their slots instead of having adapter() create new ones.
  for (const PlatformAdapterSlot slot : kDisposedInOrder)
    slots_[static_cast<std::size_t>(slot)].reset();
  for (const PlatformAdapterSlot slot : kReleased)
    slots_[static_cast<std::size_t>(slot)].reset();
}

}  // namespace orvane
