// What the screens of the whole program say is true, in English on the light appearance and in
// Chinese on the dark one: the keywords sheet and the Voice Typing page count the terms really
// used and show them whole, and the account after a restart or a late network shows its device,
// is never called signed out while it waits, and asks again for what failed meanwhile.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"
#include "tests/e2e/road_service.h"
#include "tests/support/ui/program_pointer.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

// How long the meeting lasts from its overlay on: over the five seconds a meeting must have to
// be transcribed, with room for a loaded machine.
constexpr qint64 kMeetingMs = 8000;
// Between the main window's bottom and the screen's in the meeting trial.
constexpr int kBottomMargin = 20;

// The texts a person reads, in one interface language.
struct ScreenTexts {
  const char* name;
  const char* language;  // "lumeth.ui.language"
  const char* appearance;
  QString voiceTyping;  // sidebar rows
  QString account;
  QString manage;
  QString termField;  // the keywords sheet's field, by its placeholder
  QString keywordsDescription;
  QString twelveTermsCounted;  // the Voice Typing page's keywords detail with 12 terms
  QString finish;
  QString clearAll;
  QString thisDevice;  // the account page's device line for the double's device
  QString restoring;
  QString notSignedIn;
  QString methodsFailed;
  QString meetingNoSpeech;  // the toast at the end of a meeting without speech
};

const ScreenTexts kEnglishLight{
    "EnglishLight",
    "en",
    "light",
    "Voice Typing",
    "Account",
    "Manage",
    "Add a name or term",
    "Automatically used for local voice input, cloud voice input, and meeting transcription to "
    "improve recognition of names, terms, and abbreviations.",
    "12 saved terms; the 10 most recently added are used as keywords. Improves recognition of "
    "names, terms, and abbreviations.",
    "Finish",
    "Clear all",
    "This device: e2e · active",
    "Signing you in again…",
    "Not signed in",
    "Unable to load availability",
    "Recording ignored · No speech was recognized in that meeting, so it wasn't saved."};
const ScreenTexts kChineseDark{
    "ChineseDark",
    "zh-Hans",
    "dark",
    "语音输入",
    "账户",
    "管理",
    "添加人名或专有名词",
    "自动用于本地识别、云端识别与会议转写，提升姓名、术语和缩写的识别准确率。",
    "已保存 12 个词汇；最近添加的 10 个将用作转写热词。 提升姓名、术语和缩写的识别准确率。",
    "完成",
    "全部清除",
    "本机设备：e2e · active",
    "正在重新登录…",
    "未登录",
    "暂时无法读取可用状态",
    "已忽略这次录制 · 这场会议没有识别到语音，未保存。"};

void PrintTo(const ScreenTexts& texts, std::ostream* out) {
  *out << texts.name;
}

// Twelve terms, the newest first, as "vocabulary.json" keeps them.
QByteArray twelveTerms() {
  QJsonArray terms;
  for (int i = 0; i < 12; ++i)
    terms.append(
        QJsonObject{{"id", QStringLiteral("00000000-0000-4000-8000-0000000000%1").arg(i + 10)},
                    {"term", QStringLiteral("term%1").arg(i + 1)},
                    {"createdAt", QStringLiteral("2026-12-01T10:%1:00Z").arg(59 - i)}});
  return QJsonDocument(terms).toJson();
}

class ScreensTrueTest : public RoadFixture, public ::testing::WithParamInterface<ScreenTexts> {
 protected:
  const ScreenTexts& texts() const { return GetParam(); }

  RoadSetup setup() const {
    RoadSetup setup;
    setup.accessible = true;
    setup.language = QString::fromLatin1(texts().language);
    setup.appearance = QString::fromLatin1(texts().appearance);
    return setup;
  }

  // Starts the prepared harness and waits until the main window's rows are on the bus.
  void startAndWait() {
    const std::optional<QString> failure = harness->start();
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
    ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();
    ASSERT_TRUE(harness->waitForAccessibleName(texts().voiceTyping))
        << harness->log().toStdString();
  }

