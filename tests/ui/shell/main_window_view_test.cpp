// The main window view over a fake coordinator: the troubled start's banner and blocked pane,
// the sheets and their barriers, the toasts, the sidebar's rows, footer and pill; and
// screenshots from realistic states.
#include <gtest/gtest.h>
#include <QScrollArea>
#include <QTest>

#include "core/src/history/vocabulary_term.h"
#include "core/src/orchestration/orvane_toasts.h"
#include "core/src/settings/nav_section_info.h"
#include "tests/support/ui/main_window_shot.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/kit/state/appearance_model.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/orvane_banner.h"
#include "ui/kit/widgets/sheet_layer.h"
#include "ui/kit/widgets/toast_card.h"
#include "ui/kit/widgets/toast_host.h"
#include "ui/shell/main_window_view.h"
#include "ui/shell/sidebar_parts.h"
#include "ui/shell/sidebar_view.h"
#include "ui/shell/window_drag_region.h"

namespace orvane {
namespace {

using test::FakeAppContext;

// The base of the sidebar, barrier and pill fixtures. A test makes its FakeAppContext, may change
// settings or the account in it, then calls build(), and from there publishes coordinator states
// and reads the widgets. Clicks are checked through the calls the fake coordinator logs; where a
// test needs the state that would follow, it publishes that state itself.
class MainWindowViewTest : public ::testing::Test {
 protected:
  // The window is really shown and exposed, because the tests read geometry, visibility and clicks
  // from it. The ASSERT macros need a function that returns void, so the view is handed over in a
  // member instead of being returned. The default size has room for a 720 by 540 sheet without
  // scrolling.
  void build(FakeAppContext& shell, QSize size = QSize(1280, 880)) {
    view = std::make_unique<MainWindowView>(theme, *shell.context);
    view->resize(size);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }
  void TearDown() override { view.reset(); }

