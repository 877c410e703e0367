/*
 * Builds the settings row that switches the interface language and keeps it in step with the
 * shared language model. A tap goes from the segmented control to the model's `select`, and the
 * model's `changed` signal comes back through `setCurrent`, so the row also follows a change made
 * elsewhere. The factory function wires both directions; the class itself knows only its callback.
 */
#include "ui/features/language/language_settings_row.h"

#include "core/src/ports/system_info.h"
#include "ui/features/language/language_picker.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/ui_language_model.h"

namespace orvane {

// The base class is initialised before the members, so it reads `note` before `note_` moves it
// away.
LanguageSettingsRow::LanguageSettingsRow(const Theme& theme, const QString& title,
                                         LumethUILanguage current,
                                         std::function<void(LumethUILanguage)> onChanged,
                                         std::optional<QString> note, QWidget* parent)
    : SettingRow(theme, title,
                 new OrvaneSegmented<LumethUILanguage>(
                     theme, offeredLanguages(), current, languageLabel,
                     [onChanged = std::move(onChanged)](const LumethUILanguage& language) {
                       if (onChanged)
                         onChanged(language);
                     }),
                 note.value_or(QString()), parent),
      note_(std::move(note)) {
  setObjectName(QStringLiteral("language-settings-row"));
  control_ = static_cast<OrvaneSegmented<LumethUILanguage>*>(trailing());
}

void LanguageSettingsRow::setCurrent(LumethUILanguage current) {
  control_->setSelected(current);
}

bool languageNoteShown(bool hasNativeAppShell, HostPlatform platform) {
  return hasNativeAppShell && platform != HostPlatform::linux;
}

LanguageSettingsRow* languageSettingsRowFor(const Theme& theme, AppContext& context,
                                            bool hasNativeAppShell, QWidget* parent) {
  const AppL10n l10n = context.l10n();
  std::optional<QString> note;
  if (languageNoteShown(hasNativeAppShell, context.systemInfo().platform()))
    note = l10n.string(QStringLiteral("languageNativeSurfacesNextLaunch"));
  UiLanguageModel& language = context.uiLanguage();
  auto* row = new LanguageSettingsRow(
      theme, l10n.string(QStringLiteral("languageTitle")), language.language(),
      [&language](LumethUILanguage chosen) { language.select(chosen); }, note, parent);
  // `row` is the context object, so Qt drops this connection when the row is destroyed. The tap
  // callback holds the model by reference, so the model must outlive the row.
  QObject::connect(&language, &UiLanguageModel::changed, row,
                   [row](LumethUILanguage current) { row->setCurrent(current); });
  return row;
}

}  // namespace orvane
