// The account section in the main window as the application builds it, and screenshots of it
// from realistic fixture data, light and dark, English and Chinese: signed in (an avatar from
// the disk cache, a Chinese nickname, the device line, usage and the invite capsule), in the
// deletion's code step, with a phone binding in its code step, and signed out.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <list>

#include "tests/support/ui/main_window_shot.h"
#include "tests/support/wait_until.h"
#include "tests/ui/features/account/account_shell.h"
#include "ui/features/account/account_avatar_button.h"
#include "ui/features/account/account_login_methods.h"
#include "ui/features/account/account_page.h"
#include "ui/features/account/square_avatar_png.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/state/avatar_model.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/shell/main_window_view.h"
#include "ui/shell/sidebar_parts.h"
#include "ui/shell/sidebar_view.h"

namespace orvane {
namespace {

using test::AccountShell;
using test::dictation;
using test::runTask;
using test::waitUntil;

// A portrait-like picture: a warm backdrop with a lighter disc, as a photo would give.
QByteArray avatarPng() {
  // The disc and the ellipse below it are both centred on x = 240, half of the 480 pixel width, so
  // a centred 360 pixel square (x 60 to 420) holds both at full width. The lower ellipse runs from
  // y 230 to 430 and is cut off by the bottom edge at 360, like shoulders in a portrait.
  QImage picture(480, 360, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient backdrop(0, 0, 480, 360);
  backdrop.setColorAt(0, QColor(0xE8, 0x9F, 0x71));
  backdrop.setColorAt(1, QColor(0x6C, 0x4A, 0x9E));
  painter.fillRect(picture.rect(), backdrop);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0xF6, 0xE7, 0xD8));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(240, 150), 70, 70);
  painter.drawEllipse(QRectF(130, 230, 220, 200));
  // Painting has to end before the image is encoded, so that the save reads finished pixels.
  painter.end();
  QByteArray jpeg;
  QBuffer out(&jpeg);
  out.open(QIODevice::WriteOnly);
  picture.save(&out, "JPEG", 90);
  // QBuffer writes straight into `jpeg`, so the bytes are complete here although `out` is still
  // open.
  return squareAvatarPngNow(jpeg);
}

// A signed-in account with a cached avatar, a device, history and an invite code.
void signInRealistically(AccountShell& shell) {
  // The order matters: avatar files, providers and history are in place before the sign-in at the
  // end publishes the profile, because publishing a profile with an avatar tag is what starts the
  // avatar load.
  UserProfile profile;
  profile.userId = QStringLiteral("u-1");
  profile.phone = QStringLiteral("+8613812345678");
  profile.state = QStringLiteral("active");
  profile.displayName = QStringLiteral("林晓雨");
  // Must equal the text written to the tag file below. A matching tag lets the avatar come from
  // disk; a different one would send the model to the service for the picture.
  profile.avatarEtag = QStringLiteral("e-4f2a");
  const AvatarCache& cache = shell.context->avatar().cache();
  // QFile does not create missing folders, so without this both opens below would fail.
  QDir().mkpath(cache.folder());
  QFile image(cache.imagePath(profile.userId));
  image.open(QIODevice::WriteOnly);
  image.write(avatarPng());
  // Closing flushes the buffered bytes, so the load that follows the sign-in reads a whole
  // picture.
  image.close();
  QFile tag(cache.tagPath(profile.userId));
  tag.open(QIODevice::WriteOnly);
  tag.write("e-4f2a");
  tag.close();
  // The fake's answer is set before the reload that asks for it, and the wait below covers a
  // reload that finishes later than the call.
  shell.app.account.providers = AuthProviders{true, true};
  shell.context->account().reloadProviders();
  runTask(waitUntil([&shell] { return shell.context->account().providers().isReady(); }));

  SessionState state;
  Device device;
  device.displayName = QStringLiteral("ThinkPad X1 Carbon");
  device.state = QStringLiteral("active");
  state.device = device;
  state.myInviteCode = QStringLiteral("ORV-7K2Q");
  const Instant now = test::fixtures::referenceTime();
  QList<HistoryRecord> history;
  // Records lie 7 hours apart, from the reference time back to 7 * 23 = 161 hours, just under a
  // week. Their lengths grow from 38 to 38 + 3 * 23 = 107 seconds and add up to 1740 seconds, or
  // 29 minutes of audio.
  for (int i = 0; i < 24; ++i)
    history.append(dictation(now - std::chrono::hours(7 * i),
                             QStringLiteral("Send the quarterly numbers to Mei before the review "
                                            "and book the room for Thursday afternoon."),
                             38 + 3 * i));
  shell.app.coordinator.publish([&history](OrvaneCoordinatorState& s) {
    s.history = SharedList<HistoryRecord>::of(history);
  });
  shell.signIn(profile, state);
  // The load may still be running when signIn returns. Without this wait a screenshot could show
  // the symbol in place of the picture.
  runTask(waitUntil([&shell] { return shell.context->avatar().state().bytes.has_value(); }));
}

