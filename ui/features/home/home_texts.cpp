/*
 * Turns a snapshot of the app's state into the wording and figures that the home page displays.
 * The hour, language, host and recorder state all arrive as arguments and nothing is kept between
 * calls, so a caller has to ask again whenever one of them changes. Fixed sentences are looked up
 * by key, while sentences that carry a shortcut label are assembled here in Chinese and English
 * and handed to inlineText. Where several messages could apply, the order of the early returns is
 * the priority, so moving a branch changes what the user sees.
 */
#include "ui/features/home/home_texts.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "core/src/history/lumeth_stats.h"
#include "core/src/shortcuts/binding_table.h"
#include "ui/kit/l10n/flow_l10n.h"
#include "ui/kit/state/host_platform_rules.h"
#include "ui/kit/state/permission_wording.h"
#include "ui/kit/texts/inline_text.h"
#include "ui/kit/texts/microphone_banner.h"
#include "ui/kit/texts/shortcuts_off_message.h"
#include "ui/kit/widgets/date_format.h"

namespace orvane {
namespace {

// The ranges are inclusive and leave no hour without a key: 10 is still morning, 11 is already
// "uiHello". What no range takes, 23 and 0 to 4, falls through to "uiWorkingLate".
QString greetingKey(int hour) {
  if (hour >= 5 && hour <= 10)
    return QStringLiteral("uiGoodMorning");
  if (hour >= 11 && hour <= 13)
    return QStringLiteral("uiHello");
  if (hour >= 14 && hour <= 17)
    return QStringLiteral("uiGoodAfternoon");
  if (hour >= 18 && hour <= 22)
    return QStringLiteral("uiGoodEvening");
  return QStringLiteral("uiWorkingLate");
}

// Stands in for a figure that cannot be worked out, so that it is not mistaken for a real zero.
const QString kDash = QStringLiteral("—");

}  // namespace

QString greetingText(const std::optional<QString>& displayName, int hour, const AppL10n& l10n) {
  const QString key = greetingKey(hour);
  // An absent name and one made of spaces both end up empty here and get the plain greeting, which
  // avoids a greeting addressed to nobody.
  const QString name = displayName ? displayName->trimmed() : QString();
  if (name.isEmpty())
    return l10n.string(key);
  // The named variant's key is the plain key plus "Name", for example "uiHelloName". A new key in
  // greetingKey therefore needs a second text with a name placeholder.
  return l10n.lookup(key + QStringLiteral("Name"), {{QStringLiteral("name"), name}});
}

// The recorder state is tested first and the idle hints come last, so a running recording replaces
// the advice on how to start one. Both labels have the same type and the meeting label comes
// first, so swapped arguments would compile and name the wrong shortcut.
QString greetingSubtitle(const AppL10n& l10n, const std::optional<QString>& meetingLabel,
                         VoiceInputPolishLevel polishLevel, const RecorderState& recorder,
                         const std::optional<QString>& dictationLabel) {
  if (const auto* recording = std::get_if<RecorderRecording>(&recorder)) {
    // The shortcut named is the one matching the recording's mode: singleSpeaker takes the
    // dictation label, any other mode the meeting label. If that one is unbound the text points to
    // the controls, even when the other shortcut is bound.
    const auto& label =
        recording->mode == RecordingMode::singleSpeaker ? dictationLabel : meetingLabel;
    if (!label)
      return l10n.string(QStringLiteral("recordingFinishWithControlsHint"));
    return inlineText(l10n, QStringLiteral("正在录音，按 ") + *label + QStringLiteral(" 结束。"),
                      QStringLiteral("Recording in progress — press ") + *label +
                          QStringLiteral(" again to finish."));
  }
  if (std::holds_alternative<RecorderPaused>(recorder)) {
    // The paused sentence names both shortcuts, dictation to resume and meeting to finish, so one
    // missing label is enough to fall back to the general hint.
    if (!dictationLabel || !meetingLabel)
      return l10n.string(QStringLiteral("meetingPausedControlsHint"));
    return inlineText(
        l10n,
        QStringLiteral("会议已暂停，按 ") + *dictationLabel + QStringLiteral(" 继续，或按 ") +
            *meetingLabel + QStringLiteral(" 结束。"),
        QStringLiteral("Meeting paused — press ") + *dictationLabel +
            QStringLiteral(" to resume or ") + *meetingLabel + QStringLiteral(" to finish."));
  }
  if (std::holds_alternative<RecorderProcessing>(recorder)) {
    // With polishing off the wait is described as transcribing, otherwise as polishing.
    return l10n.string(polishLevel == VoiceInputPolishLevel::off
                           ? QStringLiteral("uiTranscribingSpeech")
                           : QStringLiteral("uiPolishingYourDictation"));
  }
  // From here on the recorder is in none of the states above. Dictation is advertised first, a
  // meeting shortcut is mentioned only when dictation has none, and with neither bound the text
  // says that shortcuts are off.
  if (!dictationLabel) {
    if (!meetingLabel)
      return l10n.string(QStringLiteral("uiGlobalShortcutsAreOffRecordFromTheMenuBarOr"));
    return inlineText(
        l10n, QStringLiteral("按 ") + *meetingLabel + QStringLiteral(" 记录会议。"),
        QStringLiteral("Press ") + *meetingLabel + QStringLiteral(" to capture a meeting."));
  }
  return inlineText(l10n,
                    QStringLiteral("在任意应用里按 ") + *dictationLabel +
                        QStringLiteral(" 开口，成稿会写回光标处。不需要打开这里。"),
                    QStringLiteral("Press ") + *dictationLabel +
                        QStringLiteral(" in any app to speak. Your draft lands at your cursor. No "
                                       "need to open this window."));
}

QString homeClockLabel(Instant time, const QString& localeName) {
  return formatDate(time, DatePattern::weekdayTime, localeName);
}

bool hasAnyShortcutBinding(const OrvaneCoordinatorState& state) {
  // Only the owning side is consulted, so bindings left in the other table do not count.
  // shortcutBindings is dereferenced without a test and must be set whenever nativeShortcutOwned
  // is false.
  return state.nativeShortcutOwned ? state.nativeShortcutState.hasAnyBinding()
                                   : state.shortcutBindings->hasAnyBinding();
}

std::optional<BannerInfo> homeBanner(
    const HomeBannerActions& actions, const QString& joinedLabels, const AppL10n& l10n,
    HostPlatform host, const OrvaneCoordinatorState& state,
    const std::optional<LocalizedMessage>& deviceRegistrationError) {
  // First: it is why every cloud feature fails, and the banner offers the way out.
  if (deviceRegistrationError) {
    // The reason is resolved to text in the current language first and then placed into the
    // surrounding message as errorDetail.
    return BannerInfo{
        BannerStyle::warning, l10n.string(QStringLiteral("failureDeviceRegistrationTitle")),
        l10n.lookup(QStringLiteral("failureDeviceRegistrationMessage"),
                    {{QStringLiteral("errorDetail"),
                      deviceRegistrationError->resolve(l10n.lookupFunction())}}),
        l10n.string(QStringLiteral("failureTryAgain")), actions.retryDeviceRegistration};
  }
  if (state.errorMessage) {
    const QString text = state.errorMessage->resolve(l10n.lookupFunction());
    // A blank text would raise an empty warning and hide the permission banners below.
    if (!text.trimmed().isEmpty()) {
      return BannerInfo{BannerStyle::warning, l10n.string(QStringLiteral("uiSomethingWentWrong")),
                        text, l10n.string(QStringLiteral("uiCopyDiagnostics")),
                        actions.copyDiagnostics};
    }
  }
  const QString openGuide = l10n.string(QStringLiteral("uiOpenGuide"));
  // An empty result means the microphone needs no banner, and the checks go on to the lesser
  // problems.
  if (std::optional<BannerInfo> microphone =
          microphoneBanner(state.permissions, host, l10n, actions.openPermissionsGuide))
    return microphone;
  if (state.permissions.accessibility != PermissionStatus::authorized) {
    return BannerInfo{BannerStyle::info, l10n.string(QStringLiteral("uiAutoPasteDisabled")),
                      l10n.string(autoPasteHintKey(host)), openGuide, actions.openPermissionsGuide};
  }
  // The two remaining checks concern shortcuts, so they are skipped when nothing is bound: a user
  // without shortcuts has nothing to repair.
  const bool bound = hasAnyShortcutBinding(state);
  // A state that has not been reported counts as notNeeded, so it raises no banner.
  const auto runtime = state.hotkeyRuntimeState.value_or(HotkeyRuntimeState::notNeeded);
  if (bound && (runtime == HotkeyRuntimeState::disabledKillSwitch ||
                runtime == HotkeyRuntimeState::disabledThisLaunch)) {
    // This banner has no button label and an empty action; its message alone has to tell the user
    // what to do.
    return BannerInfo{BannerStyle::info,
                      l10n.string(QStringLiteral("uiShortcutsOffForThisLaunch")),
                      escapeHatchMessage(runtime, l10n, host),
                      std::nullopt,
                      {}};
  }
  if (!isWindowsHost(host) && bound &&
      state.permissions.inputMonitoring != PermissionStatus::authorized) {
    // On Linux key observation is no setting: the session lacks XInput 2.
    if (host == HostPlatform::linux)
      return BannerInfo{BannerStyle::info, l10n.string(QStringLiteral("uiKeyboardShortcutLimited")),
                        l10n.string(QStringLiteral("permissionLinuxShortcutsMissing")), openGuide,
                        actions.openPermissionsGuide};
    // On the remaining hosts the message names the affected shortcuts. This is the one place where
    // joinedLabels is used.
    return BannerInfo{BannerStyle::info, l10n.string(QStringLiteral("uiKeyboardShortcutLimited")),
                      inlineText(l10n,
                                 QStringLiteral("启用输入监控后，") + joinedLabels +
                                     QStringLiteral(" 快捷键才能在 Orvane 外使用。"),
                                 QStringLiteral("Required to use the ") + joinedLabels +
                                     QStringLiteral(" shortcuts outside Orvane.")),
                      openGuide, actions.openPermissionsGuide};
  }
  return std::nullopt;
}

QList<HomeStat> homeStats(const DashboardMetrics& metrics, const AppL10n& l10n) {
  const auto stat = [&](const char* labelKey, QString value, const char* unitKey) {
    return HomeStat{l10n.string(QLatin1String(labelKey)), std::move(value),
                    l10n.string(QLatin1String(unitKey))};
  };
  // Words without any recorded time give a dash, because "0 minutes" beside a word count would
  // contradict it. With no words and no time the minutes are shown as a number.
  const QString minutes = metrics.words > 0 && metrics.seconds <= 0
                              ? kDash
                              : QString::number(metrics.totalDictationMinutes());
  // wpmSeconds, when present, replaces the total time as the test for whether a speed can be
  // shown. A present value of 0 therefore gives a dash even if seconds is positive.
  const double speedSeconds = metrics.wpmSeconds.value_or(metrics.seconds);
  const QString speed = speedSeconds > 0 ? QString::number(metrics.averageWPM()) : kDash;
  return {
      stat("homeStatWeekLabel", QString::number(metrics.weekly.thisWeek), "homeStatWeekUnit"),
      stat("homeStatDictationLabel", minutes, "homeStatDictationUnit"),
      stat("homeStatWordsLabel", groupedThousands(metrics.words), "homeStatWordsUnit"),
      stat("homeStatSpeedLabel", speed, "homeStatSpeedUnit"),
  };
}

QString groupedThousands(qint64 value) {
  // The magnitude as unsigned: negating the most negative value would overflow.
  const quint64 magnitude =
      value < 0 ? quint64(0) - static_cast<quint64>(value) : static_cast<quint64>(value);
  const QString digits = QString::number(magnitude);
  QString text;
  // Room for the digits, the commas and a sign. For 1234567 that is 7 + 2 + 1 = 10 characters.
  text.reserve(digits.size() + digits.size() / 3 + 1);
  if (value < 0)
    text += u'-';
  for (qsizetype i = 0; i < digits.size(); ++i) {
    const qsizetype fromEnd = digits.size() - i;
    // A comma goes before a digit when the digits left, itself included, are a multiple of three.
    // In 1234567 that happens at i = 1 (6 left) and i = 4 (3 left), giving 1,234,567. The test on
    // i keeps 123 from becoming ",123".
    if (i > 0 && fromEnd % 3 == 0)
      text += u',';
    text += digits[i];
  }
  return text;
}

QString homeRecordTitle(const HistoryRecord& record, const AppL10n& l10n) {
  const QString title = record.displayTitle();
  // The literal "Meeting" is treated as no title of its own, so such a meeting is listed by its
  // text like other records.
  if (record.isMeeting() && title != QLatin1String("Meeting"))
    return l10n.recordTitle(title);
  // Line breaks and runs of spaces are collapsed so the text fits a one-line row. A record with no
  // text left falls back to its title, so the row is not blank.
  const QString text = LumethStats::collapseWhitespace(record.displayText());
  return text.isEmpty() ? l10n.recordTitle(title) : text;
}

}  // namespace orvane