  // Declared before the view, so it is destroyed after it. The pill tests also take their expected
  // dot colours from it.
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  std::unique_ptr<MainWindowView> view;
};

TEST_F(MainWindowViewTest, ADegradedStartShowsTheBannerAndBlocksThePaneButNotTheSidebar) {
  FakeAppContext shell(LumethUILanguage::en, true,
                       LocalizedMessage::keyed("errorPlatformUnavailable"));
  build(shell);
  ASSERT_NE(view->banner(), nullptr);
  EXPECT_EQ(view->banner()->info().title, QStringLiteral("Something went wrong"));
  // The expected text is looked up with the same key the start was given, so a change of wording
  // does not break this check.
  EXPECT_EQ(view->banner()->info().message,
            shell.context->l10n().string(QStringLiteral("errorPlatformUnavailable")));
  EXPECT_EQ(view->banner()->info().style, BannerStyle::warning);
  ASSERT_NE(view->blockedPane(), nullptr);
  // The blocked pane stands in place of the page: here page() is null and blockedPane() is set,
  // and in the next test it is the other way round.
  EXPECT_EQ(view->page(), nullptr);
  // QRect::bottom() is the last pixel row inside the rectangle, top + height - 1, so a pane that
  // touches the banner starts at bottom + 1.
  EXPECT_GE(view->blockedPane()->geometry().top(), view->banner()->geometry().bottom());

  test::click(view->sidebar()->row(NavSection::history));
  // The sidebar still answers: the click asks the coordinator for the section. The selected row is
  // checked only after the test has published that section.
  EXPECT_EQ(shell.coordinator.log.calls, QStringList{"selectSection(history)"});
  shell.coordinator.publish(
      [](OrvaneCoordinatorState& s) { s.activeSection = NavSection::history; });
  // A new active section would normally bring its page; after a degraded start it only moves the
  // selection in the sidebar.
  EXPECT_EQ(view->page(), nullptr);
  EXPECT_TRUE(view->sidebar()->row(NavSection::history)->isSelected());
}

TEST_F(MainWindowViewTest, AStartupMessageAloneShowsTheBannerAboveAWorkingPage) {
  // The second argument, false, is what differs from the degraded start: a message without it
  // gives the banner but blocks nothing.
  FakeAppContext shell(LumethUILanguage::en, false, LocalizedMessage::keyed("errorInternal"));
  build(shell);
  ASSERT_NE(view->banner(), nullptr);
  EXPECT_EQ(view->blockedPane(), nullptr);
  ASSERT_NE(view->page(), nullptr);
  EXPECT_EQ(view->page()->objectName(), QStringLiteral("page-home"));
  EXPECT_GT(view->page()->geometry().top(), view->banner()->geometry().bottom());
  // With the pane not blocked, a change of the active section swaps the page under the banner.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.activeSection = NavSection::tasks; });
  EXPECT_EQ(view->page()->objectName(), QStringLiteral("page-tasks"));
}

TEST_F(MainWindowViewTest, NoStartupMessageNoBanner) {
  FakeAppContext shell;
  build(shell);
  EXPECT_EQ(view->banner(), nullptr);
  EXPECT_EQ(view->page()->geometry().top(), 0);
  // The sidebar widget is 240 wide in a column of 272, so 32 of the column lie outside it. The
  // drag strip checked below spans the full 272.
  EXPECT_EQ(view->sidebar()->width(), 272 - 32);
  ASSERT_NE(view->dragStrip(), nullptr);
  EXPECT_EQ(view->dragStrip()->geometry(), QRect(0, 0, 272, 40));
}

// 40 % of 600 is 240. At 680 the share is exactly 272, the cap, and at 1080 it would be 432, which
// is cut to 272. A window of no width gives 0.
TEST(MainWindowLayoutTest, SidebarWidthIsFortyPercentUpTo272) {
  EXPECT_EQ(MainWindowView::sidebarWidthFor(1080), 272);
  EXPECT_EQ(MainWindowView::sidebarWidthFor(680), 272);
  EXPECT_EQ(MainWindowView::sidebarWidthFor(600), 240);
  EXPECT_EQ(MainWindowView::sidebarWidthFor(0), 0);
}

// Names the open sheets from the bottom one to the top one, so that a single comparison checks
// both which sheets show and how they are stacked.
QStringList sheetKeys(const MainWindowView& view) {
  QStringList keys;
  for (SheetLayer* layer : view.sheets())
    keys << layer->card()->objectName();
  return keys;
}

TEST_F(MainWindowViewTest, OnboardingWinsOverSignInAndVocabularyStacksOnTop) {
  FakeAppContext shell;
  build(shell);
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.firstRun.showOnboarding = true;
    s.firstRun.showLogin = true;
  });
  EXPECT_EQ(sheetKeys(*view), QStringList{"sheet-onboarding"});
  // Searches the whole widget tree, so a sign-in card that was built but kept out of sheets()
  // would be counted too.
  EXPECT_EQ(view->findChildren<SheetCard*>().size(), 1);

  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.showVocabularyManager = true;
    s.toasts = test::fixtures::toasts();
  });
  EXPECT_EQ(sheetKeys(*view), (QStringList{"sheet-onboarding", "sheet-vocabulary"}));
  // Stacking: vocabulary above onboarding, the toasts above both.
  const QObjectList& layers = view->children();
  const qsizetype toasts = layers.indexOf(view->toasts());
  const qsizetype onboarding = layers.indexOf(view->sheets()[0]);
  const qsizetype vocabulary = layers.indexOf(view->sheets()[1]);
  EXPECT_GT(toasts, vocabulary);
  EXPECT_LT(onboarding, vocabulary);
  EXPECT_EQ(view->toasts()->cards().size(), 3);

  // The first-run flags go: only the vocabulary sheet stays.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.firstRun = {}; });
  EXPECT_EQ(sheetKeys(*view), QStringList{"sheet-vocabulary"});
}

// A toast presented while a sheet is open (a permission action of the onboarding guide that
// failed) lies above the sheet and its dimming barrier: the pointer reaches its close control.
TEST_F(MainWindowViewTest, AToastShowsAboveAnOpenSheet) {
  FakeAppContext shell;
  build(shell);
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.firstRun.showOnboarding = true; });
  shell.coordinator.publish(
      [](OrvaneCoordinatorState& s) { s.toasts = test::fixtures::toasts().mid(0, 1); });
  // Lets pending layout events run first, so the card has its place before its centre is taken.
  QCoreApplication::processEvents();
  ASSERT_EQ(view->toasts()->cards().size(), 1);
  ToastCard* card = view->toasts()->cards().first();
  const QPoint centre = card->mapTo(view.get(), card->rect().center());
  // childAt() gives the topmost and innermost widget at the point. That may be a label or a button
  // inside the card, hence the ancestor check; a barrier lying over the toast would be returned in
  // its stead.
  QWidget* hit = view->childAt(centre);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit == card || card->isAncestorOf(hit)) << hit->metaObject()->className();
  // Another sheet opening keeps it on top.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.showVocabularyManager = true; });
  QCoreApplication::processEvents();
  // Probes the same point again. A newly created child widget lies above its older siblings, so
  // the new sheet would cover the toast if the toasts were not kept on top.
  hit = view->childAt(centre);
  EXPECT_TRUE(hit == card || card->isAncestorOf(hit));
}

