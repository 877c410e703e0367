// Screenshots of the main window on its home section, from a realistic day, at the window's
// default and minimum sizes and at a narrower one, light and dark, English and Chinese.
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/src/capture/capture_entry_controller.h"
#include "core/src/history/dashboard_metrics.h"
#include "core/src/history/history_record.h"
#include "core/src/shortcuts/binding_table.h"
#include "tests/core/orchestration/coordinator_fixture.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/main_window_shot.h"
#include "ui/features/home/home_page.h"
#include "ui/kit/widgets/orvane_banner.h"

namespace orvane {
namespace {

using test::runTask;

// Takes pictures of a main window whose fake shell is filled with one made-up day, and checks that
// four files were written per case; the pictures are not compared with anything here. A plain case
// lays a change of the coordinator's state or of the session over that day. A cause case plays its
// steps on a coordinator rig, copies the outcome into the window and also checks the banner's
// text. In both, the runner calls back for a new window per shot, so nothing carries over from one
// shot to the next.
Instant localTime(int hour, int minute) {
  return instantFromDateTime(QDateTime(QDate(2026, 3, 14), QTime(hour, minute)));
}

// The main window at the home section on a realistic day.
class HomeShotWindow : public test::MainWindowShot {
 public:
  explicit HomeShotWindow(const test::ShotContext& shot) : MainWindowShot(shot) {
    // Must come before fillDay(), whose texts are chosen by this flag. A language other than
    // English gets the Chinese texts.
    zh = shot.language != LumethUILanguage::en;
    shell.clock.setNow(localTime(9, 41));
    fillDay();
    // Last, so the view is built over a complete state; the changes of a case arrive later, as
    // updates to a view that already exists.
    buildView(shot.theme);
  }

  // The literals are read as UTF-8, which the Chinese texts and the dash in the English dictation
  // need.
  QString text(const char* en, const char* zhText) const {
    return QString::fromUtf8(zh ? zhText : en);
  }

