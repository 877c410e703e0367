/*
 * Declares a pressable row that shows one template and the list widget that holds such rows. Each
 * row carries the template value it stands for, so the list can find a row by value. The selected
 * state lives in two places, as a flag in each row and as a value in the list, so a change of
 * selection has to reach both.
 */
#pragma once

#include <QList>
#include <functional>

#include "core/src/meeting/meeting_minutes_template.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

class AnimatedValue;

// One offered template: a radio circle, the name above its summary; tinted while selected.
class TemplateRadioRow : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr int kRadio = 16;
  static constexpr qreal kRadioBorder = 1.6;
  static constexpr int kDot = 7;
  static constexpr int kVerticalPadding = 13;
  static constexpr int kRadioGap = 12;

  TemplateRadioRow(const Theme& theme, MeetingMinutesTemplate value, int sideInset,
                   QWidget* parent = nullptr);

  MeetingMinutesTemplate value() const { return value_; }
  void setTexts(const QString& name, const QString& summary, const QString& selectedWord);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }

  QSize sizeHint() const override;
  // The row's height depends on the width it gets, so layouts must be told to ask
  // heightForWidth(); without this they would use sizeHint() alone.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  qreal textLeft() const;

  MeetingMinutesTemplate value_;
  int sideInset_;
  QString name_;
  QString summary_;
  QString selectedWord_;
  bool selected_ = false;
  // Has no initializer, unlike selected_, so the constructor must set it before anything reads it.
  AnimatedValue* selection_;
};

// The offered templates (brief, actions, topics, custom) as radio rows; a template that is not
// offered selects actions.
class TemplateRadioList : public ThemedWidget {
  Q_OBJECT

 public:
  TemplateRadioList(const Theme& theme, MeetingMinutesTemplate selected, int sideInset,
                    std::function<void(MeetingMinutesTemplate)> onChanged,
                    QWidget* parent = nullptr);

  void setTexts(const AppL10n& l10n);
  void setSelected(MeetingMinutesTemplate selected);
  MeetingMinutesTemplate selected() const { return selected_; }
  TemplateRadioRow* row(MeetingMinutesTemplate value) const;

 private:
  MeetingMinutesTemplate selected_;
  QList<TemplateRadioRow*> rows_;
  // Calling an empty std::function throws std::bad_function_call, so this needs a target or a
  // check before the call.
  std::function<void(MeetingMinutesTemplate)> onChanged_;
};

}  // namespace orvane
