// Key labels from the X server's keyboard layout, on a private X server whose layout the test
// sets with setxkbmap: the layout watch, the labels the legacy hot-key method answers through
// the program's own backends, and the notice that the layout changed.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>

#include "bridge/src/adapters/platform_hotkeys.h"
#include "platform/src/os/x11/x11_keyboard_layout.h"
#include "platform/src/services/hotkeys/layout_key_labels.h"
#include "tests/platform/plugin/plugin_harness.h"
#include "tests/support/private_x_session.h"
#include "tests/support/required_service.h"

namespace orvane::platform {
namespace {

// A generous bound on the X server's notices, not a timing assertion.
constexpr int kNoticeBoundMs = 20000;

bool setLayout(const char* layout) {
  QProcess tool;
  tool.start(QStringLiteral("setxkbmap"), {QString::fromLatin1(layout)});
  return tool.waitForFinished(kNoticeBoundMs) && tool.exitCode() == 0;
}

class X11KeyLabelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVANE_REQUIRE_SERVICE(orvane::testing::privateXSession().running,
                           orvane::testing::privateXSession().failure.toStdString());
    ASSERT_TRUE(setLayout("us"));
  }
  void TearDown() override { setLayout("us"); }
};

struct LabelRow {
  const char* key;
  const char* us;
  const char* fr;
};

TEST_F(X11KeyLabelsTest, TheLabelsFollowTheServersLayout) {
  std::shared_ptr<X11KeyboardLayout> layout = X11KeyboardLayout::open();
  ASSERT_NE(layout, nullptr);
  LayoutKeyLabels labels(layout);
  QSignalSpy changes(layout.get(), &X11KeyboardLayout::changed);

  const LabelRow rows[] = {
      {"KeyQ", "Q", "A"},          {"KeyA", "A", "Q"},
      {" KeyM ", "M", ","},        {"Digit1", "1", "&"},
      {"Space", "Space", "Space"},  // a special key, named whatever the layout
      {"F5", "F5", "F5"},          {"AltRight", "AltRight", "AltRight"},
      {"", "Key ?", "Key ?"},      {"Unknown", "Unknown", "Unknown"},
  };
  for (const LabelRow& row : rows)
    EXPECT_EQ(labels.label(QString::fromLatin1(row.key)), QString::fromUtf8(row.us)) << row.key;

  ASSERT_TRUE(setLayout("fr"));
  ASSERT_TRUE(changes.wait(kNoticeBoundMs));
  for (const LabelRow& row : rows)
    EXPECT_EQ(labels.label(QString::fromLatin1(row.key)), QString::fromUtf8(row.fr)) << row.key;
  // A key that types no character there (the circumflex is a dead key on the French layout)
  // is named by its number.
  EXPECT_EQ(labels.label(QStringLiteral("BracketLeft")), QStringLiteral("Key 33"));
}

TEST_F(X11KeyLabelsTest, TheProgramsLabelsAnswerTheMethodAndTellTheApplicationOfANewLayout) {
  // The plug-in over in-memory services, but with the program's own key labels.
  testing::PlatformHarness harness({}, [](PlatformBackends& backends) {
    backends.keyLabels = defaultPlatformBackends().keyLabels;
  });
  PlatformHotkeys& hotkeys = harness.platform().adapter<PlatformHotkeys>();
  QSignalSpy layoutChanges(&hotkeys, &HotkeyPort::keyLabelsChanged);
  EXPECT_EQ(orvane::testing::awaitTask(hotkeys.labelForKey(QStringLiteral("KeyQ"))),
            QStringLiteral("Q"));

  ASSERT_TRUE(setLayout("fr"));
  ASSERT_TRUE(layoutChanges.wait(kNoticeBoundMs));
  EXPECT_EQ(orvane::testing::awaitTask(hotkeys.labelForKey(QStringLiteral("KeyQ"))),
            QStringLiteral("A"));
}

}  // namespace
}  // namespace orvane::platform
