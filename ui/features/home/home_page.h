#pragma once

#include <QList>
#include <QStringList>
#include <optional>

#include "ui/features/home/home_layout.h"
#include "ui/kit/widgets/themed_widget.h"

class QScrollArea;

namespace orvane {

class AppContext;
class HeroBackdrop;
class HomeListSection;
class HomeShortcutRow;
class HomeStatItem;
class HomeStatusLine;
class HomeTodayEntries;
class Mascot;
class OrvaneBanner;
class TextBlockView;

// The greeting line: the mascot, then the greeting on one line, scaled down to fit.
class HomeGreetingLine : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr QSize kMascotSize{96, 88};
  static constexpr QPoint kMascotShift{-8, 4};
  static constexpr int kTextGap = 14;

  HomeGreetingLine(const Theme& theme, Mascot* mascot, QWidget* parent = nullptr);
  void setGreeting(const QString& greeting);
  const QString& greeting() const { return greeting_; }
  Mascot* mascot() const { return mascot_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Mascot* mascot_;
  QString greeting_;
};

// The first section of the main window: the status and clock, the greeting, what the global
// shortcuts do (each row starts its action), at most one problem banner, today's entries, the
// three latest records and four statistics, over the hero backdrop. Everything is rebuilt from
// the coordinator's published state; every control calls a coordinator operation.
class HomePage : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxContentWidth = 960;
  static constexpr int kBottomMargin = 40;
  static constexpr int kBannerTop = 22;
  static constexpr int kHeroTop = 104;
  static constexpr int kTwoColumnWidth = 720;
  static constexpr int kTextColumnWidth = 520;
  static constexpr int kRecentRows = 3;

  HomePage(const Theme& theme, AppContext& context, QWidget* parent = nullptr);
  ~HomePage() override;

  // The views, for tests.
  HomeStatusLine* statusLine() const { return status_; }
  HomeGreetingLine* greetingLine() const { return greeting_; }
  TextBlockView* subtitle() const { return subtitle_; }
  OrvaneBanner* banner() const { return banner_; }
  HomeShortcutRow* dictationRow() const { return dictation_; }
  HomeShortcutRow* meetingRow() const { return meeting_; }
  HomeShortcutRow* todoRow() const { return todo_; }
  bool shortcutRowsSideBySide() const { return sideBySide_; }
  HomeTodayEntries* today() const { return today_; }
  HomeListSection* recent() const { return recent_; }
  const QList<HomeStatItem*>& stats() const { return stats_; }
  bool statsStacked() const { return statsStacked_; }
  QWidget* canvas() const { return canvas_; }

  void refresh();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void relayout();
  int layoutHeroColumn(int left, int top, int width);

  AppContext& context_;
  QScrollArea* scroll_;
  QWidget* canvas_;
  HeroBackdrop* backdrop_;
  OrvaneBanner* banner_;
  HomeStatusLine* status_;
  HomeGreetingLine* greeting_;
  TextBlockView* subtitle_;
  HomeShortcutRow* dictation_;
  HomeShortcutRow* meeting_;
  HomeShortcutRow* todo_;
  HomeTodayEntries* today_;
  HomeListSection* recent_;
  QList<HomeStatItem*> stats_;
  bool sideBySide_ = false;
  bool statsStacked_ = false;
  bool laying_ = false;
  // Once shown, the page is laid out only while it can be seen: a closed window or another
  // section takes its changes (a recording's level ticks, each new record) without measuring
  // its texts again, and the page is laid out once when it shows.
  bool shownOnce_ = false;
  bool relayoutPending_ = false;
  QString subtitleText_;
  QStringList recentKey_;
  // None until the first refresh sets the rows' actions.
  std::optional<ShortcutRowActions> rowActions_;
};

}  // namespace orvane
