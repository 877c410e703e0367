/*
 * Shows today's entries on the home page and lets each row turn its entry into a task, complete it
 * or reopen it. Every trigger (a coordinator or entry change, a new language, a new day) leads to
 * refresh(), which reads the entries afresh and replaces the rows only if a key of their visible
 * content differs. A tap goes to runAction(), which marks the entry in running_, redraws, and
 * writes the change in a detached coroutine. When that ends the mark is removed and refresh() runs
 * again, so running_ and rowsKey_ together decide what a row offers.
 */
#include "ui/features/home/home_today_entries.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "core/src/capture/capture_entry_controller.h"
#include "core/src/util/clock.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/features/home/home_layout.h"
#include "ui/features/home/home_widgets.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/theme/orvane_colors.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/date_format.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {
namespace {

// The action column is wider and taller than the 14-pixel icon drawn in it, which gives the
// pointer a larger target. The same numbers place the row's text, so the column and the text move
// together.
constexpr qreal kActionWidth = 18;
constexpr qreal kActionHeight = 32;
constexpr qreal kActionGap = 10;
constexpr qreal kTimeGap = 14;

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// kind. The return after it covers values outside the enum.
QString actionLabelKey(TodayEntryAction::Kind kind) {
  switch (kind) {
    case TodayEntryAction::Kind::setAsTask:
      return QStringLiteral("captureSetAsTask");
    case TodayEntryAction::Kind::complete:
      return QStringLiteral("captureCompleteTask");
    case TodayEntryAction::Kind::reopen:
      return QStringLiteral("captureReopenTask");
  }
  return {};
}

// Shared by the row actions and by undo. It needs only the coordinator, so it works after the
// section has been destroyed.
void presentFailure(CoordinatorApi& coordinator) {
  coordinator.presentToast(
      ToastItem(LocalizedMessage::literal(QString()),
                LocalizedMessage::keyed(QStringLiteral("homeEntryUpdateFailed"))),
      std::nullopt);
}

}  // namespace

// ---- action icon

TodayEntryAction::Kind TodayEntryAction::kindOf(const EntryItem& entry) {
  // The kind follows from the entry alone: no task offers setAsTask, an open task complete, a
  // finished one reopen. runAction() tests the same two fields, so a change here has to be matched
  // there or the icon and its effect will differ.
  if (!entry.task)
    return Kind::setAsTask;
  return entry.task->completedAt ? Kind::reopen : Kind::complete;
}

TodayEntryAction::TodayEntryAction(const Theme& theme, Kind kind, QWidget* parent)
    : HoverPressable(theme, parent), kind_(kind) {
  setPressedScale(1);
}

QSize TodayEntryAction::sizeHint() const {
  return QSize(int(kActionWidth), int(kActionHeight));
}

void TodayEntryAction::paintContent(QPainter& painter, State state) {
  painter.setRenderHint(QPainter::Antialiasing);
  // The faint colour marks an action without a tap handler. refresh() withholds the handler while
  // a change is being written, so the icon dims for that time.
  const QColor color = !hasTapHandler() ? colors().heroInkFaint
                       : state.hovered  ? colors().heroInk
                                        : colors().heroInkMuted;
  const qreal side = 14;
  // Centres the icon in the widget. At 18 by 32 the box starts at (2, 9) and ends at (16, 23).
  const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
  QPen pen(color, 1.6);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  switch (kind_) {
    case Kind::setAsTask:
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(box, 3.5, 3.5);
      // The two strokes of the plus stop 4 short of the box's edges, so each is 14 - 8 = 6 long.
      painter.drawLine(QPointF(box.center().x(), box.top() + 4),
                       QPointF(box.center().x(), box.bottom() - 4));
      painter.drawLine(QPointF(box.left() + 4, box.center().y()),
                       QPointF(box.right() - 4, box.center().y()));
      break;
    case Kind::complete:
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(box, 3, 3);
      break;
    case Kind::reopen: {
      // A finished task inverts the drawing: the box is filled with the icon colour and the check
      // is drawn in the canvas colour, so it looks cut out.
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      painter.drawRoundedRect(box, 3, 3);
      QPen check(colors().heroCanvas, 1.8);
      check.setCapStyle(Qt::RoundCap);
      check.setJoinStyle(Qt::RoundJoin);
      painter.setPen(check);
      QPainterPath mark;
      // With the box from (2, 9) to (16, 23) the check runs from (5.5, 16) down to (8, 19) and up
      // to (12.5, 13).
      mark.moveTo(box.left() + 3.5, box.center().y());
      mark.lineTo(box.left() + 6, box.bottom() - 4);
      mark.lineTo(box.right() - 3.5, box.top() + 4);
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(mark);
      break;
    }
  }
}

// ---- row

