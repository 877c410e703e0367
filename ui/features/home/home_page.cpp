/*
 * Builds the scrolling home page and keeps it in step with the app's models. The constructor
 * creates the fixed widgets on a canvas inside a scroll area and ties the model signals to
 * refresh(). That method pushes texts, key caps, tap handlers and recent rows into the widgets,
 * comparing with remembered values where a rebuild would be wasteful, and ends in relayout().
 * Geometry is set by hand: relayout() picks the column arrangement and layoutHeroColumn() stacks
 * the main column and reports where it ends. Once the page has been shown, layouts asked for while
 * it is hidden wait for showEvent().
 */
#include "ui/features/home/home_page.h"

#include <QDateTime>
#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <cmath>

#include "core/src/ports/system_info.h"
#include "core/src/settings/nav_section.h"
#include "core/src/shortcuts/binding_table.h"
#include "core/src/util/clock.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/features/home/home_decoration_views.h"
#include "ui/features/home/home_layout.h"
#include "ui/features/home/home_texts.h"
#include "ui/features/home/home_today_entries.h"
#include "ui/features/home/home_widgets.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/state/account_session.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/key_caps.h"
#include "ui/kit/state/key_labels_model.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/texts/record_card_texts.h"
#include "ui/kit/theme/orvane_colors.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/key_cap.h"
#include "ui/kit/widgets/orvane_banner.h"
#include "ui/kit/widgets/text_block.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {
namespace {

// Vertical rhythm of the hero column.
constexpr int kStatusToGreeting = 26;
constexpr int kGreetingToSubtitle = 22;
constexpr int kSubtitleToShortcuts = 44;
constexpr int kShortcutRowGap = 14;
constexpr int kShortcutsToLists = 52;
constexpr int kTodayToRecent = 36;
// Statistics.
constexpr int kStatRowGap = 26;
constexpr int kStatColumnGap = 32;
constexpr int kHeroToStatsBelow = 44;
constexpr qreal kSubtitleLineHeight = 1.7;

// Margin on each side, stepped by page width. The content does not grow evenly across a step: a
// page of 899 leaves 899 - 72 = 827, one of 900 leaves 900 - 112 = 788, before the cap in
// relayout().
int sideMargin(int pageWidth) {
  return pageWidth >= 900 ? 56 : pageWidth >= 760 ? 36 : 28;
}

// Lets a tap handler start a coroutine without awaiting it: the task goes to detach() with the
// home page's logger and a name for the action, which must be Latin-1.
void run(QCoro::Task<void> task, const char* what) {
  detach(std::move(task), homeLog(), QString::fromLatin1(what));
}

}  // namespace

// ---- greeting line

HomeGreetingLine::HomeGreetingLine(const Theme& theme, Mascot* mascot, QWidget* parent)
    : ThemedWidget(theme, parent), mascot_(mascot) {
  // The mascot is created without a parent; from here on Qt's parent-child ownership deletes it
  // together with this line.
  mascot_->setParent(this);
}

void HomeGreetingLine::setGreeting(const QString& greeting) {
  if (greeting == greeting_)
    return;
  greeting_ = greeting;
  // The greeting is painted rather than held by a label, so assistive tools can read it only
  // through the accessible name.
  setAccessibleName(greeting);
  update();
}

QSize HomeGreetingLine::sizeHint() const {
  // The 200 is only a nominal text width, as paintEvent() fits the greeting to whatever room it
  // gets.
  return QSize(kMascotSize.width() + kTextGap + 200, kMascotSize.height() + kMascotShift.y());
}

void HomeGreetingLine::resizeEvent(QResizeEvent*) {
  // Only the vertical part of the shift is applied here; layoutHeroColumn() moves the whole line
  // by the horizontal part.
  mascot_->setGeometry(QRect(QPoint(0, kMascotShift.y()), kMascotSize));
}

void HomeGreetingLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont font = theme().font(OrvaneTextRole::greeting);
  const qreal left = kMascotSize.width() + kTextGap;
  const qreal available = width() - left;
  // The point size shrinks in proportion: a 30 pt greeting 600 wide with 400 of room is drawn at
  // 20 pt. Without any room the font keeps its size.
  const qreal natural = textAdvance(font, greeting_);
  // One line: a greeting wider than the room is drawn smaller rather than cut.
  if (natural > available && available > 0)
    font.setPointSizeF(font.pointSizeF() * available / natural);
  // Measured after the scaling, so that the descent of the font really drawn ends at the foot of
  // the mascot.
  const QFontMetricsF metrics(font);
  const qreal baseline = kMascotSize.height() + kMascotShift.y() - metrics.descent();
  painter.setFont(font);
  painter.setPen(colors().heroInk);
  painter.drawText(QPointF(left, baseline), greeting_);
}

// ---- page

HomePage::HomePage(const Theme& theme, AppContext& context, QWidget* parent)
    : ThemedWidget(theme, parent), context_(context) {
  setObjectName(QStringLiteral("page-home"));
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // relayout() sizes the canvas itself; a resizable widget would have its size overruled by the
  // scroll area.
  scroll_->setWidgetResizable(false);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  canvas_ = new QWidget();
  canvas_->setObjectName(QStringLiteral("home-canvas"));
  scroll_->setWidget(canvas_);
  // The viewport can change width while the page does not, for example when the vertical scroll
  // bar appears, so its resizes are watched separately.
  scroll_->viewport()->installEventFilter(this);

  backdrop_ = new HeroBackdrop(theme, canvas_);
  banner_ = new OrvaneBanner(theme, BannerInfo{}, BannerVariant::hero, canvas_);
  banner_->setObjectName(QStringLiteral("home-banner"));
  // Hidden explicitly, because refresh() and relayout() use isHidden() to tell whether there is a
  // banner.
  banner_->hide();
  status_ = new HomeStatusLine(theme, context.clock(), context.scheduler(),
                               context.l10n().localizations().canonicalLocale(), canvas_);
  auto* mascot = new Mascot(theme, context.motion(), context.scheduler(), context.clock());
  mascot->setBackdrop(backdrop_);
  greeting_ = new HomeGreetingLine(theme, mascot, canvas_);
  greeting_->setObjectName(QStringLiteral("home-greeting"));
  subtitle_ = new TextBlockView(theme, {}, canvas_);
  subtitle_->setObjectName(QStringLiteral("home-subtitle"));
  subtitle_->setMaxTextWidth(kTextColumnWidth);

  dictation_ = new HomeShortcutRow(theme, canvas_);
  dictation_->setObjectName(QStringLiteral("home-shortcut-dictation"));
  meeting_ = new HomeShortcutRow(theme, canvas_);
  meeting_->setObjectName(QStringLiteral("home-shortcut-meeting"));
  todo_ = new HomeShortcutRow(theme, canvas_);
  todo_->setObjectName(QStringLiteral("home-shortcut-todo"));
  CoordinatorApi& coordinator = context.coordinator();
  // Set once, since this row acts in every recorder state; the taps of the other two are rewired
  // in refresh(). The handlers hold the coordinator by reference, so it must outlive the rows.
  todo_->setOnTap([&coordinator] { run(coordinator.toggleQuickCapture(), "quick capture"); });

  // This section receives the context itself; refresh() passes it no data, and the page only asks
  // for its size hint when laying out.
  today_ = new HomeTodayEntries(
      theme, context, [&coordinator] { coordinator.selectSection(NavSection::tasks); }, canvas_);
  recent_ = new HomeListSection(theme, canvas_);
  recent_->setObjectName(QStringLiteral("home-recent"));
  recent_->eyebrowRow()->setOnTap(
      [&coordinator] { coordinator.selectSection(NavSection::history); });
  // The count of four is also built into relayout(), which reserves two rows of two or one column
  // of four.
  for (int i = 0; i < 4; ++i) {
    auto* item = new HomeStatItem(theme, canvas_);
    item->setObjectName(QStringLiteral("home-stat-%1").arg(i));
    stats_ << item;
  }

  // All four signals lead to the same full refresh, so it has to stay cheap when little has
  // changed. Passing the page as context object ends the connections with it.
  connect(&context.coordinatorState(), &CoordinatorStateModel::stateChanged, this,
          [this] { refresh(); });
  connect(&context.uiLanguage(), &UiLanguageModel::changed, this, [this] { refresh(); });
  connect(&context.keyLabels(), &KeyLabelsModel::changed, this, [this] { refresh(); });
  connect(&context.account(), &AccountModel::stateChanged, this, [this] { refresh(); });
  refresh();
}

