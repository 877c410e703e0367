// Every segmented control of the main window shows each of its labels whole: in English (whose
// labels are the longer in the interface's Latin face) and in Chinese, in the window's default
// and its least size. Each section writes its screenshots at both sizes, light and dark.
#include <gtest/gtest.h>

#include <QRegion>
#include <list>

#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/main_window_shot.h"
#include "tests/support/ui/ui_fixtures.h"
#include "ui/features/tasks/memo_segments.h"
#include "ui/kit/widgets/orvane_segmented.h"
#include "ui/shell/main_window_view.h"

namespace orvane::test {
namespace {

struct SectionCase {
  const char* name;
  NavSection section;
  // The segmented controls the section shows at first.
  int controls;
};

void PrintTo(const SectionCase& row, std::ostream* out) {
  *out << row.name;
}

// The window's default and least size.
struct WindowSize {
  const char* name;
  QSize size;
};
constexpr WindowSize kSizes[] = {{"default", QSize(1280, 880)}, {"min", QSize(1080, 720)}};

// Every segment at least as wide as its label and symbol need, and the control uncut by the
// page around it. Answers the number of controls shown.
template <typename Control>
int expectWholeSegments(QWidget& window) {
  int shown = 0;
  for (Control* control : window.findChildren<Control*>()) {
    if (!control->isVisible())
      continue;
    ++shown;
    SCOPED_TRACE(control->objectName().toStdString());
    for (int i = 0; i < control->count(); ++i) {
      const QWidget* segment = control->segment(i);
      EXPECT_GE(segment->width(), segment->sizeHint().width())
          << "a cut label: " << control->segment(i)->label().toStdString();
      EXPECT_TRUE(control->rect().contains(segment->geometry()));
    }
    EXPECT_EQ(control->visibleRegion().boundingRect(), control->rect())
        << "the control is cut by the page";
  }
  return shown;
}

class SegmentedLabels : public ::testing::TestWithParam<SectionCase> {
 protected:
  ScreenshotRunner runner;
  std::list<FakeAppContext> shells;
};

TEST_P(SegmentedLabels, ShowWholeInBothLanguagesAtTheDefaultAndTheLeastWindowSize) {
  const SectionCase& c = GetParam();
  for (const WindowSize& size : kSizes) {
    SCOPED_TRACE(size.name);
    const QStringList files = runner.captureAll(
        QStringLiteral("segmented-") + QString::fromLatin1(c.name), QString::fromLatin1(size.name),
        size.size,
        [this, &c](const ShotContext& shot) -> std::unique_ptr<QWidget> {
          FakeAppContext& shell = shells.emplace_back(shot.language);
          shell.clock.setNow(fixtures::referenceTime());
          return mainWindowAt(shot.theme, *shell.context, shell.coordinator, c.section);
        },
        ShotLanguages::both,
        [&c](QWidget& window) {
          const int shown = expectWholeSegments<SegmentedControl>(window) +
                            expectWholeSegments<MemoSegmentsControl>(window);
          EXPECT_EQ(shown, c.controls);
        });
    EXPECT_TRUE(fourShotsWritten(files));
  }
}

INSTANTIATE_TEST_SUITE_P(Sections, SegmentedLabels,
                         ::testing::Values(SectionCase{"history", NavSection::history, 1},
                                           SectionCase{"voice", NavSection::voiceInput, 2},
                                           SectionCase{"tasks", NavSection::tasks, 1},
                                           SectionCase{"settings", NavSection::settings, 1}),
                         [](const ::testing::TestParamInfo<SectionCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orvane::test