  // Opens the account page through the sidebar's account row, which shows the account's name,
  // else its masked phone number, else "Account".
  void openAccount(const QString& name = {}) {
    QStringList rows{kMaskedPhone, texts().account};
    if (!name.isEmpty())
      rows.prepend(name);
    bool clicked = false;
    pollUntil([&] {
      for (const QString& row : rows) {
        if (harness->showing(row)) {
          clicked = harness->clickNamed(row);
          return true;
        }
      }
      return false;
    });
    ASSERT_TRUE(clicked) << harness->log().toStdString();
  }

  void shoot(const QString& name) {
    harness->screenshot(name + u'-' + QString::fromLatin1(texts().name));
  }

  // Types `text` (lower-case letters and digits) into the focused field.
  void type(const QString& text) {
    for (const QChar c : text) {
      const QByteArray keysym(1, char(c.toLatin1()));
      harness->tap(keysym.constData());
    }
  }
};

// Twelve saved terms, of which recognition uses the ten newest: the page says so.
TEST_P(ScreensTrueTest, TheVoiceTypingPageCountsTheTermsReallyUsed) {
  RoadSetup road = setup();
  road.vocabulary = twelveTerms();
  prepareHarness(road);
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_NO_FATAL_FAILURE(startAndWait());
  ASSERT_TRUE(harness->clickNamed(texts().voiceTyping));
  const bool counted = harness->waitForAccessibleName(texts().twelveTermsCounted);
  shoot(QStringLiteral("keywords-page-count"));
  EXPECT_TRUE(counted) << harness->log().toStdString();
  EXPECT_EQ(harness->terminate(), 0);
}

// Terms typed into the open keywords sheet: the sheet grows with them, its description stays
// as tall as it was, and every row shows above the footer.
TEST_P(ScreensTrueTest, TheKeywordsSheetShowsItsDescriptionAndRowsWhole) {
  prepareHarness(setup());
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_NO_FATAL_FAILURE(startAndWait());
  ASSERT_TRUE(harness->clickNamed(texts().voiceTyping));
  ASSERT_TRUE(harness->clickNamed(texts().manage)) << harness->log().toStdString();
  ASSERT_TRUE(harness->waitForShowing(texts().finish)) << harness->log().toStdString();
  shoot(QStringLiteral("keywords-sheet-empty"));
  // The field by its name; a build that names no field has it first in the keyboard's order.
  if (harness->showing(texts().termField)) {
    ASSERT_TRUE(harness->clickNamed(texts().termField));
  } else {
    harness->tap("Tab");
  }

  const QStringList terms{QStringLiteral("grafana"), QStringLiteral("figma"),
                          QStringLiteral("okr2027")};
  for (const QString& term : terms) {
    type(term);
    harness->tap("Return");
  }
  // What the sheet shows: its description's height, and each row's place below it.
  struct Layout {
    int description = -1;
    QList<int> rowHeights;
    bool rowsAboveFooter = false;
    QString text;
  };
  const auto layout = [&] {
    Layout seen;
    const auto description = harness->showing(texts().keywordsDescription);
    const auto footer = harness->showing(texts().clearAll);
    if (!description || !footer)
      return seen;
    seen.description = description->extents.height();
    seen.rowsAboveFooter = true;
    seen.text = QStringLiteral("description %1; footer at %2; ")
                    .arg(seen.description)
                    .arg(footer->extents.top());
    for (const QString& term : terms) {
      const auto row = harness->showing(term);
      seen.rowHeights.append(row ? row->extents.height() : -1);
      seen.rowsAboveFooter = seen.rowsAboveFooter && row &&
                             row->extents.top() > description->extents.bottom() &&
                             row->extents.bottom() < footer->extents.top();
      if (row)
        seen.text += QStringLiteral("%1 %2..%3; ")
                         .arg(term)
                         .arg(row->extents.top())
                         .arg(row->extents.bottom());
    }
    return seen;
  };
  // The rows' layout settles within a pass or two of the program's event loop.
  Layout live;
  pollUntil([&] {
    live = layout();
    return live.rowsAboveFooter;
  });
  shoot(QStringLiteral("keywords-sheet-three-terms"));

  // The same terms in a sheet opened afresh, sized for them from the start.
  ASSERT_TRUE(harness->clickNamed(texts().finish));
  ASSERT_TRUE(pollUntil([&] { return !harness->showing(texts().keywordsDescription); }));
  ASSERT_TRUE(harness->clickNamed(texts().manage));
  Layout reopened;
  ASSERT_TRUE(pollUntil([&] {
    reopened = layout();
    return reopened.rowsAboveFooter;
  })) << reopened.text.toStdString();
  EXPECT_TRUE(live.rowsAboveFooter) << "rows hidden: " << live.text.toStdString();
  EXPECT_EQ(live.description, reopened.description)
      << "the description was cut: " << live.text.toStdString() << " against "
      << reopened.text.toStdString();
  EXPECT_EQ(live.rowHeights, reopened.rowHeights) << live.text.toStdString();
  EXPECT_EQ(harness->terminate(), 0);
}