HomePage::~HomePage() = default;

void HomePage::refresh() {
  const OrvaneCoordinatorState& state = *context_.coordinatorState().state();
  const AppL10n l10n = context_.l10n();
  const QString locale = l10n.localizations().canonicalLocale();
  const HostPlatform host = context_.systemInfo().platform();
  const KeyLabeler labeler = context_.keyLabels().labeler();
  CoordinatorApi& coordinator = context_.coordinator();

  // Greeting and subtitle.
  std::optional<QString> name;
  if (const auto& user = context_.account().state().user)
    name = user->displayName;
  // The hour is read only during a refresh, so a greeting that depends on it changes with the
  // first refresh after the hour does, not on the hour itself.
  const int hour = toDateTime(context_.clock().now()).toLocalTime().time().hour();
  greeting_->setGreeting(greetingText(name, hour, l10n));
  const auto dictationLabel =
      shortcutDisplayName(state, ShortcutIntent::voiceInput, host, labeler, l10n);
  const auto meetingLabel =
      shortcutDisplayName(state, ShortcutIntent::meeting, host, labeler, l10n);
  const QString subtitle = greetingSubtitle(l10n, meetingLabel, state.voiceInputPolishLevel,
                                            state.recorderState, dictationLabel);
  if (subtitle != subtitleText_) {
    subtitleText_ = subtitle;
    // The text is copied into the builder, while font and colour come from the theme it is called
    // with, so the same builder serves a different theme.
    subtitle_->setBuilder([subtitle](const Theme& theme) {
      const TextSpec spec = textSpec(OrvaneTextRole::subtitle);
      return TextBlock(subtitle, theme.font(spec), theme.colors().heroInkSecondary,
                       theme.lineHeight(spec.withLineHeight(kSubtitleLineHeight)));
    });
  }

  // Status and clock.
  const auto statusKey = homeStatusKey(state.recorderState);
  status_->setStatus(statusKey ? std::optional<QString>(l10n.string(*statusKey)) : std::nullopt);
  status_->setLocaleName(locale);

  // Banner.
  const QString joined = joinedShortcutLabels(
      state.shortcutBindings.get(), host, labeler, l10n,
      state.nativeShortcutOwned ? std::optional(state.nativeShortcutState) : std::nullopt);
  AccountSession& account = context_.accountSession();
  const HomeBannerActions actions{
      [&coordinator] { run(coordinator.copyDiagnostics(), "copying diagnostics"); },
      [&coordinator] { coordinator.openPermissionsGuide(); },
      [&account] { run(account.retryDeviceRegistration(), "registering the device"); }};
  // A registration error counts only while signed in; one still held in the session state after
  // signing out brings up no banner.
  const SessionState& session = context_.account().state();
  if (auto banner =
          homeBanner(actions, joined, l10n, host, state,
                     session.isSignedIn() ? session.deviceRegistrationError : std::nullopt)) {
    // A banner already on display with the same content is left alone, as refresh() runs on every
    // state change. One that was hidden gets its content again even if equal.
    if (!(banner_->info() == *banner) || banner_->isHidden())
      banner_->setInfo(std::move(*banner));
    banner_->show();
  } else {
    banner_->hide();
  }

  // Shortcut rows.
  const QStringList dictationKeys =
      shortcutKeyCaps(state, ShortcutIntent::voiceInput, host, labeler, l10n);
  const QStringList meetingKeys =
      shortcutKeyCaps(state, ShortcutIntent::meeting, host, labeler, l10n);
  const QStringList todoKeys =
      shortcutKeyCaps(state, ShortcutIntent::quickCapture, host, labeler, l10n);
  // The dictation and meeting descriptions start at the same place.
  const qreal sharedKeys = std::max(KeyCapGroup::heroWidth(theme(), dictationKeys),
                                    KeyCapGroup::heroWidth(theme(), meetingKeys));
  dictation_->setContent(l10n.string(QStringLiteral("homeShortcutDictate")), dictationKeys,
                         sharedKeys);
  meeting_->setContent(l10n.string(QStringLiteral("homeShortcutMeeting")), meetingKeys, sharedKeys);
  // The to-do row reserves only the width of its own key caps, since its description need not line
  // up with the other two.
  todo_->setContent(l10n.string(QStringLiteral("homeShortcutTodo")), todoKeys,
                    KeyCapGroup::heroWidth(theme(), todoKeys));
  const ShortcutRowActions rowActions = shortcutRowActions(state.recorderState);
  // The handlers depend on nothing but these two flags, so they are replaced only when a flag
  // changes.
  if (rowActions != rowActions_) {
    rowActions_ = rowActions;
    // Stays empty when the action is off; setting an empty function takes the earlier handler off
    // the row.
    std::function<void()> dictate;
    if (rowActions.dictation)
      dictate = [&coordinator] { run(coordinator.toggleSingleSpeakerRecording(), "dictation"); };
    dictation_->setOnTap(std::move(dictate));
    std::function<void()> meet;
    if (rowActions.meeting)
      meet = [&coordinator] { run(coordinator.toggleMultiSpeakerRecording(), "meeting"); };
    meeting_->setOnTap(std::move(meet));
  }

  // Recent records.
  recent_->eyebrowRow()->setTexts(l10n.string(QStringLiteral("homeRecentEyebrow")),
                                  l10n.string(QStringLiteral("homeSeeAll")));
  // Rows are rebuilt only when what they show changed: most states (level ticks of a
  // recording) leave them as they are.
  struct RecentRow {
    QString id;
    QString title;
    QString meta;
  };
  QList<RecentRow> wanted;
  // A flat list of the id, title and meta of each row, so two records give six strings. Any change
  // in order, number or wording makes it differ from recentKey_.
  QStringList key;
  const QList<HistoryRecord>& history = state.history.get();
  for (qsizetype i = 0; i < std::min<qsizetype>(history.size(), kRecentRows); ++i) {
    const HistoryRecord& record = history[i];
    wanted << RecentRow{record.id, homeRecordTitle(record, l10n),
                        historyCardCopy(record, l10n).meta};
    key << wanted.last().id << wanted.last().title << wanted.last().meta;
  }
  // The placeholder text stands in the key when there are no records. An empty key would equal a
  // recentKey_ that is still empty, and the placeholder row would never be built; the text also
  // forces a rebuild when the language changes.
  if (wanted.isEmpty())
    key << l10n.string(QStringLiteral("uiNoRecordingsYet"));
  if (key != recentKey_) {
    recentKey_ = key;
    QList<QWidget*> rows;
    for (const RecentRow& wantedRow : std::as_const(wanted)) {
      // Copied for the tap handler, which outlives the list of wanted rows.
      const QString id = wantedRow.id;
      auto* row =
          new HomeListRow(theme(), wantedRow.title, wantedRow.meta, false, [&coordinator, id] {
            // The record is selected before the section changes, so the choice is already made
            // when the history section comes up.
            coordinator.selectHistory(id);
            coordinator.selectSection(NavSection::history);
          });
      row->setObjectName(QStringLiteral("recent-") + id);
      rows << row;
    }
    if (rows.isEmpty()) {
      rows << new HomeListRow(theme(), l10n.string(QStringLiteral("uiNoRecordingsYet")),
                              std::nullopt, true, {});
    }
    recent_->setRows(rows);
  }

  // Statistics.
  const QList<HomeStat> values = homeStats(state.dashboardMetrics.get(), l10n);
  // Bounded by both lists: surplus values are dropped, and items without a value keep their
  // earlier texts.
  for (qsizetype i = 0; i < values.size() && i < stats_.size(); ++i)
    stats_[i]->setTexts(values[i].label, values[i].value, values[i].unit);

  // Comes last because the layout reads size hints and wrapped heights that depend on the contents
  // set above.
  relayout();
}