// The capsule, a window of its own, over the window's foot: the toasts move above it, and back
// once it hides.
TEST_F(MainWindowViewTest, TheToastsKeepClearOfTheCapsule) {
  FakeAppContext shell;
  build(shell, QSize(1080, 720));
  shell.coordinator.publish(
      [](OrvaneCoordinatorState& s) { s.toasts = test::fixtures::toasts().mid(0, 1); });
  QCoreApplication::processEvents();
  // The place without a capsule: the reference both for the move up and for the return.
  const QRect standard = view->toasts()->geometry();
  ASSERT_FALSE(standard.isEmpty());
  // Where the capsule sits by default: centred, near the bottom of the screen.
  const QRect capsule(view->mapToGlobal(QPoint(390, standard.top() + 10)), QSize(300, 80));
  // overlayFrame is in screen coordinates, hence mapToGlobal when the rectangle was made. Its x of
  // 390 centres a width of 300 in the window's 1080, and its top is 10 below the top of the
  // toasts, which puts it in their way.
  shell.coordinator.publish([&](OrvaneCoordinatorState& s) { s.overlayFrame = capsule; });
  QCoreApplication::processEvents();
  const QRect moved = view->toasts()->geometry();
  // geometry() is relative to the view while the capsule is placed on the screen, so the toasts'
  // rectangle is mapped before the two are compared.
  EXPECT_FALSE(QRect(view->mapToGlobal(moved.topLeft()), moved.size()).intersects(capsule));
  // Stricter than not overlapping: the toasts now end above the line where they used to begin.
  EXPECT_LT(moved.bottom(), standard.top());

  // The frame is optional, and no value stands for a hidden capsule. The toasts must then return
  // to exactly the earlier rectangle, not merely somewhere near it.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.overlayFrame.reset(); });
  QCoreApplication::processEvents();
  EXPECT_EQ(view->toasts()->geometry(), standard);
}

struct BarrierCase {
  const char* name;
  // Applied to the coordinator's state by publish(); it raises the flags that open the sheets of
  // the case.
  std::function<void(OrvaneCoordinatorState&)> flags;
  QString expectedCall;
};

class SheetBarrierTest : public MainWindowViewTest,
                         public ::testing::WithParamInterface<BarrierCase> {};

TEST_P(SheetBarrierTest, TappingTheBarrierRunsTheTopSheetsDismiss) {
  FakeAppContext shell;
  build(shell);
  shell.coordinator.publish(GetParam().flags);
  ASSERT_FALSE(view->sheets().isEmpty());
  // sheets() runs from bottom to top, so the last layer is the one that receives the clicks.
  SheetLayer* top = view->sheets().back();
  // Inside the card: nothing; outside it, on the scrim: the dismiss operation.
  test::clickInWindow(view.get(), top->card()->geometry().center());
  // An empty log also shows that opening the sheets through a published state made no call of its
  // own.
  EXPECT_TRUE(shell.coordinator.log.calls.isEmpty());
  // The sheets stay 40 away from the window's edges, so this point lies on the barrier in each
  // case of the table.
  test::clickInWindow(view.get(), QPoint(20, 20));
  EXPECT_EQ(shell.coordinator.log.calls, QStringList{GetParam().expectedCall});
}

INSTANTIATE_TEST_SUITE_P(
    Table, SheetBarrierTest,
    ::testing::Values(
        BarrierCase{"onboarding",
                    [](OrvaneCoordinatorState& s) { s.firstRun.showOnboarding = true; },
                    "setShowOnboarding(false)"},
        BarrierCase{"login", [](OrvaneCoordinatorState& s) { s.firstRun.showLogin = true; },
                    "setShowLogin(false)"},
        BarrierCase{"vocabulary", [](OrvaneCoordinatorState& s) { s.showVocabularyManager = true; },
                    "setShowVocabularyManager(false)"},
        BarrierCase{"vocabularyOverLogin",
                    [](OrvaneCoordinatorState& s) {
                      // With both sheets open, one click on the barrier must log the vocabulary
                      // call alone: the sign-in sheet underneath stays open and gets no
                      // setShowLogin call.
                      s.firstRun.showLogin = true;
                      s.showVocabularyManager = true;
                    },
                    "setShowVocabularyManager(false)"}),
    [](const ::testing::TestParamInfo<BarrierCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowViewTest, ARoomSmallerThanTheSheetScrolls) {
  FakeAppContext shell;
  build(shell, QSize(700, 500));
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.firstRun.showLogin = true; });
  SheetLayer* sheet = view->sheets().front();
  ASSERT_NE(sheet->scrollArea(), nullptr);
  EXPECT_EQ(sheet->scrollArea()->objectName(), QStringLiteral("sheet-scroll"));
  // The card keeps its full size and only the area around it shrinks to the room, 700 - 80 = 620
  // by 500 - 80 = 420. The rest is reached by scrolling.
  EXPECT_EQ(sheet->card()->size(), QSize(720, 540));
  EXPECT_EQ(sheet->scrollArea()->size(), QSize(620, 420));

  // A window 720 high leaves 640: the 540-high sheet needs no scrolling.
  view->resize(1000, 720);
  // The resize is worked out anew for the sheet already open. The width fits too, 1000 - 80 = 920
  // against 720, so the scroll area goes away and the card keeps its size.
  EXPECT_EQ(sheet->scrollArea(), nullptr);
  EXPECT_EQ(sheet->card()->size(), QSize(720, 540));
}

