#pragma once

#include <functional>
#include <optional>

#include "core/src/settings/lumeth_ui_language.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class LanguagePicker;

// The first screen of a user who never chose an interface language: the brand, the title
// "语言 / Language" and the language picker, in both languages at once. A choice shows in the
// picker at once and goes to `onChosen` (also when it is the language already shown); the page
// stores nothing itself.
class LanguageSelectionPage : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr const char* kTitle = "语言 / Language";

  LanguageSelectionPage(const Theme& theme, std::function<void(LumethUILanguage)> onChosen,
                        QWidget* parent = nullptr);

  LanguagePicker* picker() const { return picker_; }
  std::optional<LumethUILanguage> chosen() const { return chosen_; }
  // Runs the choice as the picker does.
  void choose(LumethUILanguage language);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void(LumethUILanguage)> onChosen_;
  std::optional<LumethUILanguage> chosen_;
  LanguagePicker* picker_;
};

}  // namespace orvane