bool HomePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
    relayout();
  // The resize is only observed here; the base class decides whether the event goes on.
  return ThemedWidget::eventFilter(watched, event);
}

void HomePage::resizeEvent(QResizeEvent*) {
  // The scroll area is fitted first, since relayout() measures its viewport.
  scroll_->setGeometry(rect());
  relayout();
}

void HomePage::showEvent(QShowEvent* event) {
  ThemedWidget::showEvent(event);
  // From now on relayout() may postpone work while hidden. Qt already counts the widget as visible
  // during its show event, so the layout caught up on below is not put off again.
  shownOnce_ = true;
  if (relayoutPending_)
    relayout();
}

// Stacks the main column from `top` downwards and returns the y just below the recent records,
// without any margin. Each height is asked for at the width the widget will get, because texts
// wrap. Also records in sideBySide_ how the meeting and to-do rows ended up.
int HomePage::layoutHeroColumn(int left, int top, int width) {
  int y = top;
  const int statusHeight = status_->sizeHint().height();
  status_->setGeometry(left, y, width, statusHeight);
  y += statusHeight + kStatusToGreeting;
  // The mascot stands a little left of and below the column's edge.
  const QPoint shift = HomeGreetingLine::kMascotShift;
  // The width gives back the horizontal shift, so the right edge stays at left + width.
  greeting_->setGeometry(left + shift.x(), y, width - shift.x(),
                         HomeGreetingLine::kMascotSize.height() + shift.y());
  // Leaves out the vertical shift: the mascot's drop uses up part of the gap to the subtitle
  // instead of pushing the column down.
  y += HomeGreetingLine::kMascotSize.height() + kGreetingToSubtitle;
  const int textWidth = std::min(width, kTextColumnWidth);
  const int subtitleHeight = subtitle_->heightForWidth(textWidth);
  subtitle_->setGeometry(left, y, textWidth, subtitleHeight);
  y += subtitleHeight + kSubtitleToShortcuts;

  // A description longer than its row wraps: each row is as high as its text at its width.
  const int dictationWidth = std::min(width, dictation_->sizeHint().width());
  const int dictationHeight = dictation_->heightForWidth(dictationWidth);
  dictation_->setGeometry(left, y, dictationWidth, dictationHeight);
  y += dictationHeight + kShortcutRowGap;
  const auto widths =
      trackWidths(width, meeting_->minimumSizeHint().width(), meeting_->sizeHint().width(),
                  todo_->minimumSizeHint().width(), todo_->sizeHint().width());
  sideBySide_ = widths.has_value();
  if (widths) {
    // Whole pixels up, so that a row given its natural width is not cut by rounding.
    const int meetingWidth = int(std::ceil(widths->meeting));
    const int todoWidth = int(std::ceil(widths->todo));
    // Both rows take the height of the taller one, so they stay level when only one description
    // wraps.
    const int rowHeight =
        std::max(meeting_->heightForWidth(meetingWidth), todo_->heightForWidth(todoWidth));
    meeting_->setGeometry(left, y, meetingWidth, rowHeight);
    todo_->setGeometry(left + meetingWidth + int(kShortcutTrackGap), y, todoWidth, rowHeight);
    y += rowHeight;
  } else {
    // When stacked, each row gets the full column width and its own height.
    const int meetingHeight = meeting_->heightForWidth(width);
    meeting_->setGeometry(left, y, width, meetingHeight);
    y += meetingHeight + kShortcutRowGap;
    const int todoHeight = todo_->heightForWidth(width);
    todo_->setGeometry(left, y, width, todoHeight);
    y += todoHeight;
  }
  y += kShortcutsToLists;
  const int todayHeight = today_->sizeHint().height();
  today_->setGeometry(left, y, textWidth, todayHeight);
  y += todayHeight + kTodayToRecent;
  const int recentHeight = recent_->sizeHint().height();
  recent_->setGeometry(left, y, textWidth, recentHeight);
  y += recentHeight;
  return y;
}