// Terms added while the keywords sheet shows make it taller, up to the room of the window: its
// description and rows are never squeezed into the size it opened with.
TEST_F(MainWindowViewTest, AGrowingSheetFollowsItsContentWhileItShows) {
  FakeAppContext shell;
  build(shell, QSize(1080, 720));
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.showVocabularyManager = true; });
  ASSERT_EQ(view->sheets().size(), 1);
  SheetLayer* sheet = view->sheets().front();
  // Entered: the card sits where it belongs, and nothing moves it any more.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->entryProgress() >= 1; }));
  QCoreApplication::processEvents();
  // Compared with the later height to prove the growth, so it is read only after the entry has
  // ended and pending events have run.
  const int opened = sheet->card()->height();

  QList<VocabularyTerm> terms;
  // Four rows are enough to outgrow the opened height and still fit in the room of 720 - 80 = 640,
  // which is why no scroll area is expected below.
  for (int i = 0; i < 4; ++i)
    terms.append(
        VocabularyTerm(QStringLiteral("term %1").arg(i), test::fixtures::minutesFromReference(-i)));
  shell.coordinator.publish(
      [&](OrvaneCoordinatorState& s) { s.vocabulary = SharedList<VocabularyTerm>::of(terms); });
  QWidget* page = sheet->card()->page();
  // The rows' layouts settle over a pass or two of the event loop; the card follows each.
  EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->card()->height() == page->sizeHint().height(); }))
      << sheet->card()->height() << " for " << page->sizeHint().height();
  // The wait above would also be met by a card that never had to change; this check shows that it
  // really grew.
  EXPECT_GT(sheet->card()->height(), opened);
  EXPECT_EQ(sheet->scrollArea(), nullptr);
  // Every row shows whole.
  const QList<QWidget*> rows = page->findChildren<QWidget*>(QStringLiteral("vocabulary-term-row"));
  ASSERT_EQ(rows.size(), 4);
  QWidget* scroll = page->findChild<QWidget*>(QStringLiteral("vocabulary-list-scroll"));
  for (QWidget* row : rows) {
    // Maps the row into the coordinates of the list's scroll widget and asks for the whole row
    // within its visible rectangle. A row that exists but is cut off at the edge fails.
    EXPECT_TRUE(QRect(QPoint(0, 0), scroll->size())
                    .contains(QRect(row->mapTo(scroll, QPoint(0, 0)), row->size())))
        << row->mapTo(scroll, QPoint(0, 0)).y();
  }
}

// The first four fields are what placeSheet works from, the last three what it must answer.
struct PlacementCase {
  const char* name;
  QSize window;
  SheetKind kind;
  int topInset;
  // A default QSize is -1 by -1, which here means no wish: the vocabulary sheet then gets its
  // least size, 560 by 320, as in the last row of the table.
  QSize wanted;
  // The size of the card itself. It can exceed the frame, which is the part of the window given to
  // it; scrolls is then true.
  QSize card;
  bool scrolls;
  QRect frame;
};

class SheetPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(SheetPlacementTest, SizeScrollAndFrame) {
  const PlacementCase& c = GetParam();
  // The room is the window less 40 on each side, and the frame is centred in it. A window of 1280
  // by 880 leaves 1200 by 800, so a 720 by 540 card lands at x = 40 + (1200 - 720) / 2 = 280 and y
  // = 40 + (800 - 540) / 2 = 170.
  const SheetPlacement placement = placeSheet(c.window, sheetSpec(c.kind), c.topInset, c.wanted);
  EXPECT_EQ(placement.card, c.card);
  EXPECT_EQ(placement.scrolls, c.scrolls);
  EXPECT_EQ(placement.frame, c.frame);
}

