#pragma once

#include <QString>
#include <functional>

#include "core/src/meeting/meeting_minutes_template.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/themed_widget.h"

class QScrollArea;

namespace orvane {

class CollapsibleInstructions;
class MinutesEditableText;
class MinutesTextEditor;
class OrvanePrimaryButton;
class OrvaneSecondaryButton;
class TemplateRadioList;
class TextBlockView;

// The chosen template with the instructions and the custom template text as typed (the
// receiver trims and bounds them).
using MinutesSaveAction = std::function<void(MeetingMinutesTemplate, const QString& instructions,
                                             const QString& customTemplate)>;

// What both editors start from; copied once when an editor is built.
struct MinutesOptionsStart {
  MeetingMinutesTemplate minutesTemplate = MeetingMinutesTemplate::actions;
  QString instructions;
  QString customTemplate;
};

// The editing state both editors share: the selected template (one not offered becomes
// actions) and the two texts, clamped to their limits. Switching templates keeps both texts.
class MinutesOptionsFields : public QObject {
  Q_OBJECT

 public:
  static constexpr int kCustomTemplateHeight = 112;

  MinutesOptionsFields(const Theme& theme, const AppL10n& l10n, const MinutesOptionsStart& start,
                       int listInset, QObject* parent = nullptr);

  MeetingMinutesTemplate selected() const;
  bool isCustom() const { return selected() == MeetingMinutesTemplate::custom; }
  bool valid() const;
  // Calls `save` with the current values.
  void saveWith(const MinutesSaveAction& save) const;

  TemplateRadioList* list() const { return list_; }
  MinutesEditableText* instructions() const { return instructions_; }
  MinutesEditableText* customTemplate() const { return customTemplate_; }
  // The custom template's editor box, with its title and counter.
  MinutesTextEditor* customTemplateEditor() const { return customEditor_; }

 signals:
  // The template or the custom template text changed.
  void changed();

 private:
  TemplateRadioList* list_;
  MinutesEditableText* instructions_;
  MinutesEditableText* customTemplate_;
  MinutesTextEditor* customEditor_;
};

// The modal sheet that changes the default minutes options: a 520-pixel surface with the
// title and description, the template list and the text of the chosen template in a scrolling
// body, and Cancel and Save at the bottom. Presses on the sheet never reach what lies beneath.
class MeetingMinutesOptionsSheet : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 520;
  static constexpr int kInstructionsHeight = 60;

  MeetingMinutesOptionsSheet(const Theme& theme, const AppL10n& l10n,
                             const MinutesOptionsStart& start, const QString& saveLabel,
                             MinutesSaveAction onSave, std::function<void()> onCancel,
                             QWidget* parent = nullptr);

  const MinutesOptionsFields& fields() const { return *fields_; }
  OrvanePrimaryButton* saveButton() const { return save_; }
  OrvaneSecondaryButton* cancelButton() const { return cancel_; }
  QScrollArea* body() const { return body_; }
  // The height the sheet wants at its width: everything without scrolling.
  int naturalHeight() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void refresh();

  MinutesOptionsFields* fields_;
  MinutesSaveAction onSave_;
  QWidget* header_;
  QScrollArea* body_;
  QWidget* bodyContent_;
  QWidget* instructionsSection_;
  QWidget* footer_;
  OrvanePrimaryButton* save_;
  OrvaneSecondaryButton* cancel_;
};

// The same choices inline (a record's minutes tab): the template list, then the custom
// template's editor or the collapsible instructions, then the actions. Save acts only while
// saving is allowed and the options are valid.
class MeetingMinutesInlineOptions : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kActionsGap = 16;
  static constexpr int kButtonGap = 8;

  struct Options {
    MinutesOptionsStart start;
    QString saveLabel;
    bool canSave = true;
    bool showsCancel = false;
    std::function<void()> onCancel;
    MinutesSaveAction onSave;
  };

  MeetingMinutesInlineOptions(const Theme& theme, const AppL10n& l10n, Options options,
                              QWidget* parent = nullptr);

  // The identity a caller gives the editor of one record in one open state, so that a new
  // record or a reopened editor starts from the record's values again.
  static QString identityFor(const QString& recordId, bool open);

  const MinutesOptionsFields& fields() const { return *fields_; }
  CollapsibleInstructions* collapsibleInstructions() const { return collapsible_; }
  OrvanePrimaryButton* saveButton() const { return save_; }
  OrvaneSecondaryButton* cancelButton() const { return cancel_; }

 private:
  void refresh();

  Options options_;
  MinutesOptionsFields* fields_;
  CollapsibleInstructions* collapsible_;
  OrvanePrimaryButton* save_;
  OrvaneSecondaryButton* cancel_ = nullptr;
};

}  // namespace orvane
