// The toast host: keyed cards, dismissal, actions and pointer pass-through.
#include <gtest/gtest.h>
#include <QTest>

#include "tests/support/ui/qt_gui_printers.h"
#include "tests/support/ui/screenshot_runner.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/hover_pressable.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/toast_card.h"
#include "ui/kit/widgets/toast_host.h"

namespace orvane {
namespace {

// Checks a toast host that covers part of a 600 by 400 window. Each test hands setToasts a
// complete list and reads back the cards made from it. Closing a card reports the id of its toast
// through the callback given to the host, which the fixture collects in dismissed; the owner then
// passes a new list without that toast.
class ToastsTest : public ::testing::Test {
 protected:
  ToastsTest() {
    window.resize(600, 400);
    host = new ToastHost(
        theme, l10n, [this](const QString& id) { dismissed.append(id); }, &window);
    host->setGeometry(60, 40, 480, 320);
  }

  ToastItem toast(const char* titleKey, LocalizedMessage message,
                  std::optional<LocalizedMessage> action = {}, std::function<void()> run = {}) {
    return ToastItem(std::move(message), LocalizedMessage::keyed(titleKey), std::move(action),
                     std::move(run));
  }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  // Declared after theme and l10n, so it is destroyed before them, and the host, its child, goes
  // while both still exist.
  QWidget window;
  ToastHost* host;
  QStringList dismissed;
};

TEST_F(ToastsTest, WithoutToastsClicksReachThePageBeneath) {
  int pageTaps = 0;
  // A child of window that lives on the stack: it is destroyed when the test body ends, before the
  // window, and so leaves the window's children without being deleted twice.
  HoverPressable page(theme, &window);
  page.setGeometry(0, 0, 600, 400);
  page.setOnTap([&] { ++pageTaps; });
  // Created after the host, the page would lie on top of it, and clicks would reach it without
  // meeting the host at all.
  page.stackUnder(host);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  test::clickInWindow(&window, QPoint(300, 200));
  EXPECT_EQ(pageTaps, 1);

  // With a toast, only the card takes the pointer; the rest of the host's area still passes.
  host->setToasts(
      {toast("sessionExpiredToastTitle", LocalizedMessage::keyed("sessionExpiredToastMessage"))});
  // Card geometry is relative to the host, so the host's position of (60, 40) is added to get
  // window coordinates.
  const QRect card = host->cards().front()->geometry().translated(host->pos());
  test::clickInWindow(&window, card.center());
  EXPECT_EQ(pageTaps, 1);
  // This point lies inside the host, which spans 480 by 320 from (60, 40), but off the card.
  test::clickInWindow(&window, QPoint(80, 300));
  EXPECT_EQ(pageTaps, 2);
}

TEST_F(ToastsTest, DismissingTheMiddleOneLeavesTheOthersAsTheyWere) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QList<ToastItem> three = test::fixtures::toasts();
  host->setToasts(three);
  ASSERT_EQ(host->cards().size(), 3);
  // The entry animations must be over before progress and geometry are compared.
  ASSERT_TRUE(test::waitForAnimations(window));
  ToastCard* first = host->cards()[0];
  ToastCard* last = host->cards()[2];
  EXPECT_EQ(first->entryProgress(), 1.0);

  test::click(host->cards()[1]->closeButton());
  EXPECT_EQ(dismissed, QStringList{three[1].id});
  host->setToasts({three[0], three[2]});
  ASSERT_EQ(host->cards().size(), 2);
  // Same pointer, same card: the toasts that stay keep their card objects, so their finished entry
  // does not start again.
  EXPECT_EQ(host->cards()[0], first);
  EXPECT_EQ(host->cards()[1], last);
  EXPECT_EQ(first->entryProgress(), 1.0);
  EXPECT_EQ(last->entryProgress(), 1.0);
  // QRect's bottom is top + height - 1, so the 1 steps to the first free row before the gap is
  // added.
  EXPECT_EQ(last->geometry().top(), first->geometry().bottom() + 1 + ToastHost::kGap);
}

TEST_F(ToastsTest, TheActionRunsBeforeTheDismissal) {
  QStringList events;
  // Unlike the fixture's host, this one writes into the same list as the action, which makes the
  // order of the two callbacks visible.
  host = new ToastHost(
      theme, l10n, [&](const QString& id) { events.append("dismiss " + id); }, &window);
  const ToastItem withAction =
      toast("uiCopied", LocalizedMessage::literal("12 min"), LocalizedMessage::keyed("uiOpen"),
            [&] { events.append("action"); });
  host->setToasts({withAction});
  OrvaneGhostButton* action = host->cards().front()->actionButton();
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->label(), l10n.string("uiOpen"));
  test::click(action);
  EXPECT_EQ(events, (QStringList{"action", "dismiss " + withAction.id}));
}

TEST_F(ToastsTest, TextsAreTheTitleAndTheMessageUnlessItIsBlank) {
  const QString title = l10n.string("sessionExpiredToastTitle");
  const QString message = l10n.string("sessionExpiredToastMessage");
  // A message that is missing or holds nothing but white space, the wide space U+3000 included,
  // leaves the title without a separator. Markup is shown as typed.
  const struct {
    LocalizedMessage message;
    QString shown;
  } cases[] = {
      {LocalizedMessage::keyed("sessionExpiredToastMessage"), title + " \u00B7 " + message},
      {LocalizedMessage::literal("   "), title},
      {LocalizedMessage::literal(" \n\u3000"), title},
      {LocalizedMessage::literal(std::nullopt), title},
      {LocalizedMessage::literal("<i>typed</i>"), title + " \u00B7 <i>typed</i>"},
  };
  for (const auto& c : cases) {
    // Replaces the toast of the round before, so front() is the card of this case.
    host->setToasts({toast("sessionExpiredToastTitle", c.message)});
    EXPECT_EQ(host->cards().front()->shownText(), c.shown);
  }
  EXPECT_EQ(host->cards().front()->closeButton()->accessibleName(), l10n.string("uiDismiss"));
}

TEST_F(ToastsTest, EmptyListEmptiesTheHost) {
  host->setToasts(test::fixtures::toasts());
  // This attribute would let clicks through the cards as well, so it may be set only while there
  // are none.
  EXPECT_FALSE(host->testAttribute(Qt::WA_TransparentForMouseEvents));
  host->setToasts({});
  EXPECT_TRUE(host->cards().isEmpty());
  EXPECT_TRUE(host->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(host->sizeHint(), QSize(0, 0));
}

}  // namespace
}  // namespace orvane