// The window works on the shell's context and coordinator by reference, so the shell must outlive
// the returned window.
std::unique_ptr<MainWindowView> mainWindowAtAccount(const Theme& theme, AccountShell& shell) {
  return test::mainWindowAt(theme, *shell.context, shell.app.coordinator, NavSection::account);
}

// Gives null when the window shows some other page. The screenshot tests dereference the result
// unchecked, relying on the window having been opened at the account section.
AccountPage* accountPageOf(MainWindowView& view) {
  return qobject_cast<AccountPage*>(view.page());
}

TEST(AccountSectionWiringTest, TheMainWindowShowsTheAccountPageAndTheSidebarAvatar) {
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  // Theme and shell are declared before the view, so they are destroyed after it and the window
  // never outlives what it refers to.
  AccountShell shell;
  signInRealistically(shell);
  auto view = mainWindowAtAccount(theme, shell);
  view->resize(1280, 880);
  view->show();
  // The isVisible check at the end of the test needs a window that is really shown, since a widget
  // inside a hidden window never counts as visible.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  AccountPage* page = accountPageOf(*view);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName(), QStringLiteral("page-account"));
  EXPECT_TRUE(page->avatarButton()->showsImage());
  auto* sidebar = view->findChild<SidebarView*>();
  ASSERT_NE(sidebar, nullptr);
  EXPECT_FALSE(sidebar->accountRow()->showsSymbol());
  // Signing out drops the avatar everywhere.
  shell.app.account.publish(SessionState{});
  // Nothing waits between the publish and these checks, so the sidebar and the page must follow a
  // session change synchronously.
  EXPECT_TRUE(sidebar->accountRow()->showsSymbol());
  EXPECT_TRUE(page->signedOutStage()->isVisible());
}

class AccountScreenshots : public ::testing::Test {
 protected:
  test::ScreenshotRunner runner;
  // A list keeps its elements in place as it grows. A shell must not move, because its context
  // refers to the fakes stored beside it. Keeping the shells in the fixture also lets them live on
  // after the builder lambda has returned its window.
  std::list<AccountShell> shells;
  // The signed-out and restoring shots pass their own sizes instead.
  const QSize size{1280, 900};
};

TEST_F(AccountScreenshots, SignedIn) {
  const QStringList files =
      runner.captureAll(QStringLiteral("account-page"), QStringLiteral("signed-in"), size,
                        [this](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
                          // The language is fixed when a shell is constructed, so each shot gets a
                          // new one.
                          AccountShell& shell = shells.emplace_back(shot.language);
                          signInRealistically(shell);
                          return mainWindowAtAccount(shot.theme, shell);
                        });
  // Two colour schemes in two languages give 2 * 2 = 4 files.
  EXPECT_EQ(files.size(), 4);
}

// The service refused this computer: the reason under the identity and "Try again".
TEST_F(AccountScreenshots, DeviceNotRegistered) {
  const QStringList files = runner.captureAll(
      QStringLiteral("account-page"), QStringLiteral("device-not-registered"), size,
      [this](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
        AccountShell& shell = shells.emplace_back(shot.language);
        signInRealistically(shell);
        // Works on a copy of the published state, so the user and the invite code stay while the
        // device is replaced by an error.
        SessionState state = shell.app.account.current;
        state.device.reset();
        state.deviceRegistrationError =
            LocalizedMessage::keyed(QStringLiteral("failureDeviceRegistrationRefused"));
        shell.app.account.publish(state);
        return mainWindowAtAccount(shot.theme, shell);
      });
  EXPECT_EQ(files.size(), 4);
}

