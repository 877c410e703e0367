#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "core/src/history/history_record.h"
#include "core/src/orchestration/shared.h"
#include "core/src/util/scheduler.h"
#include "ui/features/history/history_feed.h"
#include "ui/features/history/history_item.h"
#include "ui/features/history/history_search_index.h"

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace orvane {

class AnswerDetailView;
class AppContext;
class HistoryDetailView;
class HistoryRow;
class MemoSearchField;
class MenuPopup;
class PageStage;
class ScrimSheet;
class SegmentedControl;
class TextBlockView;
class Theme;
template <typename T>
class OrvaneSegmented;

// The history section: every stored dictation and meeting with the agent's answers, newest day
// first, searchable and filtered by kind. A row opens the record (or answer) in its detail view;
// a record row's context menu (secondary click or the start of a long press) copies or deletes
// it. Records and answers are read afresh from the coordinator on every refresh; only the day
// groups in view (and a screen ahead) have row widgets, so a keystroke stays cheap on a long
// history.
class HistoryPage : public QWidget {
  Q_OBJECT

 public:
  // A press held this long opens the context menu.
  static constexpr Millis kLongPress{500};
  // The filter control is at least this wide; its labels widen it where they need more.
  static constexpr int kFilterWidth = 400;
  // Groups are built until this far below the visible part of the list.
  static constexpr int kPrefetchPixels = 800;

  HistoryPage(const Theme& theme, AppContext& context, QWidget* parent = nullptr);
  ~HistoryPage() override;

  // Actions, for the rows and tests.
  void setSearch(const QString& text);
  void setFilter(HistoryFilter filter);
  void openRecord(const QString& id);
  void back();
  void askToDelete(const QString& id);
  void confirmDelete();
  void cancelDelete();
  void copyRecord(const QString& id);
  // Opens a record row's context menu at a global position.
  void openContextMenu(const QString& id, QPoint globalPosition);

  // State and parts, for tests.
  std::optional<QString> openedId() const { return openedId_; }
  std::optional<QString> pendingDelete() const { return pendingDelete_; }
  HistoryFilter filter() const { return filter_; }
  int itemCount() const { return int(itemCount_); }
  const QList<HistoryDateGroup>& groups() const { return groups_; }
  int builtGroupCount() const { return builtGroups_; }
  int builtRowCount() const { return int(rows_.size()); }
  HistoryRow* row(const QString& key) const { return rows_.value(key); }
  PageStage* stage() const { return stage_; }
  TextBlockView* countView() const { return count_; }
  MemoSearchField* searchField() const { return search_; }
  SegmentedControl* filterControl() const;
  TextBlockView* storageErrorLine() const { return storageError_; }
  QWidget* emptyState() const { return empty_; }
  QScrollArea* list() const { return list_; }
  HistoryDetailView* detail() const;
  AnswerDetailView* answerView() const;
  ScrimSheet* deleteDialog() const;
  MenuPopup* contextMenu() const;
  // Which view shows: the list, the record detail or the answer detail.
  QWidget* currentView() const;

  // Rebuilds from the coordinator's state.
  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyTexts();
  void rebuildList();
  void buildGroupsInView();
  // Starts the widget of the next day group with its label; answers its height.
  int startGroup(const HistoryDateGroup& group);
  HistoryRow* recordRow(const HistoryRecord& record);
  HistoryRow* answerRow(const AgentAnswer& answer);
  // The feed's items, built again only when the history, the answers or the language change,
  // so a keystroke only filters.
  const QList<HistoryItem>& feedItems();
  const HistoryRecord* findRecord(const QString& id) const;
  void showView(QWidget* view);

  const Theme& theme_;
  AppContext& context_;
  HistoryFilter filter_ = HistoryFilter::all;
  QString searchText_;
  std::optional<QString> openedId_;
  std::optional<QString> pendingDelete_;
  qsizetype itemCount_ = 0;
  QList<HistoryDateGroup> groups_;
  // How far the list is built: groups started, rows of the last one, their estimated height.
  int builtGroups_ = 0;
  qsizetype builtRows_ = 0;
  int builtHeight_ = 0;
  QVBoxLayout* lastGroupColumn_ = nullptr;

  QStackedLayout* stack_;
  QWidget* header_;
  QScrollArea* list_;
  PageStage* stage_;
  TextBlockView* count_;
  MemoSearchField* search_;
  OrvaneSegmented<HistoryFilter>* filterControl_;
  QWidget* storageErrorBox_;
  TextBlockView* storageError_;
  QVBoxLayout* groupsColumn_;
  QWidget* empty_;
  TextBlockView* emptyTitle_;
  TextBlockView* emptyHint_;
  QList<HistoryItem> feed_;
  // The feed's texts lower-cased for the search, kept across keystrokes and history changes.
  HistorySearchIndex searchIndex_;
  // The history the feed was built from, held so that its identity stays unique.
  SharedList<HistoryRecord> feedHistory_;
  bool feedStale_ = true;
  QHash<QString, HistoryRow*> rows_;
  // While the list is rebuilt: the rows of the previous build, by key, to be reused.
  QHash<QString, HistoryRow*>* reusable_ = nullptr;
  QPointer<HistoryDetailView> detail_;
  QPointer<AnswerDetailView> answerView_;
  QPointer<ScrimSheet> deleteDialog_;
  QPointer<MenuPopup> menu_;
  // The row being held and the timer that turns the hold into a long press.
  QPointer<HistoryRow> held_;
  std::shared_ptr<ScheduledTask> longPress_;
  bool longPressFired_ = false;
};

}  // namespace orvane
