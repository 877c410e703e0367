/*
 * Serves settings from an in-memory cache and writes changes through to the native store in the
 * background. open fills the cache from one snapshot; after that reads never wait, and set updates
 * the cache, queues the write in pending_ and schedules a drain step on chain_, which sends what
 * has gathered as one call. Native change events lead to a refresh, which leaves alone keys that
 * are pending or in flight. Coroutines may outlive the store, so they check a weak reference to
 * alive_ after an await before they touch members. Await dispose before destroying the store, or
 * unsent writes are lost.
 */
#include "bridge/src/adapters/platform_settings_store.h"

#include <algorithm>
#include <cmath>

#include "bridge/src/channel/platform_gates.h"
#include "core/src/settings/settings_value_access.h"
#include "core/src/util/detach.h"
#include "core/src/util/yield_to_event_loop.h"

namespace orvane {

namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

// After a batch that holds one of these, the native store is written to disk at once.
const QSet<QString> kSynchronizedKeys{QStringLiteral("lumeth.voice-input.polish-level.v1"),
                                      QStringLiteral("lumeth.client.instance-id.v1"),
                                      QStringLiteral("lumeth.client.client-device-id.v1")};

// Values of other types, such as null, lists or maps, are left out, so their keys read as not set.
// Without a "values" map the result is empty.
SettingsMap decodeValues(const EncodableMap& answer) {
  SettingsMap values;
  const EncodableValue* raw = answer.find(QStringLiteral("values"));
  if (raw == nullptr || !raw->isMap())
    return values;
  for (const auto& [key, value] : raw->toMap()) {
    if (value.isBool())
      values[key] = value.toBool();
    else if (value.isInt())
      values[key] = static_cast<qint64>(value.toInt());
    else if (value.isDouble())
      values[key] = value.toDouble();
    else if (value.isString())
      values[key] = value.toString();
  }
  return values;
}

// Must agree with wireValue: a qint64 has no wire type of its own and goes out as "double", like a
// real double.
QString wireType(const SettingsValue& value) {
  if (std::holds_alternative<bool>(value))
    return QStringLiteral("bool");
  if (std::holds_alternative<QString>(value))
    return QStringLiteral("string");
  return QStringLiteral("double");
}

EncodableValue wireValue(const SettingsValue& value) {
  if (const bool* flag = std::get_if<bool>(&value))
    return *flag;
  if (const QString* text = std::get_if<QString>(&value))
    return *text;
  // The number 3 is sent as 3.0, to match the type name "double".
  if (const qint64* number = std::get_if<qint64>(&value))
    return static_cast<double>(*number);
  return std::get<double>(value);
}

// A write without type and value stands for a removal, both alone and as an entry of a batch.
EncodableMap wireWrite(const QString& key, const std::optional<SettingsValue>& value) {
  if (!value)
    return {{QStringLiteral("key"), key}};
  return {{QStringLiteral("key"), key},
          {QStringLiteral("type"), wireType(*value)},
          {QStringLiteral("value"), wireValue(*value)}};
}

EncodableMap snapshotArguments(const QStringList& keys) {
  EncodableList list;
  for (const QString& key : keys)
    list.emplace_back(key);
  return {{QStringLiteral("keys"), std::move(list)}};
}

}  // namespace

