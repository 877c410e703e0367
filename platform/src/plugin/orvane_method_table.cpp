/*
 * Maps a channel call to its handler through one constant table. dispatchMethodCall looks the name
 * up in a hash built from that table and runs the handler it finds with the parsed arguments and
 * the result to answer. The capability list comes from the same rows, sorted by their places and
 * not by the order they are written in, so a new row changes dispatch and list together. A
 * compile-time check of the places lets that list be filled without gaps.
 */
#include "platform/src/plugin/orvane_method_table.h"

#include <QHash>
#include <algorithm>
#include <array>

#include "platform/src/channel/orvane_contract.h"

namespace orvane::platform {

namespace {

using L = QLatin1String;
namespace m = methods;

// A new row takes the next free number, 60 after these 59; a gap or a reused number stops the
// build. The place fixes the position in the answered list, so renumbering a row moves that method
// for the application.
constexpr auto kMethods = std::to_array<OrvaneMethod>({
    {L("contractVersion"), 1, m::contractVersion},
    {L("systemInfo"), 2, m::systemInfo},
    {L("buildConfig"), 3, m::buildConfig},
    {L("appPaths"), 4, m::appPaths},
    {L("revealInFileManager"), 5, m::revealInFileManager},
    {L("openUrl"), 6, m::openUrl},
    {L("saveTextFile"), 7, m::saveTextFile},
    {L("permissionSnapshot"), 8, m::permissionSnapshot},
    {L("requestPermission"), 9, m::requestPermission},
    {L("openPermissionSettings"), 10, m::openPermissionSettings},
    {L("foregroundApp"), 11, m::foregroundApp},
    {L("clipboardWrite"), 12, m::clipboardWrite},
    {L("pasteIntoForeground"), 13, m::pasteIntoForeground},
    {L("canDeliverText"), 14, m::canDeliverText},
    {L("overlayPresent"), 15, m::overlayPresent},
    {L("overlaySetLevel"), 16, m::overlaySetLevel},
    {L("overlayHide"), 17, m::overlayHide},
    {L("overlaySetOrigin"), 18, m::overlaySetOrigin},
    {L("hotkeyApply"), 19, m::hotkeyApply},
    {L("hotkeyClear"), 20, m::hotkeyClear},
    {L("hotkeyHealth"), 21, m::hotkeyHealth},
    {L("hotkeyStartCapture"), 22, m::hotkeyStartCapture},
    {L("hotkeyStopCapture"), 23, m::hotkeyStopCapture},
    {L("hotkeyLabelForKey"), 24, m::hotkeyLabelForKey},
    {L("capabilities"), 25, m::capabilities},
    {L("settingsSnapshot"), 26, m::settingsSnapshot},
    {L("settingsSet"), 27, m::settingsSet},
    {L("settingsRemove"), 28, m::settingsRemove},
    {L("settingsWrite"), 29, m::settingsWrite},
    {L("settingsSynchronize"), 30, m::settingsSynchronize},
    {L("hotkeyOwnership"), 31, m::hotkeyOwnership},
    {L("hotkeyReadBindings"), 32, m::hotkeyReadBindings},
    {L("hotkeySetChordRef"), 33, m::hotkeySetChordRef},
    {L("hotkeyPresetOptions"), 34, m::hotkeyPresetOptions},
    {L("hotkeyResetBindings"), 35, m::hotkeyResetBindings},
    {L("hotkeyBeginCapture"), 36, m::hotkeyBeginCapture},
    {L("hotkeyEndCapture"), 37, m::hotkeyEndCapture},
    {L("updaterState"), 38, m::updaterState},
    {L("updaterCheckNow"), 39, m::updaterCheckNow},
    {L("updaterChannelDidChange"), 40, m::updaterChannelDidChange},
    {L("statusItemApply"), 41, m::statusItemApply},
    {L("statusItemDestroy"), 42, m::statusItemDestroy},
    {L("appMenuApply"), 43, m::appMenuApply},
    {L("setNativeUiLanguage"), 44, m::setNativeUiLanguage},
    {L("windowChromeState"), 45, m::windowChromeState},
    {L("transcodeToFlac"), 46, m::transcodeToFlac},
    {L("reminderStatus"), 47, m::reminderStatus},
    {L("reminderRequestPermission"), 48, m::reminderRequestPermission},
    {L("reminderOpenSettings"), 49, m::reminderOpenSettings},
    {L("reminderSchedule"), 50, m::reminderSchedule},
    {L("reminderCancel"), 51, m::reminderCancel},
    {L("reminderSnapshot"), 52, m::reminderSnapshot},
    {L("overlayApplyStrings"), 53, m::overlayApplyStrings},
    {L("overlayApplyTokens"), 54, m::overlayApplyTokens},
    {L("systemAudioStart"), 55, m::systemAudioStart},
    {L("systemAudioPause"), 56, m::systemAudioPause},
    {L("systemAudioResume"), 57, m::systemAudioResume},
    {L("systemAudioStop"), 58, m::systemAudioStop},
    {L("systemAudioCancel"), 59, m::systemAudioCancel},
});

// Places are 1...N, each once, whatever order the table is written in.
constexpr bool placesAreComplete() {
  // One slot more than there are rows, so a place is its own index and slot 0 stays unused.
  std::array<bool, kMethods.size() + 1> seen{};
  for (const OrvaneMethod& method : kMethods) {
    // The range is tested first, because the lookup in seen would otherwise run past the array.
    // With 59 rows, 0 and 60 fail on the range, and a second 53 fails on the slot that the first
    // one set.
    if (method.place < 1 || method.place > static_cast<int>(kMethods.size()) ||
        seen[static_cast<std::size_t>(method.place)])
      return false;
    seen[static_cast<std::size_t>(method.place)] = true;
  }
  // As many distinct numbers as rows, all within 1...N, leave no number out, so gaps need no test
  // of their own.
  return true;
}
static_assert(placesAreComplete(), "every method needs its own place in the capability list");

constexpr QLatin1String kReminderPrefix("reminder");

// Finds the exact, case-sensitive name, or gives null. The hash is built on the first call and
// kept; its pointers stay valid because kMethods has static storage. Names must be unique too:
// insert() replaces, so the later of two equal names would be dispatched, and the place check does
// not compare names.
const OrvaneMethod* findMethod(const QString& name) {
  static const QHash<QString, const OrvaneMethod*> byName = [] {
    QHash<QString, const OrvaneMethod*> index;
    for (const OrvaneMethod& method : kMethods)
      index.insert(method.name, &method);
    return index;
  }();
  return byName.value(name, nullptr);
}

}  // namespace

std::span<const OrvaneMethod> orvaneMethodTable() {
  return kMethods;
}

QStringList OrvaneContract::implementedMethods() {
  // Place 1 goes to slot 0 and place 59 to slot 58. The static_assert guarantees that each slot
  // gets filled, so the second loop dereferences without a null check.
  std::array<const OrvaneMethod*, kMethods.size()> inPlace{};
  for (const OrvaneMethod& method : kMethods)
    inPlace[static_cast<std::size_t>(method.place - 1)] = &method;
  QStringList names;
  names.reserve(static_cast<qsizetype>(kMethods.size()));
  for (const OrvaneMethod* method : inPlace)
    names << QString(method->name);
  return names;
}

void dispatchMethodCall(PluginServices& services, const engine::MethodCall& call,
                        const engine::MethodResult& result) {
  const OrvaneArgs args = OrvaneArgs::fromArguments(call.arguments);
  const OrvaneMethod* method = findMethod(call.method);
  // The prefix decides who answers an unknown name: "reminderFoo" goes to reminderUnknown, while
  // "foo" is answered as not implemented right here.
  if (call.method.startsWith(kReminderPrefix)) {
    if (method == nullptr)
      methods::reminderUnknown(result);
    else
      method->handler(services, args, result);
    return;
  }
  if (method == nullptr) {
    result.notImplemented();
    return;
  }
  method->handler(services, args, result);
}

namespace methods {

void contractVersion(PluginServices&, const OrvaneArgs&, const engine::MethodResult& result) {
  result.success(engine::EncodableMap{{QStringLiteral("version"), OrvaneContract::version}});
}

void capabilities(PluginServices&, const OrvaneArgs&, const engine::MethodResult& result) {
  // Built once, on the first call, since the table cannot change at run time.
  static const engine::EncodableList names = [] {
    engine::EncodableList list;
    for (const QString& name : OrvaneContract::implementedMethods())
      list.emplace_back(name);
    return list;
  }();
  result.success(engine::EncodableMap{{QStringLiteral("methods"), names}});
}

void refuse(const engine::MethodResult& result, const QString& code, const QString& message) {
  result.error(code, message, engine::EncodableMap{});
}

}  // namespace methods

}  // namespace orvane::platform