// A fixed sheet keeps 720 by 540 even where the height leaves only 600 - 80 = 520, and scrolls.
// The vocabulary sheet follows its wish within limits: a width of 2000 is cut to the room's 1200,
// and 100 by 100 is raised to 560 by 320. An inset of 48 passes the 40 margin by 8, so y goes from
// 170 to 178. A 50 by 50 window has less than no room, and the frame becomes 0 by 0, not negative.
INSTANTIATE_TEST_SUITE_P(
    Table, SheetPlacementTest,
    ::testing::Values(PlacementCase{"fixedFits",
                                    QSize(1280, 880),
                                    SheetKind::login,
                                    0,
                                    {},
                                    QSize(720, 540),
                                    false,
                                    QRect(280, 170, 720, 540)},
                      PlacementCase{"fixedTooLowScrollsVertically",
                                    QSize(1280, 600),
                                    SheetKind::onboarding,
                                    0,
                                    {},
                                    QSize(720, 540),
                                    true,
                                    QRect(280, 40, 720, 520)},
                      PlacementCase{"growingTakesWhatItWantsWithinTheRoom", QSize(1280, 880),
                                    SheetKind::vocabulary, 0, QSize(2000, 400), QSize(1200, 400),
                                    false, QRect(40, 240, 1200, 400)},
                      PlacementCase{"growingNeverBelowItsSize", QSize(1280, 880),
                                    SheetKind::vocabulary, 0, QSize(100, 100), QSize(560, 320),
                                    false, QRect(360, 280, 560, 320)},
                      PlacementCase{"topInsetMovesTheRoomDown",
                                    QSize(1280, 880),
                                    SheetKind::login,
                                    48,
                                    {},
                                    QSize(720, 540),
                                    false,
                                    QRect(280, 178, 720, 540)},
                      PlacementCase{"noRoomAtAll",
                                    QSize(50, 50),
                                    SheetKind::vocabulary,
                                    0,
                                    {},
                                    QSize(560, 320),
                                    true,
                                    QRect(40, 40, 0, 0)}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) {
      return std::string(info.param.name);
    });

// --- The sidebar ---

class SidebarTest : public MainWindowViewTest {};

TEST_F(SidebarTest, ARowClickSelectsItsSection) {
  FakeAppContext shell;
  build(shell);
  // The calls gather in one log, so the single comparison after the account click checks their
  // order as well as their number.
  for (NavSection section : {NavSection::meeting, NavSection::settings}) {
    test::click(view->sidebar()->row(section));
  }
  test::click(view->sidebar()->accountRow());
  EXPECT_EQ(
      shell.coordinator.log.calls,
      (QStringList{"selectSection(meeting)", "selectSection(settings)", "selectSection(account)"}));
  // The account section has no row of its own in the list.
  EXPECT_EQ(view->sidebar()->row(NavSection::account), nullptr);
}

TEST_F(SidebarTest, TheThemeButtonNamesAndSelectsTheOtherScheme) {
  FakeAppContext shell;
  // Stored before the view is built. Starting from dark makes the first click lead to light, and
  // the second one back.
  shell.settings.setString(QStringLiteral("lumeth.appearance"), QStringLiteral("dark"));
  build(shell);
  SidebarThemeButton* button = view->sidebar()->themeButton();
  // The label names the scheme a click leads to, not the current one: in dark it offers light.
  EXPECT_EQ(button->semanticLabel(), QStringLiteral("Switch to light"));
  test::click(button);
  EXPECT_EQ(shell.context->appearance().scheme(), LumethColorScheme::light);
  // The choice is also written back to the settings, not only applied to the running window.
  EXPECT_EQ(shell.settings.getString(QStringLiteral("lumeth.appearance")), QStringLiteral("light"));
  EXPECT_EQ(button->semanticLabel(), QStringLiteral("Switch to dark"));
  test::click(button);
  EXPECT_EQ(shell.context->appearance().scheme(), LumethColorScheme::dark);
}

TEST_F(SidebarTest, TheUpdateButtonShowsWithAVersionAndActsOnlyWhileTheUpdaterCanCheck) {
  FakeAppContext shell;
  build(shell);
  SidebarRow* settings = view->sidebar()->row(NavSection::settings);
  // The button does not exist until a version is offered; this accessor returns null until then.
  EXPECT_EQ(settings->existingUpdateButton(), nullptr);

  UpdaterState available;
  available.isConfigured = true;
  // A version is known but the updater cannot check at the moment: the button has to show and yet
  // do nothing.
  available.canCheckForUpdates = false;
  available.availableVersion = QStringLiteral("3.2.0");
  emit shell.updater.changed(available);
  SidebarUpdateButton* button = settings->existingUpdateButton();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(button->text(), QStringLiteral("Update"));
  EXPECT_EQ(button->toolTip(), QStringLiteral("Update to 3.2.0"));
  // Offered to a sidebar already laid out (an update found after start), the button is as wide
  // as its text and lies within its row.
  EXPECT_EQ(button->size(), button->sizeHint());
  // A widget that joins a finished layout could keep a wrong size or stick out of its row, so its
  // geometry is checked right after the signal.
  EXPECT_TRUE(settings->rect().contains(button->geometry()));
  test::click(button);
  QTest::keyClick(button, Qt::Key_Return);
  // Neither the mouse nor the keyboard may start a check in this state.
  EXPECT_TRUE(shell.updater.checks.isEmpty());

  available.canCheckForUpdates = true;
  emit shell.updater.changed(available);
  test::click(button);
  QTest::keyClick(button, Qt::Key_Space);
  // Two entries, one for the click and one for the Space key, so each input starts exactly one
  // check.
  EXPECT_EQ(shell.updater.checks, (QList<bool>{true, true}));

  available.availableVersion.reset();
  emit shell.updater.changed(available);
  // The same button is hidden, not deleted, when the version goes away, so the pointer taken
  // earlier can still be used here.
  EXPECT_FALSE(button->isVisible());
}