// Places everything on the canvas from the viewport's current size. It may be called at any time:
// nested calls return at once, and calls on a hidden page are remembered.
void HomePage::relayout() {
  if (laying_)
    return;
  // Before the first show the layout does run, so the page already has its geometry when it
  // appears. Later, state changes behind another page cost no layout.
  if (shownOnce_ && !isVisible()) {
    relayoutPending_ = true;
    return;
  }
  relayoutPending_ = false;
  // Resizing the canvas can toggle the scroll bar and so resize the viewport, which leads back
  // here through eventFilter(); the flag stops that loop.
  laying_ = true;
  const int pageWidth = scroll_->viewport()->width();
  const int viewportHeight = scroll_->viewport()->height();
  const int margin = sideMargin(pageWidth);
  // A page 800 wide has margins of 36 and so 728 for content, unless the maximum is smaller. The
  // lower bound of 0 keeps a very narrow page from producing a negative width.
  const int contentWidth = std::max(0, std::min(kMaxContentWidth, pageWidth - 2 * margin));
  const int left = (pageWidth - contentWidth) / 2;

  int heroTop = kHeroTop;
  // isHidden() rather than isVisible(): until the page itself is on screen, a wanted banner is not
  // visible either and would get no room.
  if (!banner_->isHidden()) {
    const int bannerHeight = banner_->hasHeightForWidth() ? banner_->heightForWidth(contentWidth)
                                                          : banner_->sizeHint().height();
    banner_->setGeometry(left, kBannerTop, contentWidth, bannerHeight);
    // kHeroTop serves here as the distance below the banner instead of from the top of the page.
    heroTop = kBannerTop + bannerHeight + kHeroTop;
  }

  int bottom = 0;
  const int statHeight = stats_.first()->sizeHint().height();
  // Too narrow for a side column: the statistics go below the main column in two rows of two. Item
  // 3, for instance, lands in column 1 of row 1.
  if (contentWidth < kTwoColumnWidth) {
    statsStacked_ = false;
    bottom = layoutHeroColumn(left, heroTop, contentWidth) + kHeroToStatsBelow;
    const int itemWidth = (contentWidth - kStatColumnGap) / 2;
    for (int i = 0; i < stats_.size(); ++i) {
      const int column = i % 2;
      const int row = i / 2;
      stats_[i]->setGeometry(left + column * (itemWidth + kStatColumnGap),
                             bottom + row * (statHeight + kStatRowGap), itemWidth, statHeight);
    }
    bottom += 2 * statHeight + kStatRowGap;
  } else {
    statsStacked_ = true;
    const int gap = pageWidth >= 900 ? 64 : 36;
    const int statsWidth = pageWidth >= 900 ? 150 : 136;
    // The main column takes what the statistics leave: a content width of 788 on a page of 900
    // gives 788 - 64 - 150 = 574.
    const int heroWidth = contentWidth - gap - statsWidth;
    bottom = layoutHeroColumn(left, heroTop, heroWidth);
    const int statsHeight = 4 * statHeight + 3 * kStatRowGap;
    // The statistics end level with the main column, so that column must be laid out first to know
    // its bottom.
    const int statsTop = bottom - statsHeight;
    for (int i = 0; i < stats_.size(); ++i) {
      stats_[i]->setGeometry(left + heroWidth + gap, statsTop + i * (statHeight + kStatRowGap),
                             statsWidth, statHeight);
    }
  }
  // At least the viewport's height, so the backdrop fills the window even when the content is
  // short.
  const int height = std::max(viewportHeight, bottom + kBottomMargin);
  canvas_->resize(pageWidth, height);
  backdrop_->setGeometry(0, 0, pageWidth, height);
  // Sent behind its siblings on the canvas, which it would otherwise be able to cover, being as
  // large as the canvas.
  backdrop_->lower();
  laying_ = false;
}

}  // namespace orvane
