// The real program on small screens: the main window opens at its default size only where that
// fits; on a laptop's 1366 x 768 (and on a screen below the minimum size) it is made no larger
// than the screen's area less the window manager's frame, so its title bar and the sidebar's
// footer both lie on the screen. Each run is on an Xvfb of that size with openbox, and leaves a
// screenshot of the whole window.
#include <gtest/gtest.h>

#include <signal.h>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include "engine/plugins/window_control/window_placement.h"
#include "tests/support/private_x_server.h"
#include "tests/support/program_home.h"
#include "tests/support/program_windows.h"
#include "tests/support/required_service.h"
#include "tests/support/ui/program_pointer.h"
#include "tests/support/ui/screenshot_runner.h"

namespace orvane::test {
namespace {

using testing::imageOf;
using testing::kProgramGuardMs;
using testing::pollUntil;
using testing::PrivateXServer;
using testing::ProgramHome;
using testing::ProgramWindow;
using testing::ProgramWindows;

constexpr QSize kMainSize(1280, 880);
constexpr QSize kMainMinimum(1080, 720);
// Lets the last paint of the window reach the server; the image is only looked at.
constexpr int kSettleMs = 1500;

struct ScreenRow {
  const char* name;
  QSize screen;
  LumethColorScheme scheme;
  LumethUILanguage language;
};

void PrintTo(const ScreenRow& row, std::ostream* out) {
  *out << row.name;
}

// Whether a row (or column) of the image holds anything but the black of an uncovered screen.
bool painted(const QImage& image, int index, bool row) {
  const int count = row ? image.width() : image.height();
  for (int i = 0; i < count; ++i) {
    if ((image.pixel(row ? i : index, row ? index : i) & 0xFFFFFF) != 0)
      return true;
  }
  return false;
}

class SmallScreenTest : public ::testing::TestWithParam<ScreenRow> {
 protected:
  void SetUp() override {
    server = std::make_unique<PrivateXServer>(PrivateXServer::Options{true, GetParam().screen});
    ORVANE_REQUIRE_SERVICE(server->running(), server->failure().toStdString());
    ASSERT_TRUE(home.valid());
    x = std::make_unique<ProgramWindows>(server->display());
    ASSERT_TRUE(x->open());
  }
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(kProgramGuardMs);
    }
  }

  std::unique_ptr<PrivateXServer> server;
  ProgramHome home;
  std::unique_ptr<ProgramWindows> x;
  QProcess program;
};

TEST_P(SmallScreenTest, TheMainWindowFitsTheScreen) {
  const ScreenRow& row = GetParam();
  ASSERT_TRUE(home.storeSettings(
      {{"lumeth.appearance", row.scheme == LumethColorScheme::dark ? "dark" : "light"},
       {"lumeth.ui.language", lumethUILanguageName(row.language)}}));
  QProcessEnvironment environment = home.environment();
  environment.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(server->display()));
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::SeparateChannels);
  program.start(testing::programPath(), {});
  ASSERT_TRUE(program.waitForStarted(kProgramGuardMs)) << program.errorString().toStdString();

  // The screen has no panel: its available area is the whole screen.
  const QRect area(QPoint(0, 0), x->screenSize());
  ASSERT_EQ(area.size(), row.screen);
  std::optional<ProgramWindow> window;
  QSize expected;
  const bool settled = pollUntil([&] {
    window = x->find(program.processId());
    if (!window || !window->viewable || !window->frame)
      return program.state() == QProcess::NotRunning;
    expected = engine::fittedToArea(kMainSize, kMainMinimum, *window->frame, area).size;
    const QRect client(window->position, window->size);
    return window->size == expected && area.contains(client.marginsAdded(*window->frame));
  });
  ASSERT_TRUE(settled && window && window->frame)
      << (window ? "window " + std::to_string(window->size.width()) + "x" +
                       std::to_string(window->size.height()) + " at " +
                       std::to_string(window->position.x()) + "," +
                       std::to_string(window->position.y()) +
                       (window->viewable ? " viewable" : " not viewable") +
                       (window->frame ? " framed" : " without frame") + ", expected " +
                       std::to_string(expected.width()) + "x" + std::to_string(expected.height())
                 : std::string("no window"))
      << "\n"
      << program.readAllStandardError().toStdString();
  const QRect client(window->position, window->size);
  EXPECT_EQ(window->size, expected);
  EXPECT_TRUE(area.contains(client.marginsAdded(*window->frame)))
      << "frame " << client.marginsAdded(*window->frame).height() << " high on a " << area.height()
      << " screen";
  if (row.screen.height() >=
      kMainMinimum.height() + window->frame->top() + window->frame->bottom()) {
    EXPECT_GE(window->size.height(), kMainMinimum.height()) << "the minimum size is kept";
  }

  // Painted to its last row and column: the sidebar's footer is on the screen.
  QThread::msleep(kSettleMs);
  QImage pixels = imageOf(x->grab(window->id));
  ASSERT_FALSE(pixels.isNull());
  pollUntil([&] {
    if (painted(pixels, pixels.height() - 1, true) && painted(pixels, pixels.width() - 1, false))
      return true;
    pixels = imageOf(x->grab(window->id));
    return false;
  });
  EXPECT_TRUE(painted(pixels, pixels.height() - 1, true));
  EXPECT_TRUE(painted(pixels, pixels.width() - 1, false));
  QDir().mkpath(screenshotFolder());
  const QString file =
      QDir(screenshotFolder())
          .filePath(screenshotFileName(QStringLiteral("orvane-program"),
                                       QString::fromLatin1(row.name), row.scheme, row.language));
  EXPECT_TRUE(pixels.save(file)) << file.toStdString();

  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  EXPECT_TRUE(program.waitForFinished(kProgramGuardMs)) << "Orvane did not end after SIGTERM";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SmallScreenTest,
    ::testing::Values(ScreenRow{"laptop-1366x768", QSize(1366, 768), LumethColorScheme::light,
                                LumethUILanguage::en},
                      ScreenRow{"laptop-1366x768", QSize(1366, 768), LumethColorScheme::dark,
                                LumethUILanguage::zhHans},
                      ScreenRow{"below-minimum-1024x600", QSize(1024, 600),
                                LumethColorScheme::light, LumethUILanguage::zhHans},
                      ScreenRow{"below-minimum-1024x600", QSize(1024, 600), LumethColorScheme::dark,
                                LumethUILanguage::en}),
    [](const ::testing::TestParamInfo<ScreenRow>& info) {
      return QString::fromLatin1(info.param.name).remove(u'-').toStdString() +
             (info.param.scheme == LumethColorScheme::dark ? "Dark" : "Light");
    });

}  // namespace
}  // namespace orvane::test