// The one list of keys this store handles: snapshots ask for exactly these, set refuses others and
// change events for others are ignored. A new setting must be added here before it can be read or
// written. The strings are the stored names, so changing one loses sight of the value saved under
// the old name.
QStringList PlatformSettingsStore::whitelist() {
  return {
      QStringLiteral("lumeth.ui.language"),
      QStringLiteral("lumeth.appearance"),
      QStringLiteral("lumeth.onboarding.completed.v1"),
      QStringLiteral("lumeth.updates.beta-channel.v1"),
      QStringLiteral("lumeth.voice-input.polish-level.v1"),
      QStringLiteral("lumeth.voice-input.processing-mode.v1"),
      QStringLiteral("lumeth.voiceInput.asr.provider.v1"),
      QStringLiteral("lumeth.voiceInput.asr.localZEPH.url.v1"),
      QStringLiteral("lumeth.meeting.speaker-labels.enabled.v1"),
      QStringLiteral("lumeth.meeting.auto-summary.enabled.v1"),
      QStringLiteral("lumeth.meeting.minutes-template.v1"),
      QStringLiteral("lumeth.meeting.minutes-custom-prompt.v1"),
      QStringLiteral("lumeth.meeting.minutes-custom-template.v1"),
      QStringLiteral("lumeth.meeting.streaming-transcription.enabled.v1"),
      QStringLiteral("lumeth.meeting.streaming-unsupported-at.v1"),
      QStringLiteral("lumeth.meeting.allow-empty-upload"),
      QStringLiteral("lumeth.shortcuts.bindings.backup.v1"),
      QStringLiteral("lumeth.shortcuts.disable-tap"),
      QStringLiteral("lumeth.delivery.legacy-paste"),
      QStringLiteral("lumeth.scene.active.v1"),
      QStringLiteral("lumeth.client.instance-id.v1"),
      QStringLiteral("lumeth.client.client-device-id.v1"),
      QStringLiteral("lumeth.client.content-collection-consent.v1"),
      QStringLiteral("lumeth.client.content-policy-version.v1"),
      QStringLiteral("lumeth.content.char-count-graphemes-since.v1"),
      QStringLiteral("lumeth.migration.from-kesto.v1"),
  };
}

bool PlatformSettingsStore::isSupportedBy(const PlatformCapabilities& capabilities) {
  return platform_gates::settingsStore(capabilities);
}

QCoro::Task<std::unique_ptr<PlatformSettingsStore>> PlatformSettingsStore::open(
    OrvanePlatform& platform) {
  const QString method = QLatin1String("settingsSnapshot");
  const EncodableMap arguments = snapshotArguments(whitelist());
  QCoro::Task<EncodableMap> call = platform.invokeMap(method, arguments);
  // If the snapshot fails, the exception passes to the caller and no store is created, so a store
  // never starts from a cache that was not loaded.
  const EncodableMap answer = co_await std::move(call);
  co_return std::unique_ptr<PlatformSettingsStore>(
      new PlatformSettingsStore(platform, decodeValues(answer)));
}

PlatformSettingsStore::PlatformSettingsStore(OrvanePlatform& platform, SettingsMap cache)
    : platform_(platform),
      cache_(std::move(cache)),
      chain_(Logger(QStringLiteral("orvane.platform.settings")),
             QStringLiteral("settings write-through failed")) {
  const QStringList keys = whitelist();
  whitelist_ = QSet<QString>(keys.begin(), keys.end());
  // The event names keys but brings no values, hence the refresh. Keys outside the whitelist are
  // dropped first, and if none remain no native call is made. Sorting makes the changed signals
  // follow key order.
  subscription_ =
      platform_.onEvent<SettingsChangedEvent>(this, [this](const SettingsChangedEvent& event) {
        QStringList keys;
        for (const QString& key : event.keys) {
          if (whitelist_.contains(key))
            keys << key;
        }
        if (keys.isEmpty())
          return;
        std::sort(keys.begin(), keys.end());
        detach(refresh(keys), log_, QStringLiteral("settings refresh"));
      });
}

// Nothing is sent from here. A drain step still waiting finds its weak reference expired and ends
// without sending.
PlatformSettingsStore::~PlatformSettingsStore() {
  *alive_ = false;
  QObject::disconnect(subscription_);
}

// This and the getters look only at the cache, so they already see writes that have not reached
// the native store.
bool PlatformSettingsStore::contains(const QString& key) const {
  return cache_.contains(key);
}

std::optional<bool> PlatformSettingsStore::getBool(const QString& key) const {
  return settingsBoolAt(cache_, key);
}

std::optional<QString> PlatformSettingsStore::getString(const QString& key) const {
  return settingsStringAt(cache_, key);
}

std::optional<double> PlatformSettingsStore::getDouble(const QString& key) const {
  return settingsDoubleAt(cache_, key);
}

// An absent value means removal, here and in the other setters.
void PlatformSettingsStore::setBool(const QString& key, std::optional<bool> value) {
  set(key, value ? std::optional<SettingsValue>(*value) : std::nullopt);
}

void PlatformSettingsStore::setString(const QString& key, std::optional<QString> value) {
  set(key, value ? std::optional<SettingsValue>(std::move(*value)) : std::nullopt);
}