// A profile without a nickname or a picture: the sidebar's account row names it by its masked
// phone number, in both languages, under the person symbol.
TEST_F(AccountScreenshots, NoNickname) {
  const QStringList files =
      runner.captureAll(QStringLiteral("account-page"), QStringLiteral("no-nickname"), size,
                        [this](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
                          AccountShell& shell = shells.emplace_back(shot.language);
                          // The display name and the avatar tag stay unset, which is the case
                          // under test; the empty session state also leaves out the device and the
                          // invite code.
                          UserProfile profile;
                          profile.userId = QStringLiteral("u-2");
                          profile.phone = QStringLiteral("+8613812345678");
                          profile.state = QStringLiteral("active");
                          shell.signIn(profile, SessionState{});
                          auto view = mainWindowAtAccount(shot.theme, shell);
                          SidebarAccountRow* row = view->findChild<SidebarView*>()->accountRow();
                          // Of 13812345678 the middle digits 1234 are masked. EXPECT is needed
                          // here: a failing ASSERT returns without a value, which does not compile
                          // in a lambda that returns a window.
                          EXPECT_EQ(row->nickname(), QStringLiteral("+86138****5678"));
                          EXPECT_TRUE(row->showsSymbol());
                          return view;
                        });
  EXPECT_EQ(files.size(), 4);
}

TEST_F(AccountScreenshots, DeletionCodeStep) {
  const QStringList files = runner.captureAll(
      QStringLiteral("account-page"), QStringLiteral("deletion-code"), size,
      [this](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
        AccountShell& shell = shells.emplace_back(shot.language);
        signInRealistically(shell);
        auto view = mainWindowAtAccount(shot.theme, shell);
        AccountPage* page = accountPageOf(*view);
        // The second button confirms what the first one asks for, so the two must be activated in
        // this order.
        page->deleteButton()->activate();
        page->confirmDeletionButton()->activate();
        // isVisibleTo asks whether the panel would show if the page did, so it also works before
        // the window is on screen.
        runTask(waitUntil([page] { return page->codePanel()->isVisibleTo(page); }));
        return view;
      });
  EXPECT_EQ(files.size(), 4);
}

TEST_F(AccountScreenshots, PhoneBindingCodeStep) {
  const QStringList files = runner.captureAll(
      QStringLiteral("account-page"), QStringLiteral("binding-code"), size,
      [this](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
        AccountShell& shell = shells.emplace_back(shot.language);
        signInRealistically(shell);
        // Copying the signed-in user keeps its id and avatar tag, so the picture cached for u-1
        // still applies.
        UserProfile googleUser = *shell.app.account.current.user;
        // An account with Google linked and no phone number is the one that has a phone left to
        // bind.
        googleUser.phone.clear();
        googleUser.googleLinked = true;
        googleUser.email = QStringLiteral("lin.xiaoyu@example.com");
        // 30 seconds until a code can be sent again. It is set before sendPhone, which starts the
        // challenge.
        shell.app.account.challenge.resendAfterMs = 30'000;
        // signIn takes the state by value and replaces its user, so the device and the invite code
        // carry over.
        shell.signIn(googleUser, shell.app.account.current);
        auto view = mainWindowAtAccount(shot.theme, shell);
        LoginMethodsFlow& flow = accountPageOf(*view)->loginMethods()->flow();
        flow.startPhone();
        flow.setPhone(QStringLiteral("+8613912345678"));
        flow.sendPhone();
        // The code is entered after the flow has reached its code step, which may happen later
        // than the sendPhone call.
        runTask(waitUntil([&flow] { return flow.step() == BindingStep::phoneCode; }));
        flow.setCode(QStringLiteral("4821"));
        return view;
      });
  EXPECT_EQ(files.size(), 4);
}

TEST_F(AccountScreenshots, SignedOut) {
  const QStringList files = runner.captureAll(
      QStringLiteral("account-page"), QStringLiteral("signed-out"), QSize(1280, 880),
      [this](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
        AccountShell& shell = shells.emplace_back(shot.language);
        // Nothing is published first, so the page shows the state the fake account starts with.
        return mainWindowAtAccount(shot.theme, shell);
      });
  EXPECT_EQ(files.size(), 4);
}

// A stored account while the service cannot be reached yet.
TEST_F(AccountScreenshots, WaitingForTheService) {
  const QStringList files = runner.captureAll(
      QStringLiteral("account-page"), QStringLiteral("restoring"), QSize(1080, 720),
      [this](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
        AccountShell& shell = shells.emplace_back(shot.language);
        // Only `restoring` is set: there is no user yet, and the page must manage without a
        // profile.
        SessionState waiting;
        waiting.restoring = true;
        shell.app.account.publish(waiting);
        return mainWindowAtAccount(shot.theme, shell);
      });
  EXPECT_EQ(files.size(), 4);
}

}  // namespace
}  // namespace orvane