  void fillDay() {
    CaptureEntryController& entries = shell.coordinator.entries();
    runTask(entries.load());
    // Runs each create() to its end, so all five entries are in the controller before the view is
    // built.
    const auto add = [&](const char* id, int hour, int minute, QString content, QString source,
                         std::optional<EntryTask> task) {
      EntryItem entry = EntryItem::make(QString::fromLatin1(id), std::move(content),
                                        std::move(source), localTime(hour, minute));
      entry.task = std::move(task);
      runTask(entries.create(entry));
    };
    EntryTask done;
    done.completedAt = localTime(9, 5);
    // Due at 16:00, which is still ahead of the window's 09:41.
    EntryTask reminder;
    reminder.reminder = EntryReminder{localTime(16, 0)};
    // The entries are not added in order of time, so a list sorted by time differs from one in
    // insertion order. The newest three are e5, e2 and e4: one without a task, one completed and
    // one with a reminder.
    add("e1", 7, 52, text("Book the dentist for next week", "预约下周看牙医"),
        QStringLiteral("manual"), std::nullopt);
    add("e2", 9, 10, text("Send Lena the slides before lunch", "午饭前把幻灯片发给 Lena"),
        QStringLiteral("voiceAgent"), done);
    add("e3", 8, 34, text("Ask finance about the Q2 travel budget", "问财务第二季度差旅预算"),
        QStringLiteral("meeting"), EntryTask{});
    add("e4", 9, 2, text("Call the landlord at four", "四点给房东打电话"),
        QStringLiteral("voiceAgent"), reminder);
    add("e5", 9, 20,
        text("Idea: weekly digest email for beta users", "想法：给内测用户发每周摘要邮件"),
        QStringLiteral("agentAnswer"), std::nullopt);

    QList<HistoryRecord> history;
    HistoryRecord dictation;
    dictation.createdAt = localTime(9, 30);
    dictation.optimizedText = text(
        "Thanks for the notes — I'll merge the layout fix today and "
        "send the build to QA by three.",
        "谢谢你的笔记，我今天合并布局修复，三点前把构建发给测试。");
    dictation.audioDurationSeconds = 14;
    HistoryRecord meeting;
    meeting.createdAt = localTime(8, 30);
    meeting.mode = RecordingMode::multiSpeaker;
    meeting.meetingTitle = text("Weekly product sync", "每周产品例会");
    meeting.cleanedTranscript = text("We reviewed the roadmap.", "我们过了一遍路线图。");
    // 45 minutes and 23 seconds, next to dictations of 14 and 3 seconds, so short and long
    // durations stand in one list.
    meeting.audioDurationSeconds = 2723;
    HistoryRecord older;
    older.createdAt = localTime(7, 45);
    older.optimizedText = text("Remind me to water the plants", "提醒我给植物浇水");
    older.audioDurationSeconds = 3;
    // Newest first: 09:30, 08:30, 07:45. The list is published in the order given here.
    history << dictation << meeting << older;

    BindingTable table;
    table.voiceInput.chord = StoredChord::keyed(QStringLiteral("Space"), {HotkeyModifier::control});
    table.meeting.chord =
        StoredChord::keyed(QStringLiteral("KeyM"), {HotkeyModifier::control, HotkeyModifier::alt});
    table.quickCapture.chord =
        StoredChord::keyed(QStringLiteral("KeyT"), {HotkeyModifier::control, HotkeyModifier::alt});
    // The wpm pair is separate from the totals: 12000 words in 5000 seconds make 144 a minute,
    // while 12840 in 5400 make about 142.7, so mixing up the pairs would change the figure.
    DashboardMetrics metrics;
    metrics.words = 12840;
    metrics.seconds = 5400;
    metrics.wpmWords = 12000;
    metrics.wpmSeconds = 5000;
    metrics.weekly.thisWeek = 23;
    shell.coordinator.publish([&](OrvaneCoordinatorState& s) {
      s.activeSection = NavSection::home;
      s.history = SharedList<HistoryRecord>::of(history);
      s.shortcutBindings = Shared<BindingTable>::of(table);
      s.dashboardMetrics = Shared<DashboardMetrics>::of(metrics);
      // With the permissions granted and no error set, the plain day has no banner; a case that
      // wants one has to bring its own cause.
      s.permissions.microphone = PermissionStatus::authorized;
      s.permissions.accessibility = PermissionStatus::authorized;
      s.permissions.inputMonitoring = PermissionStatus::authorized;
      s.hotkeyRuntimeState = HotkeyRuntimeState::running;
      s.voiceInputPolishLevel = VoiceInputPolishLevel::medium;
    });
    // The session is published through the account, apart from the coordinator's state, so a case
    // about signing out has to change both.
    SessionState signedIn;
    signedIn.auth = AuthStateSignedIn{};
    UserProfile profile;
    profile.displayName = text("Maya", "玛雅");
    signedIn.user = profile;
    shell.account.publish(signedIn);
  }

