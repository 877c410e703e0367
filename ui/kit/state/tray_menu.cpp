/*
 * Builds the tray menu as plain values in two steps. TrayMenuCopy::of resolves the texts for a
 * language and a state, then buildTrayMenu joins them with a state and the caller's actions into
 * entries. Whether the copy holds a shell part decides between the short and the full menu. Both
 * steps need the same state: the status line is fixed in the first, while the start and stop
 * labels, permission statuses and recent records are read in the second.
 */
#include "ui/kit/state/tray_menu.h"

#include "core/src/history/history_record.h"
#include "core/src/util/elapsed_label.h"
#include "core/src/util/wire_enum.h"
#include "ui/kit/state/permission_wording.h"

namespace orvane {

namespace {

constexpr qsizetype kSnippetCodePoints = 48;
constexpr qsizetype kRecentRecords = 3;

// A paused recorder does not count as dictating, which matches statusLine, where a pause is worded
// as a meeting.
bool isDictating(const RecorderState& state) {
  const auto* recording = std::get_if<RecorderRecording>(&state);
  return recording && recording->mode == RecordingMode::singleSpeaker;
}

// A paused meeting still counts, so its entry keeps offering to stop rather than to start a second
// one.
bool isInMeeting(const RecorderState& state) {
  if (const auto* recording = std::get_if<RecorderRecording>(&state))
    return recording->mode == RecordingMode::multiSpeaker;
  if (const auto* paused = std::get_if<RecorderPaused>(&state))
    return paused->mode == RecordingMode::multiSpeaker;
  return false;
}

QString statusLine(const AppL10n& l10n, const OrvaneCoordinatorState& state,
                   const QMap<RecordingMode, QString>& titles) {
  const QString elapsed = elapsedClockLabel(state.recordingElapsed);
  const auto withMode = [&](const char* key, RecordingMode mode, bool withTime) {
    LocalizedArgs args{{QStringLiteral("modeTitle"), titles.value(mode)}};
    if (withTime)
      args.insert(QStringLiteral("elapsedTime"), elapsed);
    return l10n.lookup(QString::fromLatin1(key), args);
  };
  // The last branch takes every alternative not named above it. A new recorder state would
  // therefore compile without complaint and show the microphone permission sentence until it gets
  // its own branch.
  return std::visit(
      [&](const auto& s) -> QString {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, RecorderIdle>)
          return l10n.string(QStringLiteral("uiReady"));
        else if constexpr (std::is_same_v<S, RecorderRecording>)
          return withMode("uiRecording", s.mode, true);
        else if constexpr (std::is_same_v<S, RecorderPaused>)
          return withMode("uiPaused", RecordingMode::multiSpeaker, true);
        else if constexpr (std::is_same_v<S, RecorderProcessing>)
          return withMode("menuBarTranscribingStatus", RecordingMode::singleSpeaker, false);
        else
          return l10n.string(QStringLiteral("uiMicrophonePermissionIsRequiredToRecord"));
      },
      state.recorderState);
}

// A disabled entry drops its action, so a host that invokes it regardless finds an empty function
// instead of starting the operation.
TrayMenuEntry entry(QString id, QString label, bool enabled, std::function<void()> action) {
  TrayMenuEntry e;
  e.id = std::move(id);
  e.label = std::move(label);
  e.enabled = enabled;
  if (enabled)
    e.action = std::move(action);
  return e;
}

}  // namespace

TrayMenuCopy TrayMenuCopy::of(const AppL10n& l10n, const OrvaneCoordinatorState& state,
                              bool withShell, HostPlatform platform) {
  TrayMenuCopy copy;
  copy.showWindow = l10n.string(QStringLiteral("trayShowMainWindow"));
  copy.startDictation = l10n.string(QStringLiteral("trayStartVoiceInput"));
  copy.stopDictation = l10n.string(QStringLiteral("trayStopVoiceInput"));
  copy.startMeeting = l10n.string(QStringLiteral("trayStartMeeting"));
  copy.stopMeeting = l10n.string(QStringLiteral("trayStopMeeting"));
  copy.checkForUpdates = l10n.string(QStringLiteral("uiCheckForUpdates"));
  copy.updatesUnavailable = l10n.string(QStringLiteral("updatesUnavailableInThisBuild"));
  copy.quit = l10n.string(QStringLiteral("uiQuitOrvane"));
  if (!withShell)
    return copy;
  TrayShellCopy shell;
  // The titles must be filled before statusLine is called, since it looks the mode up in this map
  // and a missing mode would give an empty title.
  shell.modeTitles = {
      {RecordingMode::singleSpeaker, l10n.recordTitle(QStringLiteral("Voice Input"))},
      {RecordingMode::multiSpeaker, l10n.recordTitle(QStringLiteral("Meeting"))}};
  shell.statusLine = statusLine(l10n, state, shell.modeTitles);
  // The order of this list is the order of the permission entries in the submenu. A kind added
  // here also gets its title, and where it applies its action, from the loop below.
  shell.permissionKinds = {PermissionKind::microphone, PermissionKind::inputInjection,
                           PermissionKind::globalKeyObservation};
  shell.settings = l10n.string(QStringLiteral("uiSettings"));
  shell.permissions = l10n.string(QStringLiteral("uiPermissions"));
  for (PermissionKind kind : shell.permissionKinds) {
    shell.permissionTitles.insert(kind, l10n.string(permissionTitleKey(kind, platform)));
    if (permissionActionHelps(kind, platform))
      shell.actionablePermissions.append(kind);
  }
  shell.statusTexts = {{PermissionStatus::authorized, l10n.string(QStringLiteral("uiAuthorized"))},
                       {PermissionStatus::denied, l10n.string(QStringLiteral("uiDenied"))},
                       {PermissionStatus::unknown, l10n.string(QStringLiteral("uiUnknown"))}};
  shell.recentActivity = l10n.string(QStringLiteral("menuRecentActivity"));
  shell.emptyHistory = l10n.string(QStringLiteral("menuBarEmptyHistoryMessage"));
  copy.shell = std::move(shell);
  return copy;
}

