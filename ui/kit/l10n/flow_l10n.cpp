/*
 * Supplies the texts of the statistics and flow screens, mostly by passing fixed or given keys to
 * the AppL10n object, with two shortcut texts written out here in both languages.
 */
#include "ui/kit/l10n/flow_l10n.h"

namespace orvane {

QString AppStatsLocalization::transcribingInBackground() const {
  return l10n_.string(QStringLiteral("uiTranscribingInBackground"));
}

QString AppStatsLocalization::transcriptionFailed() const {
  return l10n_.string(QStringLiteral("uiTranscriptionFailed"));
}

QString AppStatsLocalization::meetingTranscriptionIsRunning() const {
  return l10n_.string(QStringLiteral("uiMeetingTranscriptionIsRunning"));
}

FlowStatsLocalization flowStats(const AppL10n& l10n) {
  return FlowStatsLocalization(l10n);
}

// The two keys below are tested before the message table, so a table entry added under either name
// would have no effect here until its branch is removed.
QString flowString(const AppL10n& l10n, const QString& key) {
  const bool chinese = isChinese(l10n.localizations());
  if (key == QLatin1String("shortcutUseDefaultAction"))
    return chinese ? QStringLiteral("使用默认") : QStringLiteral("Use default");
  if (key == QLatin1String("shortcutDefaultProvisionalHint"))
    return chinese ? QStringLiteral("默认快捷键为临时方案，后续版本可能调整。")
                   : QStringLiteral(
                         "The default shortcuts are provisional and may change in a later build.");
  return l10n.string(key);
}

}  // namespace orvane
