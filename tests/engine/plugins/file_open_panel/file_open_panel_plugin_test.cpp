// The application's file-open panel over the engine's plug-in, with the dialog replaced by a
// chooser the test answers: the type groups reach it, the chosen path or none comes back, and
// one panel is open at a time.
#include <gtest/gtest.h>

#include "engine/plugins/file_open_panel/file_open_panel_plugin.h"
#include "engine/src/engine.h"
#include "tests/support/failure_of.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"
#include "ui/shell/channel_file_open_panel.h"

namespace orvane::test {
namespace {

// Each request goes from panel over the engine's messenger to the plug-in and on to the chooser
// below. A test starts openFile, waits until the chooser has stored its callback in pending,
// answers through that callback and then runs the task to its end.
class FileOpenPanelTest : public ::testing::Test {
 protected:
  // The constructor body runs after all members are initialised, so the chooser may use asked and
  // pending although they are declared last.
  FileOpenPanelTest() {
    engine::FileOpenPanelPlugin::registerWith(
        engine.plugins().registrarFor(QStringLiteral("FileOpenPanelPlugin")), nullptr,
        [this](const QList<engine::FileTypeFilter>& filters,
               std::function<void(std::optional<QString>)> done) {
          asked.append(filters);
          pending = std::move(done);
        });
  }

  // Declared before panel, which is built on its messenger and has to be destroyed first.
  engine::Engine engine;
  ChannelFileOpenPanel panel{engine.applicationMessenger()};
  QList<QList<engine::FileTypeFilter>> asked;
  std::function<void(std::optional<QString>)> pending;
};

const QList<FileTypeGroup> kImages{FileTypeGroup{QStringLiteral("Images"),
                                                 {QStringLiteral("png"), QStringLiteral("webp")},
                                                 {QStringLiteral("image/png")}}};

TEST_F(FileOpenPanelTest, TheChosenFileComesBack) {
  auto opening = panel.openFile(kImages);
  // The request reaches the chooser only while the loop runs. Calling pending before that would
  // throw, since an empty std::function cannot be called.
  runTask(waitUntil([this] { return bool(pending); }));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked.first(),
            (QList<engine::FileTypeFilter>{{QStringLiteral("Images"),
                                            {QStringLiteral("png"), QStringLiteral("webp")},
                                            {QStringLiteral("image/png")}}}));
  // Empties pending before the callback runs, so an answered request no longer looks like an open
  // one.
  std::exchange(pending, nullptr)(QStringLiteral("/home/ann/photo.png"));
  EXPECT_EQ(runTask(std::move(opening)), QStringLiteral("/home/ann/photo.png"));
}

TEST_F(FileOpenPanelTest, NothingChosenIsNone) {
  auto opening = panel.openFile(kImages);
  runTask(waitUntil([this] { return bool(pending); }));
  // A dialog closed without a choice is nullopt, not an empty path.
  std::exchange(pending, nullptr)(std::nullopt);
  EXPECT_EQ(runTask(std::move(opening)), std::nullopt);
}

TEST_F(FileOpenPanelTest, ASecondPanelWhileOneIsOpenFails) {
  auto first = panel.openFile(kImages);
  runTask(waitUntil([this] { return bool(pending); }));
  // The second request has to fail by itself, as nobody answers it. The first keeps its callback
  // and still completes below.
  EXPECT_TRUE(failureOf<std::exception>(panel.openFile(kImages)).has_value());
  std::exchange(pending, nullptr)(QStringLiteral("/tmp/a.png"));
  EXPECT_EQ(runTask(std::move(first)), QStringLiteral("/tmp/a.png"));
}

// The name filter lists the extensions first and then the globs of the MIME types, leaving out
// those already there. Here image/png gives *.png again, which is not repeated, while image/jpeg
// adds *.jpeg.
TEST(FileDialogNameFilterTest, ExtensionsThenTheMimeTypesGlobsOnce) {
  const QString filter =
      engine::fileDialogNameFilter({QStringLiteral("Images"),
                                    {QStringLiteral("png"), QStringLiteral("jpg")},
                                    {QStringLiteral("image/png"), QStringLiteral("image/jpeg")}});
  // The closing bracket is left out of this prefix because more globs follow *.jpg.
  EXPECT_TRUE(filter.startsWith(QStringLiteral("Images (*.png *.jpg")));
  EXPECT_TRUE(filter.contains(QStringLiteral("*.jpeg")));
  EXPECT_EQ(filter.count(QStringLiteral("*.png")), 1);
  EXPECT_TRUE(filter.endsWith(QLatin1Char(')')));
}

}  // namespace
}  // namespace orvane::test