// Lengths are counted in code points, not UTF-16 units, so the cut cannot split a surrogate pair
// such as an emoji. A line of 48 code points is returned whole; one of 50 becomes its first 48
// plus the ellipsis, 49 in all. Text that starts with a line break gives an empty snippet, because
// only the part before the first break is used.
QString trayRecordSnippet(const QString& text) {
  const QString line = text.section(u'\n', 0, 0).trimmed();
  const QList<uint> codePoints = line.toUcs4();
  if (codePoints.size() <= kSnippetCodePoints)
    return line;
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()),
                           kSnippetCodePoints) +
         QStringLiteral("…");
}

QList<TrayMenuEntry> buildTrayMenu(const OrvaneCoordinatorState& state, const TrayMenuCopy& copy,
                                   bool updaterCanCheck, bool updaterConfigured,
                                   bool recordingAllowed, const TrayMenuActions& actions) {
  // The wrapper holds its own copy of the action, so the entries stay usable after `actions` is
  // gone. An empty action becomes a callable that does nothing, since calling an empty
  // std::function would throw.
  const auto run = [](const std::function<void()>& action) {
    return [action] {
      if (action)
        action();
    };
  };
  const TrayMenuEntry showWindow =
      entry(QStringLiteral("showWindow"), copy.showWindow, true, run(actions.showMainWindow));
  // The state picks the label, but `recordingAllowed` alone picks whether the entry can be chosen;
  // a stop label can thus be disabled too.
  const TrayMenuEntry dictation =
      entry(QStringLiteral("voiceInput"),
            isDictating(state.recorderState) ? copy.stopDictation : copy.startDictation,
            recordingAllowed, run(actions.toggleDictation));
  const TrayMenuEntry meeting =
      entry(QStringLiteral("meeting"),
            isInMeeting(state.recorderState) ? copy.stopMeeting : copy.startMeeting,
            recordingAllowed, run(actions.toggleMeeting));
  // Two different reasons disable this entry. A configured updater that cannot check right now
  // leaves it disabled without explanation; an unconfigured one also adds the detail text below.
  TrayMenuEntry updates = entry(QStringLiteral("checkForUpdates"), copy.checkForUpdates,
                                updaterConfigured && updaterCanCheck, run(actions.checkForUpdates));
  if (!updaterConfigured)
    updates.detail = copy.updatesUnavailable;
  const TrayMenuEntry quit = entry(QStringLiteral("quit"), copy.quit, true, run(actions.quit));

  // The short menu leaves out the status line, permissions, recent records and settings, whose
  // texts exist only in the shell copy.
  if (!copy.shell)
    return {showWindow, TrayMenuEntry::separator(), dictation, meeting, TrayMenuEntry::separator(),
            updates,    TrayMenuEntry::separator(), quit};

  const TrayShellCopy& shell = *copy.shell;
  TrayMenuEntry permissions =
      entry(QStringLiteral("permissions"), shell.permissions, true, std::function<void()>());
  const PermissionSnapshot statuses = state.permissions.snapshot();
  for (PermissionKind kind : shell.permissionKinds) {
    // Copied for each entry because the lambda outlives this call; capturing `actions` by
    // reference would leave it dangling.
    const auto request = actions.requestPermission;
    permissions.children << entry(QStringLiteral("permission:") + toWireName(kind),
                                  shell.permissionTitles.value(kind) + QStringLiteral(" · ") +
                                      shell.statusTexts.value(statuses[kind]),
                                  shell.actionablePermissions.contains(kind), [request, kind] {
                                    if (request)
                                      request(kind);
                                  });
  }

  TrayMenuEntry recent =
      entry(QStringLiteral("recent"), shell.recentActivity, true, std::function<void()>());
  const QList<HistoryRecord>& history = state.history.get();
  if (history.isEmpty()) {
    // The disabled placeholder keeps `children` non-empty. With an empty list the entry would stop
    // being a submenu and become a plain item without an action.
    recent.children << entry(QStringLiteral("recent:empty"), shell.emptyHistory, false, {});
  } else {
    // Takes the records from the front of the list in the order the state holds them, without
    // sorting. mid stops at the end of the list, so a history of two records gives two entries.
    for (const HistoryRecord& record : history.mid(0, kRecentRecords)) {
      // The optimized text is preferred; a record without one falls back to its cleaned
      // transcript.
      const QString text =
          record.optimizedText.isEmpty() ? record.cleanedTranscript : record.optimizedText;
      // The callback and the id are copied so that the entry still opens its record after the
      // state and `actions` have changed or gone.
      const auto open = actions.openRecord;
      const QString id = record.id;
      recent.children << entry(
          QStringLiteral("recent:") + record.id,
          shell.modeTitles.value(record.mode) + QStringLiteral(" · ") + trayRecordSnippet(text),
          true, [open, id] {
            if (open)
              open(id);
          });
    }
  }

  return {entry(QStringLiteral("status"), shell.statusLine, false, {}),
          TrayMenuEntry::separator(),
          showWindow,
          TrayMenuEntry::separator(),
          dictation,
          meeting,
          TrayMenuEntry::separator(),
          permissions,
          recent,
          TrayMenuEntry::separator(),
          entry(QStringLiteral("settings"), shell.settings, true, run(actions.openSettings)),
          updates,
          TrayMenuEntry::separator(),
          quit};
}

}  // namespace orvane
