#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/src/util/instant.h"
#include "core/src/util/scheduler.h"
#include "ui/kit/widgets/hover_pressable.h"
#include "ui/kit/widgets/text_block.h"

class QVBoxLayout;

namespace orvane {

class Clock;
class KeyCapGroup;

// The status (a dot, the status text, a "/") and the clock. It is the page's only view with
// state of its own: the time it shows, renewed by a one-shot timer at every whole minute.
class HomeStatusLine : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr qreal kDot = 8;
  static constexpr qreal kGap = 10;

  HomeStatusLine(const Theme& theme, const Clock& clock, Scheduler& scheduler, QString localeName,
                 QWidget* parent = nullptr);

  void setStatus(std::optional<QString> status);
  void setLocaleName(QString localeName);
  // The clock as shown (upper case).
  QString clockText() const;
  const std::optional<QString>& status() const { return status_; }
  bool isTimerArmed() const { return timer_.isArmed(); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void tick();

  const Clock& clock_;
  Scheduler& scheduler_;
  QString localeName_;
  std::optional<QString> status_;
  Instant shown_;
  TaskSlot timer_;
};

// One line of a home list: the title and, at the far end, an optional meta text. Without a
// tap handler it does not react; a muted row is a dimmed placeholder.
class HomeListRow : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr qreal kVerticalPadding = 9;
  static constexpr qreal kMetaShare = 0.6;
  static constexpr qreal kMetaGap = 14;
  static constexpr qreal kTitlePoints = 14.5;

  HomeListRow(const Theme& theme, QString title, std::optional<QString> meta, bool muted,
              std::function<void()> onTap, QWidget* parent = nullptr);

  const QString& title() const { return title_; }
  const std::optional<QString>& meta() const { return meta_; }
  bool isMuted() const { return muted_; }

  QSize sizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  QString title_;
  std::optional<QString> meta_;
  bool muted_;
};

// The eyebrow row of a home list: the eyebrow in upper case and the action text at the end;
// the whole row is one pressable area.
class HomeEyebrowRow : public HoverPressable {
  Q_OBJECT

 public:
  HomeEyebrowRow(const Theme& theme, QWidget* parent = nullptr);

  void setTexts(const QString& eyebrow, const QString& action);
  const QString& eyebrow() const { return eyebrow_; }
  QSize sizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  QString eyebrow_;
  QString action_;
};

// An eyebrow row over a list of rows.
class HomeListSection : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kEyebrowGap = 10;

  explicit HomeListSection(const Theme& theme, QWidget* parent = nullptr);

  HomeEyebrowRow* eyebrowRow() const { return eyebrow_; }
  // Replaces the rows; the section owns them.
  void setRows(const QList<QWidget*>& rows);
  const QList<QWidget*>& rows() const { return rows_; }

 private:
  QVBoxLayout* column_;
  HomeEyebrowRow* eyebrow_;
  QList<QWidget*> rows_;
};

// A global shortcut: its key caps (at least `minKeyWidth` wide) and its description. The
// whole row is one pressable area, disabled without an action. A description longer than the
// row wraps onto further lines (between words; the key caps never wrap), so it reads whole.
class HomeShortcutRow : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr qreal kKeyGap = 12;
  static constexpr qreal kDescriptionPoints = 14;
  static constexpr qreal kDescriptionLineHeight = 1.2;
  // The narrowest a description is made beside its caps (when it is longer than that).
  static constexpr qreal kMinDescriptionWidth = 160;

  HomeShortcutRow(const Theme& theme, QWidget* parent = nullptr);

  void setContent(const QString& description, const QStringList& keys, qreal minKeyWidth);
  const QString& description() const { return description_; }
  const QStringList& keys() const;

  // The width the row needs on one line.
  static qreal naturalWidth(const Theme& theme, const QString& description, const QStringList& keys,
                            qreal minKeyWidth);

  // The natural width, at the height of the description on one line.
  QSize sizeHint() const override;
  // The key area and the description at its narrowest: kMinDescriptionWidth (its natural width
  // when shorter), never narrower than its longest word.
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintContent(QPainter& painter, State state) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool showsKeys() const;
  qreal keyAreaWidth() const;
  qreal descriptionLeft() const;
  qreal longestWordWidth() const;
  TextBlock descriptionBlock(const QColor& color) const;

  QString description_;
  qreal minKeyWidth_ = 0;
  KeyCapGroup* caps_;
};

// One statistic: the label in upper case, below it the value and the unit on one baseline.
class HomeStatItem : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr qreal kLabelGap = 5;
  static constexpr qreal kUnitGap = 5;

  HomeStatItem(const Theme& theme, QWidget* parent = nullptr);

  void setTexts(const QString& label, const QString& value, const QString& unit);
  const QString& value() const { return value_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString label_;
  QString value_;
  QString unit_;
};

// A font of the role's family at a point size of its own.
QFont homeFont(const Theme& theme, qreal points, int weight = 400);

}  // namespace orvane