void PlatformSettingsStore::setDouble(const QString& key, std::optional<double> value) {
  // NaN and infinities are ignored and the previous value stays; NaN would also never compare
  // equal to itself, so set would take each repeat for a change.
  if (value && !std::isfinite(*value)) {
    log_.warning(QStringLiteral("settings value is not a finite number, ignoring it: ") + key);
    return;
  }
  set(key, value ? std::optional<SettingsValue>(*value) : std::nullopt);
}

// Updates the cache first, then the queue, and signals last, so a handler of changed reads the new
// value and may call set again.
void PlatformSettingsStore::set(const QString& key, std::optional<SettingsValue> value) {
  if (!whitelist_.contains(key)) {
    log_.severe(QStringLiteral("refusing to write ") + key +
                QStringLiteral(": not in the snapshot whitelist (platform-owned or unregistered "
                               "key)"));
    return;
  }
  const auto cached = cache_.find(key);
  // Removing a key that is not there, or storing an equal value, ends here without a write or a
  // signal.
  if (!value) {
    if (cached == cache_.end())
      return;
    cache_.erase(cached);
  } else {
    if (cached != cache_.end() && cached->second == *value)
      return;
    cache_[key] = *value;
  }
  // Each key has at most one pending entry, and the last value wins: true, then false before the
  // drain, sends only false, in the place of the first write.
  auto entry = std::find_if(pending_.begin(), pending_.end(),
                            [&key](const PendingWrite& write) { return write.key == key; });
  if (entry != pending_.end())
    entry->value = std::move(value);
  else
    pending_.push_back({key, std::move(value)});
  scheduleDrain();
  if (!disposed_)
    emit changed(key);
}

// Each call enqueues a step, even if one is waiting already. After three writes in one turn, the
// first step takes all three and the others find pending_ empty.
void PlatformSettingsStore::scheduleDrain() {
  if (disposed_)
    return;
  // The step gets the weak reference along with the raw pointer, since it may run after the store
  // is gone.
  chain_.enqueue([this, alive = std::weak_ptr<bool>(alive_)] { return drainStep(alive, this); });
}

// Works on its parameters, not on members, until the lock shows that the store still exists; only
// then is the pointer used.
QCoro::Task<void> PlatformSettingsStore::drainStep(std::weak_ptr<bool> alive,
                                                   PlatformSettingsStore* store) {
  // The writes made in this turn of the event loop all go with this step.
  QCoro::Task<void> turn = yieldToEventLoop();
  co_await std::move(turn);
  if (!alive.lock())
    co_return;  // the store is gone: nothing to send
  QCoro::Task<void> step = store->drainOnce();
  co_await std::move(step);
}

QCoro::Task<void> PlatformSettingsStore::drainOnce() {
  if (pending_.empty())
    co_return;
  // Emptying pending_ before the call keeps the batch fixed: a write made while it is under way
  // starts a new entry, which a later step sends.
  const std::vector<PendingWrite> batch = std::exchange(pending_, {});
  QStringList keys;
  bool synchronizeAfter = false;
  for (const PendingWrite& write : batch) {
    keys << write.key;
    // Marked before the call goes out, so that a refresh finishing meanwhile does not put an older
    // native value over this one.
    inFlight_.insert(write.key);
    synchronizeAfter = synchronizeAfter || kSynchronizedKeys.contains(write.key);
  }
  const std::weak_ptr<bool> alive = alive_;
  QString method;
  EncodableMap arguments;
  // One write goes as "settingsSet" or "settingsRemove", two or more as a single "settingsWrite"
  // that may mix both.
  if (batch.size() == 1) {
    const PendingWrite& write = batch.front();
    method = QLatin1String(write.value ? "settingsSet" : "settingsRemove");
    arguments = wireWrite(write.key, write.value);
  } else {
    EncodableList writes;
    for (const PendingWrite& write : batch)
      writes.emplace_back(wireWrite(write.key, write.value));
    method = QLatin1String("settingsWrite");
    arguments.insert(QLatin1String("writes"), std::move(writes));
  }
  // A failure is logged and goes no further, so later steps still run. The batch is not queued
  // again, and the cache keeps the new values.
  try {
    QCoro::Task<void> call = platform_.invokeVoid(method, arguments);
    co_await std::move(call);
  } catch (const std::exception& error) {
    if (alive.lock())
      log_.severe(QStringLiteral("settings write-through failed (") +
                  keys.join(QStringLiteral(", ")) + QStringLiteral("): ") +
                  QString::fromUtf8(error.what()));
  }
  // The store may have been destroyed during the call. keys and alive live in the coroutine frame
  // and stay valid, but members do not.
  if (!alive.lock())
    co_return;
  for (const QString& key : keys)
    inFlight_.remove(key);
  if (synchronizeAfter) {
    QCoro::Task<void> call = synchronize();
    co_await std::move(call);
  }
}

