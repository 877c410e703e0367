#pragma once

#include <QDate>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/src/capture/entry_item.h"
#include "core/src/util/scheduler.h"
#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

class AppContext;
class HomeListSection;

// The icon button of a today row: set as to-do, complete, or reopen.
class TodayEntryAction : public HoverPressable {
  Q_OBJECT

 public:
  enum class Kind { setAsTask, complete, reopen };
  static Kind kindOf(const EntryItem& entry);

  TodayEntryAction(const Theme& theme, Kind kind, QWidget* parent = nullptr);
  Kind kind() const { return kind_; }
  QSize sizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  Kind kind_;
};

// One of today's entries: the action, the content over its source, the creation time.
class TodayRow : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr qreal kVerticalPadding = 9;
  static constexpr qreal kSourceGap = 2;
  static constexpr qreal kContentPoints = 14.5;
  static constexpr qreal kSourcePoints = 10.5;

  TodayRow(const Theme& theme, const EntryItem& entry, QString sourceLabel, QString time,
           QString actionLabel, std::function<void()> onAction, QWidget* parent = nullptr);

  TodayEntryAction* action() const { return action_; }
  const QString& content() const { return content_; }
  const QString& sourceLabel() const { return source_; }
  bool isStruckThrough() const { return struck_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString content_;
  QString source_;
  QString time_;
  bool struck_;
  TodayEntryAction* action_;
};

// The home page's "today" section: up to three of the quick-capture entries created on the
// current local day, newest first, each with one action. The day is checked every minute and
// whenever the application becomes active; an entry's action cannot run twice at once.
class HomeTodayEntries : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kShownRows = 3;
  static constexpr Millis kDayCheckPeriod{60'000};
  static constexpr Millis kUndoToastDuration{6'000};

  HomeTodayEntries(const Theme& theme, AppContext& context, std::function<void()> seeAll,
                   QWidget* parent = nullptr);
  ~HomeTodayEntries() override;

  HomeListSection* section() const { return section_; }
  const QDate& day() const { return day_; }
  bool isRunning(const QString& id) const { return running_.contains(id); }

  // Takes the clock's local date; rebuilds when it changed.
  void refreshDay();
  // Rebuilds the rows from the entry controller.
  void refresh();

 private:
  void runAction(const EntryItem& entry);

  AppContext& context_;
  std::function<void()> seeAll_;
  HomeListSection* section_;
  QDate day_;
  QSet<QString> running_;
  // What the rows show, to skip rebuilding identical ones.
  QStringList rowsKey_;
  std::shared_ptr<ScheduledTask> dayCheck_;
};

}  // namespace orvane
