// The polish-level slider driven by pointer presses, drags and accessibility actions: the
// level reported, the thumb under the pointer and the stop it rests on, read from properties.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QMouseEvent>

#include "ui/features/voice_input/polish_level_control.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/theme/asset_folder.h"

namespace orvane {
namespace {

using L = VoiceInputPolishLevel;

// Feeds a polish slider with synthetic pointer events and accessibility actions, collecting the
// levels it reports in a list. Each test calls build first, since the control does not exist
// before that, and then reads the thumb and the resting stop as properties. The track is 240
// pixels wide and split into thirds of 80, one for each of off, medium and high. While the pointer
// is down the thumb's left edge follows 10 pixels behind it, held between 0 and 220.
class PolishSliderTest : public ::testing::Test {
 protected:
  // The control answers a report as the coordinator does: it publishes the new level back.
  void build(L level, bool echo = true) {
    // The callback reaches the control through the fixture's member, which is set once the
    // constructor has returned. With echo on, reports must therefore not come during construction.
    control = std::make_unique<PolishLevelControl>(
        theme, level,
        [this, echo](L chosen) {
          // Recorded before the level is published back, so the list shows what the control
          // reported even if the echo caused a further report.
          reports.append(chosen);
          if (echo)
            control->setLevel(chosen);
        },
        AppL10n::forLanguage(LumethUILanguage::en));
    // No layout sizes the control here, so it takes its preferred size, on which the track
    // coordinates rest.
    control->resize(control->sizeHint());
  }
  // A pointer event at x on the 240-pixel track.
  void send(QEvent::Type type, qreal x) {
    // The track starts kOverhang pixels inside the widget, so a track position is shifted by that
    // much; negative values and values above 240 reach beyond its ends.
    const QPointF at(x + PolishLevelControl::kOverhang, 16);
    // Qt gives the buttons held after the event, so a release has none while a press or move keeps
    // the left one.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, control->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    // Delivered synchronously: reports and properties are up to date when send returns.
    QCoreApplication::sendEvent(control.get(), &event);
  }
  // Index of the stop: 0 for off, 1 for medium, 2 for high.
  int restingStop() const { return control->property("restingStop").toInt(); }
  qreal thumbLeft() const { return control->property("thumbLeft").toReal(); }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  std::unique_ptr<PolishLevelControl> control;
  QList<L> reports;
};

struct PressCase {
  const char* name;
  L level;
  qreal x;
  // Levels the press should report; empty when it lands in the third already chosen.
  QList<L> reports;
  // Left edge of the thumb between press and release, before it settles on a stop.
  qreal thumbWhileDown;
  int stopAfterRelease;
};

class PolishPressTest : public PolishSliderTest, public ::testing::WithParamInterface<PressCase> {};

// The level is reported on the press. The release ends the drag and lets the thumb settle, without
// changing the choice.
TEST_P(PolishPressTest, APressSelectsTheThirdUnderThePointer) {
  const PressCase& c = GetParam();
  build(c.level);
  send(QEvent::MouseButtonPress, c.x);
  EXPECT_EQ(reports, c.reports);
  EXPECT_EQ(thumbLeft(), c.thumbWhileDown);
  send(QEvent::MouseButtonRelease, c.x);
  EXPECT_FALSE(control->dragPosition().has_value());
  EXPECT_EQ(restingStop(), c.stopAfterRelease);
  EXPECT_EQ(control->thumb()->property("restingStop").toInt(), c.stopAfterRelease);
  // The control is not shown: the thumb settles without animating.
  EXPECT_EQ(thumbLeft(), polish_slider_geometry::detentX(c.stopAfterRelease, 3));
}

// The third decides, not the nearest stop: 70 is below 80 and gives off, 165 is above 160 and
// gives high. The thumb sits at x minus 10, so 70 gives 60, while -5 is held at 0 and 260 at 220.
// At 79 the level is already off, so the thumb moves and nothing is reported.
INSTANTIATE_TEST_SUITE_P(
    Table, PolishPressTest,
    ::testing::Values(PressCase{"nearMiddleStopInFirstThird", L::high, 70, {L::off}, 60, 0},
                      PressCase{"nearMiddleStopInLastThird", L::off, 165, {L::high}, 155, 2},
                      PressCase{"leftOfTheTrack", L::medium, -5, {L::off}, 0, 0},
                      PressCase{"rightOfTheTrack", L::medium, 260, {L::high}, 220, 2},
                      PressCase{"onTheCurrentStop", L::medium, 120, {}, 110, 1},
                      PressCase{"currentThirdOffItsStop", L::off, 79, {}, 69, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class PolishDragTest : public PolishSliderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PolishDragTest, ADragReportsEachCrossingOnceBeforeTheRelease) {
  // With and without the coordinator publishing the level back during the drag.
  build(L::off, GetParam());
  send(QEvent::MouseButtonPress, 10);
  // The moves to 90, 170, 100 and 30 enter another third and are reported; 40, 120, 150, 239 and
  // 300 stay within the current one.
  for (qreal x : {40.0, 90.0, 120.0, 150.0, 170.0, 239.0, 300.0, 100.0, 30.0})
    send(QEvent::MouseMove, x);
  EXPECT_EQ(reports, (QList<L>{L::medium, L::high, L::medium, L::off}));
  EXPECT_EQ(thumbLeft(), 20);
  send(QEvent::MouseButtonRelease, 30);
  // The release adds no report, because the last crossing was already told.
  EXPECT_EQ(reports.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(EchoOrNot, PolishDragTest, ::testing::Bool());

// During a drag, crossings are judged against the third last reported, not against the published
// level. Otherwise the late medium would make the move to 210 look like a new step to high.
TEST_F(PolishSliderTest, ALateAnswerDuringADragIsNoNewCrossing) {
  build(L::off, false);
  send(QEvent::MouseButtonPress, 10);
  send(QEvent::MouseMove, 100);
  send(QEvent::MouseMove, 200);
  // The answer to the first report arrives while the pointer is in the last third.
  control->setLevel(L::medium);
  send(QEvent::MouseMove, 210);
  EXPECT_EQ(reports, (QList<L>{L::medium, L::high}));
  control->setLevel(L::high);
  send(QEvent::MouseButtonRelease, 210);
  EXPECT_EQ(restingStop(), 2);
}

TEST_F(PolishSliderTest, AccessibilityShowsOneSliderWithTheLevelsAsValues) {
  build(L::medium);
  // Qt keeps and owns the returned interface, so the test must not delete it.
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control.get());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->role(), QAccessible::Slider);
  // The thumb is an object of its own, yet assistive technology should meet one slider without
  // parts.
  EXPECT_EQ(node->childCount(), 0);
  EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Polish level"));
  EXPECT_EQ(node->text(QAccessible::Value), QStringLiteral("Standard Refinement"));
  ASSERT_NE(node->valueInterface(), nullptr);
  EXPECT_EQ(node->valueInterface()->currentValue().toInt(), 1);
  QAccessibleActionInterface* actions = node->actionInterface();
  ASSERT_NE(actions, nullptr);
  // Each action is described by the level it leads to, not by a general word such as "increase".
  EXPECT_EQ(actions->localizedActionDescription(QAccessibleActionInterface::increaseAction()),
            QStringLiteral("Advanced Refinement"));
  EXPECT_EQ(actions->localizedActionDescription(QAccessibleActionInterface::decreaseAction()),
            QStringLiteral("Polish off"));
  actions->doAction(QAccessibleActionInterface::increaseAction());
  EXPECT_EQ(reports, QList<L>{L::high});
  // The echo has published the new level, so the value read afterwards is already the new one.
  EXPECT_EQ(node->text(QAccessible::Value), QStringLiteral("Advanced Refinement"));
}

struct EndCase {
  const char* name;
  L level;
  bool increase;
};

class PolishEndTest : public PolishSliderTest, public ::testing::WithParamInterface<EndCase> {};

// Tries both routes past an end: a step action, and a value set directly outside the range 0 to 2.
// Neither changes the level, so neither reports.
TEST_P(PolishEndTest, StepsBeyondAnEndReportNothing) {
  build(GetParam().level);
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control.get());
  ASSERT_NE(node, nullptr);
  node->actionInterface()->doAction(GetParam().increase
                                        ? QAccessibleActionInterface::increaseAction()
                                        : QAccessibleActionInterface::decreaseAction());
  node->valueInterface()->setCurrentValue(GetParam().increase ? 7 : -3);
  EXPECT_TRUE(reports.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, PolishEndTest,
                         ::testing::Values(EndCase{"increaseAtHigh", L::high, true},
                                           EndCase{"decreaseAtOff", L::off, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
