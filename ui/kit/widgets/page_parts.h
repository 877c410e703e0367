#pragma once

#include <QPointer>
#include <functional>
#include <optional>

#include "ui/kit/widgets/hover_pressable.h"
#include "ui/kit/widgets/text_block_view.h"

class QSpacerItem;
class QVBoxLayout;

namespace orvane {

class AnimatedValue;

// A text with **bold** runs: the bold runs at weight 700 in `boldColor` (the text's own
// colour unless given). It wraps; overflowing text is clipped.
class MarkdownBoldText : public TextBlockView {
  Q_OBJECT

 public:
  MarkdownBoldText(const Theme& theme, const QString& text, OrvaneTextRole role, ColorRole color,
                   ColorRole boldColor = {}, QWidget* parent = nullptr);
  void setText(const QString& text);

 private:
  void rebuild();

  QString text_;
  OrvaneTextRole role_;
  ColorRole color_;
  ColorRole boldColor_;
};

// A small label above a section, in the `eyebrow` role in `inkMuted`.
class Eyebrow : public TextBlockView {
  Q_OBJECT

 public:
  Eyebrow(const Theme& theme, const QString& text, QWidget* parent = nullptr);

  void setText(const QString& text);
  // Wraps onto up to `lines` lines instead of one (narrow label columns).
  void setMaxLines(int lines);

 private:
  QString text_;
  int maxLines_ = 1;
};

// The tag above a page title: a dot (`accent` while live) and its label.
class StageTag : public ThemedWidget {
  Q_OBJECT

 public:
  StageTag(const Theme& theme, const QString& label, bool live, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setLive(bool live);
  bool isLive() const { return live_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString label_;
  bool live_;
};

// A page header: an optional stage tag, the title (or a view in its place), an optional
// subtitle with bold runs, and an optional trailing view at the bottom right.
class PageStage : public ThemedWidget {
  Q_OBJECT

 public:
  struct Options {
    QString title;
    QWidget* titleWidget = nullptr;  // replaces the title
    QString subtitle;                // none when empty
    std::optional<int> subtitleMaxWidth;
    int subtitleGap = 10;
    bool compact = false;
    StageTag* stageTag = nullptr;
    QWidget* trailing = nullptr;
  };

  PageStage(const Theme& theme, Options options, QWidget* parent = nullptr);

  // The title shown when there is no title view.
  void setTitle(const QString& title);
  // An empty subtitle hides it and its gap.
  void setSubtitle(const QString& subtitle);

  // None when a title view stands in its place.
  TextBlockView* titleView() const { return title_; }
  // Hidden while the subtitle is empty.
  MarkdownBoldText* subtitleView() const { return subtitle_; }

 private:
  QString titleText_;
  int subtitleGap_;
  TextBlockView* title_ = nullptr;
  QSpacerItem* subtitleSpace_;
  MarkdownBoldText* subtitle_;
  std::optional<QString> subtitleText_;  // none until the first subtitle
};

// One setting: a hairline above, the title and detail on the left, the control on the right.
// A disabled row fades to 40 % and passes no pointer input to its control.
class SettingRow : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr qreal kDisabledOpacity = 0.4;

  SettingRow(const Theme& theme, const QString& title, QWidget* trailing,
             const QString& detail = {}, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  const QString& title() const { return title_; }
  void setDetail(const QString& detail);
  const QString& detail() const { return detail_; }
  // A view in place of the detail text; the row owns it.
  void setDetailWidget(QWidget* detail);
  void setRowEnabled(bool enabled);

  bool isRowEnabled() const { return enabled_; }
  QWidget* trailing() const { return trailing_; }
  qreal opacity() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyOpacity(qreal opacity);

  QString title_;
  QString detail_;
  TextBlockView* titleView_;
  TextBlockView* detailView_;
  QPointer<QWidget> detailWidget_;
  QVBoxLayout* textColumn_;
  QWidget* trailing_;
  bool enabled_ = true;
  AnimatedValue* opacity_;
};

// Setting rows under a label: the label in a 120-pixel column, the rows beside it.
class SettingGroup : public ThemedWidget {
  Q_OBJECT

 public:
  SettingGroup(const Theme& theme, const QString& label, QList<SettingRow*> rows = {},
               QWidget* parent = nullptr);

  void addRow(SettingRow* row);
  const QList<SettingRow*>& rows() const { return rows_; }
  void setLabel(const QString& label);

 private:
  Eyebrow* eyebrow_;
  QVBoxLayout* column_;
  QList<SettingRow*> rows_;
};

// A page footer: a hairline, 20 pixels, then the content.
class PageFoot : public ThemedWidget {
  Q_OBJECT

 public:
  // The footer's text style: 13 points, line height 1.4, in `inkMuted`.
  static const TextSpec kTextStyle;

  explicit PageFoot(const Theme& theme, QWidget* content = nullptr, QWidget* parent = nullptr);
  // The footer owns its content.
  void setContent(QWidget* content);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVBoxLayout* column_;
};

// The row of a LastRecordFoot: eyebrow, title, meta and action, all `ink` while hovered.
class LastRecordRow : public HoverPressable {
  Q_OBJECT

 public:
  struct Texts {
    QString eyebrow;
    QString title;
    QString meta;
    QString actionLabel;

    bool operator==(const Texts&) const = default;
  };

  LastRecordRow(const Theme& theme, Texts texts, std::function<void()> onTap,
                QWidget* parent = nullptr);

  void setTexts(Texts texts);
  QColor titleColor() const;
  QColor otherColor() const;
  QSize sizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  Texts texts_;
};

// A footer linking to the last record.
class LastRecordFoot : public PageFoot {
  Q_OBJECT

 public:
  LastRecordFoot(const Theme& theme, LastRecordRow::Texts texts, std::function<void()> onTap,
                 QWidget* parent = nullptr);
  LastRecordRow* row() const { return row_; }

 private:
  LastRecordRow* row_;
};

}  // namespace orvane
