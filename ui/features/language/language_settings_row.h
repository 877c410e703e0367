#pragma once

#include <functional>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/settings/lumeth_ui_language.h"
#include "ui/kit/widgets/orvane_segmented.h"
#include "ui/kit/widgets/page_parts.h"

namespace orvane {

class AppContext;

// The language setting: a row with a segmented control over the interface languages, the
// current one selected; a tap runs `onChanged` with the segment's language.
class LanguageSettingsRow : public SettingRow {
  Q_OBJECT

 public:
  LanguageSettingsRow(const Theme& theme, const QString& title, LumethUILanguage current,
                      std::function<void(LumethUILanguage)> onChanged,
                      std::optional<QString> note = std::nullopt, QWidget* parent = nullptr);

  OrvaneSegmented<LumethUILanguage>* control() const { return control_; }
  const std::optional<QString>& note() const { return note_; }
  void setCurrent(LumethUILanguage current);

 private:
  OrvaneSegmented<LumethUILanguage>* control_;
  std::optional<QString> note_;
};

// Whether the row notes that the native surfaces (menu bar, update and permission dialogs) switch
// language only at the next launch: with the native application shell, except on Linux, where
// the menu bar, the tray, Qt's dialogs and the native side's dialogs follow a change at once.
bool languageNoteShown(bool hasNativeAppShell, HostPlatform platform);

// The row as the settings page places it: titled "languageTitle", with the note about the
// native surfaces when languageNoteShown, storing a choice through the interface-language model.
LanguageSettingsRow* languageSettingsRowFor(const Theme& theme, AppContext& context,
                                            bool hasNativeAppShell, QWidget* parent = nullptr);

}  // namespace orvane
