/*
 * Gives the application typed access to a declared set of preference keys and reports when their
 * stored values change. snapshot() has to come first: it sets the whitelist, starts the listening
 * and fills the shadow, a copy of the values last seen. write() converts every entry before it
 * stores the first one, then brings the shadow up to date. onDefaultsChanged() compares the store
 * with the shadow and signals the keys that differ.
 */
#include "platform/src/services/settings/orvane_settings_adapter.h"

#include <algorithm>
#include <cmath>

namespace orvane::platform {

namespace {

using engine::EncodableMap;
using engine::EncodableValue;

// Strings and numbers (booleans included) cross the channel; other stored kinds are left out.
bool answerable(const EncodableValue& value) {
  return value.isString() || value.isBool() || value.isInt() || value.isDouble();
}

// 2^63 as a double: the first value beyond the 64-bit integers.
constexpr double kIntegerLimit = 9223372036854775808.0;

}  // namespace

OrvaneSettingsAdapter::OrvaneSettingsAdapter(NativePreferences& defaults, QObject* parent)
    : SettingsService(parent), defaults_(defaults) {}

std::optional<EncodableValue> OrvaneSettingsAdapter::coerce(
    OrvaneSettingsValueType type, const std::optional<EncodableValue>& value) {
  if (!value)
    return std::nullopt;
  if (type == OrvaneSettingsValueType::string)
    return value->isString() ? std::optional<EncodableValue>(*value) : std::nullopt;
  // Strings, nulls, lists and maps stop here, so the switch below deals with booleans and numbers
  // only.
  if (!value->isBool() && !value->isInt() && !value->isDouble())
    return std::nullopt;
  switch (type) {
    case OrvaneSettingsValueType::boolean:
      if (value->isBool())
        return *value;
      // Any number but zero counts as true: 0.5 gives true, 0 gives false.
      return value->isInt() ? value->toInt() != 0 : value->toDouble() != 0.0;
    case OrvaneSettingsValueType::integer: {
      if (value->isBool())
        return EncodableValue(std::int64_t{value->toBool() ? 1 : 0});
      if (value->isInt())
        return *value;
      // Rounds towards zero: 2.9 becomes 2 and -2.9 becomes -2. NaN and the infinities pass
      // through trunc() unchanged and are caught by the next check.
      const double truncated = std::trunc(value->toDouble());
      // The bounds differ because -2^63 fits into 64 bits and 2^63 does not; casting a double
      // outside them would be undefined behaviour.
      if (!std::isfinite(truncated) || truncated >= kIntegerLimit || truncated < -kIntegerLimit)
        return std::nullopt;
      return EncodableValue(static_cast<std::int64_t>(truncated));
    }
    case OrvaneSettingsValueType::real: {
      if (value->isBool())
        return value->toBool() ? 1.0 : 0.0;
      // Integers beyond 2^53 may be rounded to the nearest double here.
      if (value->isInt())
        return static_cast<double>(value->toInt());
      if (!std::isfinite(value->toDouble()))
        return std::nullopt;
      return *value;
    }
    case OrvaneSettingsValueType::string:
      break;
  }
  return std::nullopt;
}

EncodableMap OrvaneSettingsAdapter::snapshot(const QStringList& keys) {
  whitelist_ = QSet<QString>(keys.begin(), keys.end());
  // Connected once, however many snapshots follow; a second connection would run the handler twice
  // for each change.
  if (!observing_) {
    observing_ = true;
    connect(&defaults_, &NativePreferences::changed, this,
            &OrvaneSettingsAdapter::onDefaultsChanged);
  }
  EncodableMap answer;
  // Rebuilt from nothing, so keys that left the whitelist do not linger.
  shadow_.clear();
  for (const QString& key : keys) {
    const std::optional<EncodableValue> stored = defaults_.value(key);
    if (!stored || !answerable(*stored))
      continue;
    answer.insert(key, *stored);
    shadow_[key] = *stored;
  }
  return answer;
}

void OrvaneSettingsAdapter::write(const std::vector<OrvaneSettingsWrite>& writes) {
  // One slot for each write, in the same order; an empty slot means that the key is removed. A
  // value that fails to convert throws instead of leaving its slot empty.
  std::vector<std::optional<EncodableValue>> coerced;
  coerced.reserve(writes.size());
  for (const OrvaneSettingsWrite& entry : writes) {
    // An empty whitelist is taken to mean that no snapshot was made, which is why snapshot() needs
    // at least one key.
    if (whitelist_.isEmpty())
      throw OrvaneSettingsError(
          QStringLiteral("no snapshot whitelist has been declared yet (key %1)").arg(entry.key));
    if (!whitelist_.contains(entry.key))
      throw OrvaneSettingsError(QStringLiteral("key is not in the snapshot whitelist: ") +
                                entry.key);
    if (!entry.type) {
      coerced.emplace_back();
      continue;
    }
    std::optional<EncodableValue> value = coerce(*entry.type, entry.value);
    if (!value)
      throw OrvaneSettingsError(QStringLiteral("value does not match type %1 for key %2")
                                    .arg(toWireName(*entry.type), entry.key));
    coerced.push_back(std::move(value));
  }
  // Nothing was stored until here, so a refused entry leaves the store and the shadow as they
  // were.
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const QString& key = writes[i].key;
    if (!coerced[i]) {
      defaults_.remove(key);
      shadow_.erase(key);
      continue;
    }
    defaults_.setValue(key, *coerced[i]);
    // The shadow takes the value as the store returns it, since that is what onDefaultsChanged()
    // compares it with.
    if (const std::optional<EncodableValue> stored = defaults_.value(key))
      shadow_[key] = *stored;
    else
      shadow_.erase(key);
  }
}

bool OrvaneSettingsAdapter::synchronize() {
  return defaults_.synchronize();
}

QCoro::Task<bool> OrvaneSettingsAdapter::flush() {
  // Nothing of this adapter is touched after the wait.
  return defaults_.flush();
}

void OrvaneSettingsAdapter::onDefaultsChanged() {
  // A QSet has no fixed order; sorting gives the ascending order that the signal promises.
  QStringList keys(whitelist_.begin(), whitelist_.end());
  std::sort(keys.begin(), keys.end());
  QStringList changed;
  for (const QString& key : keys) {
    const std::optional<EncodableValue> stored = defaults_.value(key);
    const auto shadowed = shadow_.find(key);
    // A key counts as changed when its value differs, when it is gone from the store or when it is
    // new there. The shadow is updated in each case, so the same change is not reported again.
    if (stored && shadowed != shadow_.end()) {
      if (*stored == shadowed->second)
        continue;
      shadowed->second = *stored;
    } else if (shadowed != shadow_.end()) {
      shadow_.erase(shadowed);
    } else if (stored) {
      shadow_[key] = *stored;
    } else {
      continue;
    }
    changed << key;
  }
  if (!changed.isEmpty())
    emit externalChange(changed);
}

}  // namespace orvane::platform