  bool zh = false;
};

// Either function may be empty, and shoot() calls only those that are set. The name becomes part
// of the picture's name, so it has to differ between the cases.
struct ShotCase {
  const char* name;
  std::function<void(OrvaneCoordinatorState&)> change;
  std::function<void(SessionState&)> account = {};
};

class HomeScreenshotTest : public ::testing::TestWithParam<QSize> {
 protected:
  void shoot(const ShotCase& c) {
    const QSize size = GetParam();
    // For example "day-1280x880"; the size keeps the three runs of a test from sharing a name.
    const QString caseName =
        QString::fromLatin1(c.name) + QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    const QStringList shots =
        runner.captureAll("home", caseName, size, [&](const test::ShotContext& shot) {
          auto window = std::make_unique<HomeShotWindow>(shot);
          if (c.change)
            window->shell.coordinator.publish(c.change);
          if (c.account) {
            // Starts from the session that fillDay() published and edits a copy, so the case keeps
            // the signed-in user and changes only what it names.
            SessionState session = window->shell.account.state();
            c.account(session);
            window->shell.account.publish(session);
          }
          auto* page = qobject_cast<HomePage*>(window->view->page());
          // EXPECT and not ASSERT, because this lambda returns the window, and the ASSERT macros
          // only work in functions that return void.
          EXPECT_NE(page, nullptr);
          return window;
        });
    EXPECT_TRUE(test::fourShotsWritten(shots));
  }
  test::ScreenshotRunner runner;
};

TEST_P(HomeScreenshotTest, ARealisticDay) {
  shoot({"day", {}});
}

TEST_P(HomeScreenshotTest, ADictationBeingRecorded) {
  shoot({"recording", [](OrvaneCoordinatorState& s) {
           s.recorderState = RecorderRecording{RecordingMode::singleSpeaker};
         }});
}

// The service refused this computer: the banner says so, in the interface's language.
TEST_P(HomeScreenshotTest, TheDeviceRegistrationBanner) {
  // The coordinator's state is left alone; this banner comes from the session.
  shoot({"device-not-registered", {}, [](SessionState& s) {
           s.deviceRegistrationError =
               LocalizedMessage::keyed(QStringLiteral("failureDeviceRegistrationRefused"));
         }});
}

TEST_P(HomeScreenshotTest, TheMicrophoneBanner) {
  shoot({"microphone",
         [](OrvaneCoordinatorState& s) { s.permissions.microphone = PermissionStatus::denied; }});
}

// The machine's reasons, never said as a permission to give.
TEST_P(HomeScreenshotTest, TheSoundServerBanners) {
  struct Reason {
    const char* name;
    MicrophoneIssue issue;
    PermissionStatus status;
  };
  // Three separate sets of pictures. With the server gone the permission is unknown, while the
  // other two reasons come with a denied status, which is where a banner could be mistaken for a
  // permission to give.
  for (const Reason reason :
       {Reason{"sound-server-gone", MicrophoneIssue::soundServerUnavailable,
               PermissionStatus::unknown},
        Reason{"no-input", MicrophoneIssue::noInputDevice, PermissionStatus::denied},
        Reason{"sound-server-refused", MicrophoneIssue::refused, PermissionStatus::denied}}) {
    shoot({reason.name, [reason](OrvaneCoordinatorState& s) {
             s.permissions.microphone = reason.status;
             s.permissions.microphoneIssue = reason.issue;
           }});
  }
}

// The failure's banner follows its cause through the coordinator: raised by a failure, then the
// microphone's reading or the account tells that the cause went, or that it still holds.
struct CauseShot {
  const char* name;
  // What happens to the coordinator: the failure, then what is read after it.
  std::function<void(test::CoordinatorRig&)> steps;
  // The message the Home banner says; none: no banner.
  const char* bannerKey;
};

// Signed in first, so the missing sound server is the only cause. The reading comes before the
// error, so whatever a case reads afterwards is a second reading, taken after the failure.
void serverFails(test::CoordinatorRig& rig) {
  rig.session->publish(true);
  rig.readPermissions(
      test::microphoneReading(PermissionStatus::unknown, MicrophoneIssue::soundServerUnavailable));
  rig.host().setErrorMessage(
      LocalizedMessage::keyed(QStringLiteral("errorSoundServerUnavailable")));
}

// The mirror image: the microphone is read as working, so being signed out is the only cause left.
void signedOutFails(test::CoordinatorRig& rig) {
  rig.readPermissions(test::microphoneReading(PermissionStatus::authorized, MicrophoneIssue::none));
  rig.session->publish(false);
  rig.host().setErrorMessage(LocalizedMessage::keyed(QStringLiteral("errorNotSignedIn")));
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CauseShot. Without it a failure would print the parameter as raw bytes.
void PrintTo(const CauseShot& shot, std::ostream* out) {
  *out << shot.name;
}

class HomeBannerCauseTest : public ::testing::TestWithParam<CauseShot> {
 protected:
  test::ScreenshotRunner runner;
};

TEST_P(HomeBannerCauseTest, TheFailuresBannerFollowsItsCause) {
  const CauseShot& row = GetParam();
  // Filled while the window is built and read by the check on the shown window, so the expected
  // text is in the language of the same shot.
  std::optional<AppL10n> l10n;  // of the shot being taken
  const QStringList shots = runner.captureAll(
      "home", QStringLiteral("cause-") + QString::fromLatin1(row.name), QSize(1080, 720),
      [&](const test::ShotContext& shot) {
        l10n = shot.l10n;
        auto window = std::make_unique<HomeShotWindow>(shot);
        // Lives only until this lambda returns, while the window goes on; therefore values are
        // copied out of its state and no reference to it is kept.
        test::CoordinatorRig rig;
        rig.buildAndStart();
        row.steps(rig);
        const OrvaneCoordinatorState& real = rig.state();
        // Only the error, the microphone's reading and the sign-in flag are taken over. Copying
        // the whole state would wipe out the day that fillDay() published.
        window->shell.coordinator.publish([&real](OrvaneCoordinatorState& s) {
          s.errorMessage = real.errorMessage;
          s.permissions.microphone = real.permissions.microphone;
          s.permissions.microphoneIssue = real.permissions.microphoneIssue;
          s.signedIn = real.signedIn;
        });
        // fillDay() signed the account in; an empty session brings it into line with the copied
        // flag.
        if (!real.signedIn)
          window->shell.account.publish(SessionState());
        return window;
      },
      test::ShotLanguages::both,
      [&](QWidget& shown) {
        auto* page = shown.findChild<HomePage*>();
        ASSERT_NE(page, nullptr);
        // No key means that the cause is gone and the banner must be hidden; its message is
        // printed if it is not.
        if (row.bannerKey == nullptr) {
          EXPECT_TRUE(page->banner()->isHidden()) << page->banner()->info().message.toStdString();
          return;
        }
        ASSERT_FALSE(page->banner()->isHidden());
        EXPECT_EQ(page->banner()->info().message, l10n->string(QString::fromLatin1(row.bannerKey)));
      });
  EXPECT_TRUE(test::fourShotsWritten(shots));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, HomeBannerCauseTest,
    ::testing::Values(CauseShot{"sound-server-failed", serverFails, "errorSoundServerUnavailable"},
                      CauseShot{"sound-server-back",
                                [](test::CoordinatorRig& rig) {
                                  serverFails(rig);
                                  // The same microphone now reads as working, which must take the
                                  // error away without anyone clearing it.
                                  rig.readPermissions(test::microphoneReading(
                                      PermissionStatus::authorized, MicrophoneIssue::none));
                                },
                                nullptr},
                      CauseShot{"sound-server-still-gone",
                                [](test::CoordinatorRig& rig) {
                                  serverFails(rig);
                                  PermissionState stillGone = test::microphoneReading(
                                      PermissionStatus::unknown,
                                      MicrophoneIssue::soundServerUnavailable);
                                  // Makes the second reading differ from the first in something
                                  // other than the microphone. A changed reading alone must not
                                  // clear the error while the server is still gone.
                                  stillGone.notifications =
                                      NotificationPermissionStatus::authorized;
                                  rig.readPermissions(stillGone);
                                },
                                "errorSoundServerUnavailable"},
                      CauseShot{"signed-out-failed", signedOutFails, "errorNotSignedIn"},
                      CauseShot{"signed-in",
                                [](test::CoordinatorRig& rig) {
                                  signedOutFails(rig);
                                  // Signing in removes the cause, and the banner has to go with
                                  // it.
                                  rig.session->publish(true);
                                },
                                nullptr},
                      CauseShot{"still-signed-out",
                                [](test::CoordinatorRig& rig) {
                                  signedOutFails(rig);
                                  // Signed out is published again: news from the account that
                                  // leaves the cause in place, so the message stays.
                                  rig.session->publish(false);
                                },
                                "errorNotSignedIn"}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so
      // "sound-server-back" becomes "soundserverback". Names must still differ once the dashes are
      // gone.
      return QString::fromLatin1(info.param.name).remove(u'-').toStdString();
    });

INSTANTIATE_TEST_SUITE_P(Sizes, HomeScreenshotTest,
                         ::testing::Values(QSize(1280, 880), QSize(1080, 720), QSize(900, 700)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                           // Gives names such as "1280x880", in the same form as the end of the
                           // picture's name.
                           return std::to_string(info.param.width()) + "x" +
                                  std::to_string(info.param.height());
                         });

}  // namespace
}  // namespace orvane