TodayRow::TodayRow(const Theme& theme, const EntryItem& entry, QString sourceLabel, QString time,
                   QString actionLabel, std::function<void()> onAction, QWidget* parent)
    : ThemedWidget(theme, parent),
      content_(entry.content),
      source_(std::move(sourceLabel)),
      time_(std::move(time)),
      struck_(entry.isCompleted()) {
  setObjectName(QStringLiteral("today-") + entry.id);
  action_ = new TodayEntryAction(theme, TodayEntryAction::kindOf(entry), this);
  action_->setToolTip(actionLabel);
  action_->setSemanticLabel(actionLabel);
  // An empty function is allowed here and leaves the action without effect; refresh() passes one
  // while the entry's change is running.
  action_->setOnTap(std::move(onAction));
}

QSize TodayRow::sizeHint() const {
  // The height is that of the two text lines and their gap, but at least that of the action, plus
  // padding above and below. The width is a fixed hint, since long texts are elided when painted.
  const qreal text = QFontMetricsF(homeFont(theme(), kContentPoints)).height() + kSourceGap +
                     QFontMetricsF(homeFont(theme(), kSourcePoints)).height();
  return QSize(200, int(std::ceil(std::max(text, kActionHeight) + 2 * kVerticalPadding)));
}

void TodayRow::resizeEvent(QResizeEvent*) {
  action_->setGeometry(0, int((height() - kActionHeight) / 2), int(kActionWidth),
                       int(kActionHeight));
}

void TodayRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFont contentFont = homeFont(theme(), kContentPoints);
  QFont sourceFont = theme().font(OrvaneTextRole::heroMeta);
  sourceFont.setPointSizeF(homeFont(theme(), kSourcePoints).pointSizeF());
  const QFont timeFont = theme().font(OrvaneTextRole::heroMeta);
  // The time is measured first because it keeps its full width; the content and source lines share
  // what is left.
  const qreal timeWidth = textAdvance(timeFont, time_);
  drawElidedLine(painter, QRectF(width() - timeWidth, 0, timeWidth, height()), time_, timeFont,
                 colors().heroInkMuted, Qt::AlignRight);
  const qreal left = kActionWidth + kActionGap;
  // For a width of 400 and a time 40 wide, the text starts at 28 and gets 400 - 28 - 40 - 14 =
  // 318. The lower bound of 0 keeps a very narrow row from producing a negative width.
  const qreal textWidth = std::max<qreal>(width() - left - timeWidth - kTimeGap, 0);
  const qreal contentHeight = QFontMetricsF(contentFont).height();
  const qreal sourceHeight = QFontMetricsF(sourceFont).height();
  // The two lines and the gap between them are centred as one block, so any spare height is split
  // evenly above and below.
  const qreal top = (height() - contentHeight - kSourceGap - sourceHeight) / 2;
  QFont shownContent = contentFont;
  shownContent.setStrikeOut(struck_);
  drawElidedLine(painter, QRectF(left, top, textWidth, contentHeight), content_, shownContent,
                 struck_ ? colors().heroInkMuted : colors().heroInkSecondary);
  drawElidedLine(painter, QRectF(left, top + contentHeight + kSourceGap, textWidth, sourceHeight),
                 source_, sourceFont, colors().heroInkMuted);
}

// ---- section

HomeTodayEntries::HomeTodayEntries(const Theme& theme, AppContext& context,
                                   std::function<void()> seeAll, QWidget* parent)
    : ThemedWidget(theme, parent), context_(context), seeAll_(std::move(seeAll)) {
  setObjectName(QStringLiteral("home-today"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  section_ = new HomeListSection(theme, this);
  column->addWidget(section_);
  section_->eyebrowRow()->setOnTap([this] {
    // The callback may be empty, and calling an empty std::function throws.
    if (seeAll_)
      seeAll_();
  });
  day_ = localDateOf(context.clock().now());
  // Midnight by itself changes no entry and sends no signal, so the date has to be polled for
  // yesterday's entries to leave the list.
  dayCheck_ = context.scheduler().periodic(kDayCheckPeriod, [this] { refreshDay(); });
  // Returning to the app checks the date at once instead of waiting for the next periodic tick.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
              refreshDay();
          });
  connect(&context.coordinatorState(), &CoordinatorStateModel::stateChanged, this,
          [this] { refresh(); });
  connect(&context.coordinator().entries(), &EntryController::changed, this, [this] { refresh(); });
  connect(&context.uiLanguage(), &UiLanguageModel::changed, this, [this] { refresh(); });
  // The first fill comes last because refresh() writes into section_, which has to exist by then.
  refresh();
}

HomeTodayEntries::~HomeTodayEntries() {
  // The periodic callback holds a plain pointer to this object and, unlike the signal connections,
  // is not dropped by Qt, so it must be cancelled here.
  if (dayCheck_)
    dayCheck_->cancel();
}

void HomeTodayEntries::refreshDay() {
  const QDate today = localDateOf(context_.clock().now());
  // Most ticks fall on the same date and end here, without reading the entries.
  if (today == day_)
    return;
  day_ = today;
  refresh();
}