// The device registered at the first start is still named after a restart.
TEST_P(ScreensTrueTest, TheDeviceLineShowsAfterARestart) {
  RoadSetup road = setup();
  road.deviceCredentialStored = false;  // the first start registers this device
  prepareHarness(road);
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_NO_FATAL_FAILURE(startAndWait());
  ASSERT_NO_FATAL_FAILURE(openAccount());
  const bool first = harness->waitForAccessibleName(texts().thisDevice);
  shoot(QStringLiteral("account-device-first-start"));
  EXPECT_TRUE(first) << harness->log().toStdString();
  ASSERT_EQ(harness->terminate(), 0);

  const std::optional<QString> again = harness->restart();
  ASSERT_EQ(again, std::nullopt) << again->toStdString();
  ASSERT_TRUE(harness->waitForAccessibleName(texts().voiceTyping)) << harness->log().toStdString();
  ASSERT_NO_FATAL_FAILURE(openAccount());
  const bool named = harness->waitForAccessibleName(texts().thisDevice);
  shoot(QStringLiteral("account-device-after-restart"));
  EXPECT_TRUE(named) << harness->log().toStdString();
  EXPECT_EQ(harness->terminate(), 0);
}

// The service is down at the start: the stored account waits without being called signed out,
// and once it is signed in the sign-in methods are asked again (no "Unable to load").
TEST_P(ScreensTrueTest, AStoredAccountWaitingForTheServiceIsNotSignedOut) {
  prepareHarness(setup());
  if (HasFatalFailure() || IsSkipped())
    return;
  LoopbackService& service = harness->service();
  const QString name = QStringLiteral("Ada Example");
  scriptAccountName(service, name);
  service.respond("GET", QStringLiteral("/api/client/v1/auth/providers"), 404);
  service.stopListening();
  ASSERT_NO_FATAL_FAILURE(startAndWait());
  ASSERT_TRUE(pollUntil([&] { return harness->log().contains("session restore failed"); }))
      << harness->log().toStdString();
  ASSERT_NO_FATAL_FAILURE(openAccount());
  const bool waiting = harness->waitForAccessibleName(texts().restoring);
  shoot(QStringLiteral("account-service-down"));
  EXPECT_TRUE(waiting) << harness->log().toStdString();
  EXPECT_FALSE(harness->showing(texts().notSignedIn).has_value());

  ASSERT_TRUE(service.listenAgain());
  ASSERT_TRUE(harness->waitForAccessibleName(name)) << harness->log().toStdString();
  // The methods block asks again: its rows no longer say that availability could not load.
  bool asked = false;
  pollUntil([&] {
    asked = !service.requestsTo(QStringLiteral("/api/client/v1/auth/providers")).isEmpty() &&
            !harness->showing(texts().methodsFailed).has_value();
    return asked;
  });
  shoot(QStringLiteral("account-service-up"));
  EXPECT_TRUE(asked) << "the sign-in methods were not asked again";
  EXPECT_EQ(harness->terminate(), 0);
}

