/*
 * Method-channel handlers for settings. They check the arguments first and refuse a bad request
 * before the settings adapter is asked to write, so a refused call changes nothing. Set, remove
 * and batch write all build OrvaneSettingsWrite entries and end in respondSettings, which writes
 * and answers; an entry with neither type nor value is how a removal is expressed. The snapshot
 * answers straight away, while synchronize answers later, from a coroutine.
 */
#include "core/src/util/detach.h"
#include "platform/src/plugin/method_handlers.h"

namespace orvane::platform::methods {

namespace {

using engine::EncodableMap;

const QString kKey = QStringLiteral("key");
const QString kType = QStringLiteral("type");
const QString kValue = QStringLiteral("value");

// The raw "value" of a write: any value, null included; none when the key is missing.
std::optional<engine::EncodableValue> rawValue(const OrvaneArgs& args) {
  if (const engine::EncodableValue* value = args.map().find(kValue))
    return *value;
  return std::nullopt;
}

// Gives none both when no type word is found and when fromWireName does not know the word. A
// caller that treats these two cases differently has to test has(kType) first, as settingsWrite
// does.
std::optional<OrvaneSettingsValueType> valueType(const OrvaneArgs& args) {
  const std::optional<QString> word = args.string(kType);
  return word ? fromWireName<OrvaneSettingsValueType>(*word) : std::nullopt;
}

// Answers {} once the flush ended; its outcome is not part of the answer.
QCoro::Task<void> answerWhenFlushed(QCoro::Task<bool> flushing, engine::MethodResult result) {
  // Both parameters are taken by value, so the coroutine frame holds its own copy of the result
  // and can still answer after the handler that started it has returned.
  co_await std::move(flushing);
  answerEmpty(result);
}

// Writes and answers {}; every failure is "settings_failed" with the failure's text.
void respondSettings(SettingsService& settings, const std::vector<OrvaneSettingsWrite>& writes,
                     const engine::MethodResult& result) {
  try {
    settings.write(writes);
  } catch (const OrvaneSettingsError& refused) {
    refuse(result, channel_code::settingsFailed, refused.message());
    return;
  } catch (...) {
    refuse(
        result, channel_code::settingsFailed,
        OrvaneChannelError::wrap(std::current_exception(), channel_code::settingsFailed).message());
    return;
  }
  // Kept outside the try block: a throw while answering would otherwise land in a catch above and
  // answer the same call a second time.
  answerEmpty(result);
}

}  // namespace

void settingsSnapshot(PluginServices& services, const OrvaneArgs& args,
                      const engine::MethodResult& result) {
  const std::optional<QStringList> keys = args.stringListStrict(QStringLiteral("keys"));
  if (!keys || keys->isEmpty()) {
    refuse(result, channel_code::invalidArgument,
           QStringLiteral("keys must be a non-empty list of strings"));
    return;
  }
  result.success(
      EncodableMap{{QStringLiteral("values"), services.settingsAdapter().snapshot(*keys)}});
}

void settingsSet(PluginServices& services, const OrvaneArgs& args,
                 const engine::MethodResult& result) {
  const std::optional<QString> key = args.requiredString(kKey);
  if (!key) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("key is required"));
    return;
  }
  const std::optional<OrvaneSettingsValueType> type = valueType(args);
  if (!type) {
    // A set without a type is refused, because the same entry in a settingsWrite batch means
    // removal: {"key": "a"} fails here but removes "a" there.
    refuse(result, channel_code::settingsFailed,
           QStringLiteral("type must be one of string/bool/int/double"));
    return;
  }
  // A missing "value" is not refused here. It travels on as none, and a rejection by write() comes
  // back through respondSettings.
  respondSettings(services.settingsAdapter(), {{*key, type, rawValue(args)}}, result);
}

void settingsRemove(PluginServices& services, const OrvaneArgs& args,
                    const engine::MethodResult& result) {
  const std::optional<QString> key = args.requiredString(kKey);
  if (!key) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("key is required"));
    return;
  }
  respondSettings(services.settingsAdapter(), {{*key, std::nullopt, std::nullopt}}, result);
}

void settingsWrite(PluginServices& services, const OrvaneArgs& args,
                   const engine::MethodResult& result) {
  const QString writesKey = QStringLiteral("writes");
  const QList<EncodableMap> entries = args.mapList(writesKey);
  if (entries.isEmpty()) {
    refuse(result, channel_code::invalidArgument,
           QStringLiteral("writes must be a non-empty list"));
    return;
  }
  // mapList skipped the items that are not maps; the list itself must hold none.
  if (entries.size() != static_cast<qsizetype>(args.value(writesKey)->toList().size())) {
    // For [{...}, 5] there is 1 entry against 2 list items, so the batch is refused. The pointer
    // from value() is dereferenced without a check because a non-empty mapList for the same key
    // means the list is present.
    refuse(result, channel_code::invalidArgument,
           QStringLiteral("every entry of writes must be an object"));
    return;
  }
  // The whole batch is collected before anything is written, so a bad third entry leaves the first
  // two unwritten as well.
  std::vector<OrvaneSettingsWrite> writes;
  writes.reserve(static_cast<std::size_t>(entries.size()));
  for (const EncodableMap& map : entries) {
    const OrvaneArgs entry(map);
    const std::optional<QString> key = entry.requiredString(kKey);
    if (!key) {
      refuse(result, channel_code::invalidArgument, QStringLiteral("every write needs a key"));
      return;
    }
    // Absence of "type" selects removal, and a "value" in such an entry is ignored. A type that is
    // present but unknown is refused below instead, so a misspelt type cannot delete a setting.
    if (!entry.has(kType)) {
      writes.push_back({*key, std::nullopt, std::nullopt});
      continue;
    }
    const std::optional<OrvaneSettingsValueType> type = valueType(entry);
    if (!type) {
      refuse(result, channel_code::settingsFailed,
             QStringLiteral("type must be one of string/bool/int/double (key %1)").arg(*key));
      return;
    }
    writes.push_back({*key, type, rawValue(entry)});
  }
  respondSettings(services.settingsAdapter(), writes, result);
}

void settingsSynchronize(PluginServices& services, const OrvaneArgs&,
                         const engine::MethodResult& result) {
  // The write flushes off the main thread; the answer waits for it.
  detach(answerWhenFlushed(services.settingsAdapter().flush(), result),
         Logger(QStringLiteral("orvane.platform.preferences")),
         QStringLiteral("settingsSynchronize failed"));
}

}  // namespace orvane::platform::methods