void HomeTodayEntries::refresh() {
  const AppL10n l10n = context_.l10n();
  const QString locale = l10n.localizations().canonicalLocale();
  const Instant now = context_.clock().now();
  // Recording the date here keeps the next refreshDay() from repeating the work when another
  // signal has already refreshed after midnight. The same instant selects the entries, so date and
  // list agree.
  day_ = localDateOf(now);
  const QList<EntryItem> today = homeTodayEntries(context_.coordinator().entries().entries(), now);
  const QString eyebrow = l10n.lookup(QStringLiteral("homeTodayEyebrow"),
                                      {{QStringLiteral("count"), qint64(today.size())}});
  // The count covers all of today's entries, while the rows below stop at kShownRows.
  section_->eyebrowRow()->setTexts(eyebrow, l10n.string(QStringLiteral("homeSeeAll")));
  const QList<EntryItem> shown = today.mid(0, kShownRows);
  // Rows are rebuilt only when what they show changed.
  QStringList key{eyebrow};
  for (const EntryItem& entry : shown) {
    // The key has to include whatever a row displays or does; a field left out would leave an
    // outdated row on screen. The running mark is part of it so that starting and finishing a
    // change both rebuild the row. The eyebrow at the front brings in the total count and its
    // wording.
    key << entry.id << entry.content << entry.source
        << QString::number(int(TodayEntryAction::kindOf(entry)))
        << QString::number(microsSinceEpoch(entry.createdAt))
        << (running_.contains(entry.id) ? QStringLiteral("running") : QString());
  }
  if (key == rowsKey_)
    return;
  rowsKey_ = key;
  QList<QWidget*> rows;
  if (shown.isEmpty()) {
    rows << new HomeListRow(theme(), l10n.string(QStringLiteral("homeTodayEmpty")), std::nullopt,
                            true, {});
  }
  for (const EntryItem& entry : shown) {
    const auto kind = TodayEntryAction::kindOf(entry);
    std::function<void()> onAction;
    // The handler keeps its own copy of the entry, so a tap acts on the state the row was showing.
    if (!running_.contains(entry.id))
      onAction = [this, entry] { runAction(entry); };
    rows << new TodayRow(theme(), entry, l10n.string(captureSourceKey(entry.source)),
                         formatDate(entry.createdAt, DatePattern::jm, locale),
                         l10n.string(actionLabelKey(kind)), std::move(onAction));
  }
  section_->setRows(rows);
}

void HomeTodayEntries::runAction(const EntryItem& entry) {
  // Guards against a second tap for the same entry while its first change is still being written.
  if (running_.contains(entry.id))
    return;
  // The mark must be set before refresh(), which reads it to rebuild the row without a handler.
  running_.insert(entry.id);
  refresh();
  // Everything the coroutine needs is passed as a parameter, because parameters live in its frame,
  // whereas captures would vanish with the lambda object once this method returns. The QPointer
  // becomes null if the section is destroyed during the wait.
  auto run = [](QPointer<HomeTodayEntries> self, CoordinatorApi& coordinator,
                EntryItem entry) -> QCoro::Task<void> {
    CaptureEntryController& entries = coordinator.entries();
    bool failed = false;
    try {
      if (!entry.task) {
        co_await entries.addTask(entry.id);
        const QString id = entry.id;
        // Reached only when addTask() did not throw, so undo is offered just for a task that was
        // really added.
        coordinator.presentToast(
            ToastItem(LocalizedMessage::literal(entry.content),
                      LocalizedMessage::keyed(QStringLiteral("homeAddedToTasks")),
                      LocalizedMessage::keyed(QStringLiteral("captureUndo")),
                      [&coordinator, id] {
                        // Undo may be tapped after the outer coroutine has ended, so it works from
                        // the coordinator and its own copy of the id and does not touch the
                        // section. The coordinator is held by reference and has to outlive the
                        // toast.
                        auto undo = [](CoordinatorApi& coordinator,
                                       QString id) -> QCoro::Task<void> {
                          bool undoFailed = false;
                          try {
                            co_await coordinator.entries().removeTask(id);
                          } catch (const std::exception&) {
                            undoFailed = true;
                          }
                          if (undoFailed)
                            presentFailure(coordinator);
                        };
                        detach(undo(coordinator, id), homeLog(), QStringLiteral("undoing a to-do"));
                      }),
            kUndoToastDuration);
      } else {
        // Passes the opposite of the present state: a task without completedAt is sent true and
        // becomes completed, one with it is sent false and is reopened.
        co_await entries.complete(entry.id, !entry.task->completedAt.has_value());
      }
    } catch (const std::exception&) {
      failed = true;
    }
    // The failure toast comes before the test on the view, so the user hears of a failed write
    // even after leaving the page.
    if (failed)
      presentFailure(coordinator);
    // The view may have gone while the change was written.
    if (self) {
      // Runs after success and failure alike; otherwise the entry would stay marked and its action
      // dimmed. Removing the mark first lets refresh() give the row its handler back.
      self->running_.remove(entry.id);
      self->refresh();
    }
  };
  detach(run(QPointer<HomeTodayEntries>(this), context_.coordinator(), entry), homeLog(),
         QStringLiteral("changing an entry from the home page"));
}

}  // namespace orvane