// A meeting in which nothing was said, ended with the main window at its least size in front:
// the toast that says so and the capsule show at the same moment, and the capsule covers no
// part of the toast.
TEST_P(ScreensTrueTest, TheEndOfAMeetingWithoutSpeechIsNotCoveredByTheCapsule) {
  prepareHarness(setup());
  if (HasFatalFailure() || IsSkipped())
    return;
  harness->service().respondJson(
      "GET", QStringLiteral("/api/client/v1/meetings/transcription-jobs/j-e2e/result"), 200,
      R"({"job_id": "j-e2e", "transcript": "", "segments": []})");
  ASSERT_NO_FATAL_FAILURE(startAndWait());
  const std::optional<testing::ProgramWindow> main = harness->shownMainWindow();
  ASSERT_TRUE(main) << harness->log().toStdString();
  // The least size, at the foot of the screen where the capsule shows.
  const std::optional<QRect> work = harness->windows().workArea();
  ASSERT_TRUE(work);
  const QPoint place(work->center().x() - 540, work->bottom() - 720 - kBottomMargin);
  QProcess resize;
  resize.start(QStringLiteral("xdotool"),
               {QStringLiteral("windowsize"), QString::number(main->id), QStringLiteral("1080"),
                QStringLiteral("720"), QStringLiteral("windowmove"), QString::number(main->id),
                QString::number(place.x()), QString::number(place.y())});
  ASSERT_TRUE(resize.waitForFinished(testing::kProgramGuardMs));
  ASSERT_TRUE(pollUntil([&] {
    const auto shown = harness->mainWindow();
    return shown && shown->size == QSize(1080, 720) && shown->position.y() >= place.y();
  }));

  // As a person does: the shortcut pressed in another application, the window looked at when
  // the meeting ends. The screenshot's settle outlasts the keyboard watch's warm-up.
  shoot(QStringLiteral("meeting-before"));
  ASSERT_TRUE(harness->activateTarget());
  harness->chord(kMeetingModifier, kMeetingKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  QElapsedTimer meeting;
  meeting.start();
  // Longer than a meeting must last to be transcribed at all.
  pollUntil([&] { return meeting.hasExpired(kMeetingMs); });
  harness->chord(kMeetingModifier, kMeetingKey);
  ASSERT_TRUE(orvane::testing::activateWindow(main->id));

  // The meeting's record goes once nothing was heard in it, and the toast and the capsule say
  // so at once: the picture is taken then (a build whose toasts are not on the bus is seen so).
  bool recorded = false;
  pollUntil([&] {
    if (harness->showing(texts().meetingNoSpeech))
      return true;
    const bool kept = !harness->history().isEmpty();
    recorded = recorded || kept;
    return recorded && !kept;
  });
  const auto capsule = harness->overlay();
  harness->screenshot(QStringLiteral("meeting-no-speech-end-") + QString::fromLatin1(texts().name));
  const auto toast = harness->waitForShowing(texts().meetingNoSpeech);
  ASSERT_TRUE(toast) << harness->log().toStdString();
  ASSERT_TRUE(capsule && capsule->viewable) << "the capsule did not say it";
  const QRect capsuleRect(capsule->position, capsule->size);
  EXPECT_FALSE(capsuleRect.intersects(toast->extents))
      << "toast " << toast->extents.x() << "," << toast->extents.y() << " "
      << toast->extents.width() << "x" << toast->extents.height() << " under the capsule "
      << capsuleRect.x() << "," << capsuleRect.y() << " " << capsuleRect.width() << "x"
      << capsuleRect.height();
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreensTrueTest, ::testing::Values(kEnglishLight, kChineseDark),
                         [](const ::testing::TestParamInfo<ScreenTexts>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orvane::test::e2e