// Failures are only logged, so flush and dispose carry on after one.
QCoro::Task<void> PlatformSettingsStore::synchronize() {
  if (disposed_)
    co_return;
  const std::weak_ptr<bool> alive = alive_;
  const QString method = QLatin1String("settingsSynchronize");
  try {
    QCoro::Task<void> call = platform_.invokeVoid(method);
    co_await std::move(call);
  } catch (const std::exception& error) {
    if (alive.lock())
      log_.severe(QStringLiteral("settingsSynchronize failed: ") + QString::fromUtf8(error.what()));
  }
}

// The order matters: pending writes are queued, the chain runs empty, and only then is the native
// store told to synchronize, so that the writes are included.
QCoro::Task<void> PlatformSettingsStore::flush() {
  scheduleDrain();
  const std::weak_ptr<bool> alive = alive_;
  QCoro::Task<void> drained = chain_.drained();
  co_await std::move(drained);
  if (!alive.lock())
    co_return;
  QCoro::Task<void> call = synchronize();
  co_await std::move(call);
}

QCoro::Task<void> PlatformSettingsStore::dispose() {
  if (disposing_)
    co_return;
  // Set before the first await, so a second call returns at once, without waiting for the first to
  // finish.
  disposing_ = true;
  const std::weak_ptr<bool> alive = alive_;
  QCoro::Task<void> flushed = flush();
  co_await std::move(flushed);
  if (!alive.lock())
    co_return;
  // Only set after the flush, because scheduleDrain and synchronize do nothing once it is true;
  // set earlier, it would keep the last writes from being sent.
  disposed_ = true;
  QObject::disconnect(subscription_);
}

// Fetches the whole whitelist but applies only the given keys. If the call fails, the cache stays
// as it was.
QCoro::Task<void> PlatformSettingsStore::refresh(QStringList keys) {
  const std::weak_ptr<bool> alive = alive_;
  EncodableMap answer;
  const QString method = QLatin1String("settingsSnapshot");
  const EncodableMap arguments = snapshotArguments(whitelist());
  try {
    QCoro::Task<EncodableMap> call = platform_.invokeMap(method, arguments);
    answer = co_await std::move(call);
  } catch (const std::exception& error) {
    if (alive.lock())
      log_.warning(QStringLiteral("settings refresh failed (") + keys.join(QStringLiteral(", ")) +
                   QStringLiteral("): ") + QString::fromUtf8(error.what()));
    co_return;
  }
  if (!alive.lock() || disposed_)
    co_return;
  const SettingsMap values = decodeValues(answer);
  for (const QString& key : keys) {
    // Looked up again for each key, because a handler of changed may have called set during the
    // loop.
    const bool pending =
        std::any_of(pending_.begin(), pending_.end(),
                    [&key](const PendingWrite& write) { return write.key == key; });
    if (pending || inFlight_.contains(key))
      continue;  // the application's own write wins
    const auto fresh = values.find(key);
    const auto cached = cache_.find(key);
    // A key missing from the snapshot was removed natively, so it leaves the cache too; if it was
    // not cached, there is nothing to signal.
    if (fresh == values.end()) {
      if (cached == cache_.end())
        continue;
      cache_.erase(cached);
    } else {
      // An equal value raises no signal. After the application has set a flag to true, a native
      // event about that write finds true in the cache and stays silent.
      if (cached != cache_.end() && cached->second == fresh->second)
        continue;
      cache_[key] = fresh->second;
    }
    emit changed(key);
  }
}

}  // namespace orvane
