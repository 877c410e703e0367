#pragma once

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QTimeZone>
#include <functional>
#include <optional>

#include "core/src/capture/entry_item.h"
#include "ui/features/tasks/entry_time_picker.h"
#include "ui/features/tasks/memo_listing.h"
#include "ui/kit/widgets/themed_widget.h"

class QDialog;
class QVBoxLayout;

namespace orvane {

class AppContext;
class CaptureEntryController;
class CoordinatorApi;
class Eyebrow;
class MemoSearchField;
class OrvaneGhostButton;
class PageStage;
class RecordRow;
class TextBlockView;
template <typename T>
class MemoSegments;

// The tasks section of the main window: the quick-capture entries as one list (all of them,
// or the open to-dos), searchable, shortened to a few rows until expanded; each row completes,
// edits (in a dialog), deletes (with undo) or repairs its reminder. The entries are read from
// the coordinator's entry controller on every build; every row action and Reload runs one at a
// time, and a failure shows one error line until the next action.
class TasksPage : public QScrollArea {
  Q_OBJECT

 public:
  static constexpr int kNarrowControlsBelow = 520;
  // How long the toasts of the page stay.
  static constexpr std::chrono::milliseconds kDeletedToastDuration{6000};
  static constexpr std::chrono::milliseconds kUpdatedToastDuration{4000};

  TasksPage(const Theme& theme, AppContext& context, EntryTimePicker picker = dialogTimePicker(),
            QWidget* parent = nullptr);
  ~TasksPage() override;

  // The page's state.
  MemoView view() const { return view_; }
  bool isExpanded(MemoView view) const { return expanded_.contains(int(view)); }
  const std::optional<QString>& openActions() const { return openActions_; }
  bool isBusy() const { return busy_; }
  const std::optional<QString>& errorText() const { return error_; }

  // Runs an entry action through the busy wrapper: ignored while one runs.
  void runEntryAction(std::function<QCoro::Task<void>()> action);
  void setView(MemoView view);
  void toggleExpanded();
  void setSearch(const QString& text);

  // The parts, for tests.
  QList<RecordRow*> rows() const;
  RecordRow* row(const QString& id) const;
  Eyebrow* heading() const { return heading_; }
  OrvaneGhostButton* showMoreButton() const { return showMore_; }
  MemoSearchField* searchField() const { return search_; }
  MemoSegments<MemoView>* segments() const { return segments_; }
  QWidget* emptyLine() const { return emptyLine_; }
  QWidget* searchEmpty() const { return searchEmpty_; }
  TextBlockView* errorLine() const { return errorLine_; }
  QWidget* loadErrorBlock() const { return loadError_; }
  OrvaneGhostButton* reloadButton() const { return reload_; }
  QWidget* pendingLine() const { return pendingBox_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<void> runWrapped(QPointer<TasksPage> self,
                                      std::function<QCoro::Task<void>()> action);
  static QCoro::Task<void> runDelete(QPointer<TasksPage> self, CoordinatorApi* coordinator,
                                     QPointer<QDialog> dialog, EntryItem entry);
  static QCoro::Task<void> deleteWithUndo(CaptureEntryController* controller,
                                          CoordinatorApi* coordinator, EntryItem entry);
  static QCoro::Task<void> undoDelete(CoordinatorApi* coordinator, EntryItem entry);
  static QCoro::Task<void> saveEdit(CoordinatorApi* coordinator, EntryItem edited);

  void refresh();
  void applyTexts();
  void applyTheme();
  void arrange();
  void arrangeControls();
  void toggleActions(const QString& id);
  void confirmDelete(const EntryItem& entry);
  void openEditor(const EntryItem& entry);

  const Theme& theme_;
  AppContext& context_;
  EntryTimePicker picker_;

  MemoView view_ = MemoView::all;
  QSet<int> expanded_;
  QString searchText_;
  std::optional<QString> openActions_;
  bool busy_ = false;
  std::optional<QString> error_;

  QWidget* column_;
  QVBoxLayout* sections_;
  PageStage* stage_;
  QWidget* controls_;
  MemoSegments<MemoView>* segments_;
  MemoSearchField* search_;
  QWidget* loadError_;
  TextBlockView* loadErrorText_;
  OrvaneGhostButton* reload_;
  TextBlockView* pendingLine_;
  QWidget* pendingBox_;
  TextBlockView* errorLine_;
  QWidget* errorBox_;
  QWidget* list_;
  Eyebrow* heading_;
  ThemedWidget* emptyLine_;
  TextBlockView* emptyText_;
  QVBoxLayout* rowsLayout_;
  QMap<QString, RecordRow*> rows_;
  ThemedWidget* showMoreBar_;
  OrvaneGhostButton* showMore_;
  QWidget* searchEmpty_;
  TextBlockView* searchEmptyTitle_;
  TextBlockView* searchEmptyHint_;
};

}  // namespace orvane
