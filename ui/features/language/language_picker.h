#pragma once

#include <functional>
#include <optional>

#include "core/src/settings/lumeth_ui_language.h"
#include "ui/kit/widgets/orvane_menu_button.h"

namespace orvane {

// The interface languages in the order they are offered.
QList<LumethUILanguage> offeredLanguages();
// A language's label in its own language: "简体中文", "English".
QString languageLabel(LumethUILanguage language);

// The face of the language picker: the chosen language's label, or "请选择 / Select" (muted)
// while none is chosen.
class LanguagePickerFace : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr const char* kNoChoice = "请选择 / Select";

  explicit LanguagePickerFace(const Theme& theme, QWidget* parent = nullptr);

  void setSelected(std::optional<LumethUILanguage> selected);
  QString text() const;
  QSize sizeHint() const override { return QSize(290, 40); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<LumethUILanguage> selected_;
};

// A drop-down of the interface languages, each with its own label, the selected one checked.
class LanguagePicker : public OrvaneMenuButton<LumethUILanguage> {
 public:
  static constexpr const char* kSemanticLabel = "语言 / Language";

  LanguagePicker(const Theme& theme, std::optional<LumethUILanguage> selected,
                 std::function<void(LumethUILanguage)> onSelected, QWidget* parent = nullptr);

  void setSelected(std::optional<LumethUILanguage> selected);
  std::optional<LumethUILanguage> selected() const { return selected_; }
  LanguagePickerFace* pickerFace() const { return face_; }
  // The options as offered: label and check mark, in order.
  QList<OrvaneMenuOption<LumethUILanguage>> options() const;

 private:
  LanguagePickerFace* face_;
  std::optional<LumethUILanguage> selected_;
};

}  // namespace orvane