// A signed-in user's fields and what the account row makes of them. Phone and email come last with
// empty defaults, so rows that do not need them can leave them out.
struct AccountCase {
  const char* name;
  bool signedIn;
  std::optional<QString> displayName;
  QString nickname;
  QString initial;
  QString phone = {};
  std::optional<QString> email = {};
};

// gtest finds this through the argument's namespace and prints the case's name on a failure, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const AccountCase& row, std::ostream* out) {
  *out << row.name;
}

class SidebarAccountTest : public MainWindowViewTest,
                           public ::testing::WithParamInterface<AccountCase> {};

TEST_P(SidebarAccountTest, NameAndAvatarOfTheAccountRow) {
  const AccountCase& c = GetParam();
  FakeAppContext shell;
  // Published before the view is built, so the row has to read the current session when it is made
  // and cannot rely on a later change. Signed-out cases keep the fake's initial session.
  if (c.signedIn) {
    SessionState state;
    state.auth = AuthStateSignedIn{};
    UserProfile profile;
    profile.displayName = c.displayName;
    profile.phone = c.phone;
    profile.email = c.email;
    state.user = profile;
    shell.account.publish(state);
  }
  build(shell);
  SidebarAccountRow* row = view->sidebar()->accountRow();
  EXPECT_EQ(row->nickname(), c.nickname);
  EXPECT_EQ(row->initial(), c.initial);
  // The symbol stands in for a missing initial. A row named by its phone or email has no initial
  // either, so it shows the symbol too.
  EXPECT_EQ(row->showsSymbol(), c.initial.isEmpty());
}

// Blanks around a name are cut, and a name of blanks alone counts as none. The phone is shown with
// its four middle digits hidden: +8613812345678 becomes +86138****5678. The initial is the first
// character as a reader sees it, in upper case: an emoji joined from several code points stays
// whole, and an e followed by a combining accent gives E with that accent.
INSTANTIATE_TEST_SUITE_P(
    Table, SidebarAccountTest,
    ::testing::Values(AccountCase{"signedOut", false, std::nullopt, "Account", ""},
                      AccountCase{"blankName", true, QStringLiteral(" \n\t "), "", ""},
                      AccountCase{"noName", true, std::nullopt, "", ""},
                      // Without a nickname the row names the account as its sign-in methods do.
                      AccountCase{"noNameButAPhone", true, std::nullopt, "+86138****5678", "",
                                  "+8613812345678"},
                      AccountCase{"blankNameButAnEmail", true, QStringLiteral(" "),
                                  "ada@example.com", "", "", QStringLiteral("ada@example.com")},
                      AccountCase{"theNameBeforeThePhone", true, QStringLiteral("Ada"), "Ada", "A",
                                  "+8613812345678", QStringLiteral("ada@example.com")},
                      AccountCase{"lowerCase", true, QStringLiteral("  alice  "), "alice", "A"},
                      AccountCase{"composedEmoji", true, QStringLiteral("👩‍💻 dev"),
                                  "👩‍💻 dev", QStringLiteral("👩‍💻")},
                      AccountCase{"accentedLetter", true, QStringLiteral("e\u0301mile"),
                                  QStringLiteral("e\u0301mile"), QStringLiteral("E\u0301")}),
    [](const ::testing::TestParamInfo<AccountCase>& info) { return std::string(info.param.name); });

struct PillCase {
  const char* name;
  RecorderState state;
  Duration elapsed;
  QString text;
  // Picks the expected colour from the theme's colours at run time. A plain function pointer is
  // enough because the lambdas in the table capture nothing; null means there is no dot to check.
  QColor (*dot)(const OrvaneColors&);
};

class RecordingPillTest : public MainWindowViewTest,
                          public ::testing::WithParamInterface<PillCase> {};

TEST_P(RecordingPillTest, TextAndDotOfTheRecorderState) {
  FakeAppContext shell;
  build(shell);
  // The lambda needs no capture, since gtest's GetParam() is a static function.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.recorderState = GetParam().state;
    s.recordingElapsed = GetParam().elapsed;
  });
  RecordingStatusPill* pill = view->sidebar()->pill();
  EXPECT_EQ(pill->text(), GetParam().text);
  // An empty text and a hidden pill go together; in the table only the idle state has them.
  EXPECT_EQ(pill->isVisible(), !GetParam().text.isEmpty());
  if (GetParam().dot) {
    EXPECT_EQ(pill->dotColor(), GetParam().dot(theme.colors()));
  }
}

// 65 seconds give "01:05", with the minutes padded to two digits. 3725 seconds are 3600 + 2 * 60 +
// 5, shown as "1:02:05": the hour appears only once it is reached and is not padded. The other
// states show a fixed text in place of the time.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordingPillTest,
    ::testing::Values(PillCase{"idle", RecorderIdle{}, Duration(0), "", nullptr},
                      PillCase{"recording", RecorderRecording{}, std::chrono::seconds(65), "01:05",
                               [](const OrvaneColors& c) { return c.danger; }},
                      PillCase{"recordingAnHour", RecorderRecording{}, std::chrono::seconds(3725),
                               "1:02:05", [](const OrvaneColors& c) { return c.danger; }},
                      PillCase{"paused", RecorderPaused{}, Duration(0), "Pause",
                               [](const OrvaneColors& c) { return c.inkMuted; }},
                      PillCase{"processing", RecorderProcessing{}, Duration(0), "…",
                               [](const OrvaneColors& c) { return c.accent; }},
                      PillCase{"failed", RecorderFailed{LocalizedMessage::keyed("errorInternal")},
                               Duration(0), "ERR",
                               [](const OrvaneColors& c) { return c.warning; }}),
    [](const ::testing::TestParamInfo<PillCase>& info) { return std::string(info.param.name); });

// --- Screenshots ---

// The main window, with the start's degraded state and message when given.
class ShotWindow : public test::MainWindowShot {
 public:
  // The start's state and message go to the base before buildView() runs, so the view is built
  // from them. States published afterwards reach a view that already exists.
  ShotWindow(const test::ShotContext& shot, bool degraded = false,
             std::optional<LocalizedMessage> message = std::nullopt)
      : MainWindowShot(shot, degraded, std::move(message)) {
    buildView(shot.theme);
  }
};

class MainWindowScreenshotTest : public ::testing::Test {
 protected:
  // Each test passes a function that gets one ShotContext and returns a fresh window for it, so no
  // state is carried from one shot to the next. captureAll returns the list that is checked here.
  void expectShots(const QStringList& shots) { EXPECT_TRUE(test::fourShotsWritten(shots)); }
  test::ScreenshotRunner runner;
};

TEST_F(MainWindowScreenshotTest, SidebarWithMemosHomeDotAndARunningRecording) {
  expectShots(runner.captureAll(
      "main-window", "sidebar-recording", QSize(1280, 880), [](const test::ShotContext& shot) {
        auto window = std::make_unique<ShotWindow>(shot);
        window->shell.coordinator.publish([&](OrvaneCoordinatorState& s) {
          s.activeSection = NavSection::voiceInput;
          s.openTaskCount = 3;
          s.toasts = test::fixtures::toasts().mid(0, 1);
          s.selectedHistoryId = QStringLiteral("record-1");
          s.recorderState = RecorderRecording{};
          // 83 seconds read as 01:23 in the pill.
          s.recordingElapsed = std::chrono::seconds(83);
        });
        SessionState signedIn;
        signedIn.auth = AuthStateSignedIn{};
        UserProfile profile;
        // The name follows the shot's language. The English one is in lower case, so the avatar
        // has to turn its first letter into a capital M.
        profile.displayName = shot.language == LumethUILanguage::en ? QStringLiteral("maya chen")
                                                                    : QStringLiteral("陈玛雅");
        signedIn.user = profile;
        window->shell.account.publish(signedIn);
        UpdaterState update;
        update.isConfigured = true;
        update.canCheckForUpdates = true;
        update.availableVersion = QStringLiteral("3.2.0");
        emit window->shell.updater.changed(update);
        return window;
      }));
}

TEST_F(MainWindowScreenshotTest, ToastsOverAPage) {
  expectShots(runner.captureAll("main-window", "toasts", QSize(1280, 880),
                                [](const test::ShotContext& shot) {
                                  auto window = std::make_unique<ShotWindow>(shot);
                                  window->shell.coordinator.publish([](OrvaneCoordinatorState& s) {
                                    s.activeSection = NavSection::history;
                                    s.toasts = test::fixtures::toasts();
                                  });
                                  return window;
                                }));
}

TEST_F(MainWindowScreenshotTest, SheetPlaceholdersStacked) {
  expectShots(runner.captureAll("main-window", "sheets", QSize(1280, 880),
                                [](const test::ShotContext& shot) {
                                  auto window = std::make_unique<ShotWindow>(shot);
                                  // Onboarding and vocabulary can be open together, while sign-in
                                  // would give way to onboarding, so these two flags make a real
                                  // stack with a toast above it.
                                  window->shell.coordinator.publish([](OrvaneCoordinatorState& s) {
                                    s.firstRun.showOnboarding = true;
                                    s.showVocabularyManager = true;
                                    s.toasts = test::fixtures::toasts().mid(0, 1);
                                  });
                                  return window;
                                }));
}

TEST_F(MainWindowScreenshotTest, DegradedStart) {
  expectShots(runner.captureAll(
      "main-window", "degraded", QSize(1280, 880), [](const test::ShotContext& shot) {
        // Nothing is published: the degraded state and the message given at construction make up
        // the whole picture.
        return std::make_unique<ShotWindow>(shot, true,
                                            LocalizedMessage::keyed("errorPlatformUnavailable"));
      }));
}

// A shared folder that others can write to: the blocked start names it and what to do.
TEST_F(MainWindowScreenshotTest, RefusedFolderStart) {
  expectShots(runner.captureAll(
      "main-window", "refused-folder", QSize(1280, 880), [](const test::ShotContext& shot) {
        // The message carries its folder as a named argument, so the picture also shows how a path
        // fits into the translated sentence.
        return std::make_unique<ShotWindow>(
            shot, true,
            LocalizedMessage::keyed(
                "errorFolderWritableByOthers",
                {{QStringLiteral("folder"), QStringLiteral("/home/maya/.cache")}}));
      }));
}

// A damaged settings file restored from its last whole copy: said once the window opens.
TEST_F(MainWindowScreenshotTest, RestoredSettingsStart) {
  expectShots(runner.captureAll(
      "main-window", "restored-settings", QSize(1280, 880), [](const test::ShotContext& shot) {
        // The start is not degraded, so the banner stands above a working page. The long path
        // tests how the banner copes with text that has few places to break.
        return std::make_unique<ShotWindow>(
            shot, false,
            LocalizedMessage::keyed(
                "settingsRestoredFromCopyMessage",
                {{QStringLiteral("path"),
                  QStringLiteral("/home/maya/.local/share/Lumeth/"
                                 "settings.json.unreadable-20261224T224000Z")}}));
      }));
}

// A history read only in part: how many records were kept and where the file as it was lies.
TEST_F(MainWindowScreenshotTest, HistoryPartlyUnreadableToast) {
  expectShots(runner.captureAll("main-window", "history-partly-unreadable", QSize(1280, 880),
                                [](const test::ShotContext& shot) {
                                  auto window = std::make_unique<ShotWindow>(shot);
                                  window->shell.coordinator.publish([](OrvaneCoordinatorState& s) {
                                    s.activeSection = NavSection::history;
                                    // The toast's action is an empty function, as a screenshot
                                    // never presses it.
                                    s.toasts = {
                                        OrvaneToasts::historyPartlyUnreadable(49, 1, [] {})};
                                  });
                                  return window;
                                }));
}

// What another program's writes to the history made the program do: a file of its set aside
// (with the action that shows it), and its writes no longer answered.
TEST_F(MainWindowScreenshotTest, HistoryOutsideWriteToasts) {
  expectShots(runner.captureAll("main-window", "history-outside-write", QSize(1280, 880),
                                [](const test::ShotContext& shot) {
                                  auto window = std::make_unique<ShotWindow>(shot);
                                  window->shell.coordinator.publish([](OrvaneCoordinatorState& s) {
                                    s.activeSection = NavSection::history;
                                    // Both toasts are published together, which shows one with an
                                    // action beside one that takes none.
                                    s.toasts = {OrvaneToasts::historyCopiedAside([] {}),
                                                OrvaneToasts::historyWrittenElsewhere()};
                                  });
                                  return window;
                                }));
}

// 700 by 500 leaves a room of 620 by 420 for a 720 by 540 sheet, so it is too small in both
// directions.
TEST_F(MainWindowScreenshotTest, SmallWindowWithAScrollingSheet) {
  expectShots(runner.captureAll(
      "main-window", "small-scrolling-sheet", QSize(700, 500), [](const test::ShotContext& shot) {
        auto window = std::make_unique<ShotWindow>(shot);
        window->shell.coordinator.publish(
            [](OrvaneCoordinatorState& s) { s.firstRun.showLogin = true; });
        return window;
      }));
}

}  // namespace
}  // namespace orvane
