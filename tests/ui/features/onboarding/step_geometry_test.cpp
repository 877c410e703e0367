// Every step of the guide fits its 720 x 540 sheet in both languages, with the data a user has
// in the usual case: no scroll bar, no text cut (each text is as high as its lines need and lies
// inside the visible viewport), and the footer's buttons whole inside the sheet.
#include <gtest/gtest.h>

#include <QLayout>
#include <QScrollBar>

#include "core/src/voice/speech_text_envelope.h"
#include "tests/support/ui/widget_lookup.h"
#include "tests/ui/features/onboarding/onboarding_harness.h"
#include "ui/features/onboarding/guide_button.h"
#include "ui/features/onboarding/guide_key_caps.h"
#include "ui/features/onboarding/guide_page_viewport.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane::test {
namespace {

using M = HotkeyModifier;

struct StepCase {
  const char* name;
  OnboardingStep step;
  std::function<void(OrvaneCoordinatorState&)> state;
};

void PrintTo(const StepCase& row, std::ostream* out) {
  *out << row.name;
}

// The three shortcuts a user has after the defaults: a single key, a chord of three, one of two.
BindingTable everyShortcutBound() {
  return BindingTable{
      ShortcutBinding{StoredChord::keyed(QStringLiteral("AltRight"))},
      ShortcutBinding{StoredChord::keyed(QStringLiteral("KeyM"), {M::control, M::alt})},
      ShortcutBinding{StoredChord::keyed(QStringLiteral("KeyA"), {M::alt})}};
}

// A first run on Linux: the microphone found, paste and key observation missing (a Wayland
// session), notifications through the desktop's service.
PermissionState firstRunPermissions() {
  PermissionState p;
  p.microphone = PermissionStatus::authorized;
  p.accessibility = PermissionStatus::denied;
  p.inputMonitoring = PermissionStatus::denied;
  p.inputMonitoringRequired = true;
  p.notifications = NotificationPermissionStatus::authorized;
  return p;
}

class StepGeometryTest : public ::testing::TestWithParam<std::tuple<StepCase, LumethUILanguage>> {};

TEST_P(StepGeometryTest, FitsTheSheetWithoutScrollingOrCutting) {
  const StepCase& row = std::get<0>(GetParam());
  const LumethUILanguage language = std::get<1>(GetParam());
  OnboardingHarness h(language);
  h.signIn(true);
  h.publish([&](OrvaneCoordinatorState& s) {
    s.shortcutBindings = Shared<BindingTable>::of(everyShortcutBound());
    s.permissions = firstRunPermissions();
    if (row.state)
      row.state(s);
  });
  OnboardingPage& page = h.show();
  while (page.step() != row.step)
    page.advance();
  h.settle();
  ASSERT_EQ(page.step(), row.step);

  auto* viewport = page.findChild<GuidePageViewport*>(QStringLiteral("onboarding-viewport-") +
                                                      onboardingStepKey(row.step));
  ASSERT_NE(viewport, nullptr);
  viewport->widget()->layout()->activate();
  h.settle();
  EXPECT_EQ(viewport->verticalScrollBar()->maximum(), 0)
      << "the step's area is " << viewport->widget()->height() << " high in a "
      << viewport->viewport()->height() << "-high viewport";

  const QRect visible = viewport->viewport()->rect();
  for (const TextBlockView* text : viewport->findChildren<TextBlockView*>()) {
    if (!text->isVisibleTo(viewport) || text->text().isEmpty())
      continue;
    SCOPED_TRACE(text->text().toStdString());
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "its last line is cut";
    const QRect placed(text->mapTo(viewport->viewport(), QPoint(0, 0)), text->size());
    EXPECT_TRUE(visible.contains(placed)) << "outside the visible sheet";
  }
  // A shortcut's key caps stand on one line, whole.
  for (const GuideKeyCaps* caps : viewport->findChildren<GuideKeyCaps*>()) {
    if (!caps->isVisibleTo(viewport) || caps->labels().isEmpty())
      continue;
    SCOPED_TRACE(caps->labels().join(u'+').toStdString());
    EXPECT_GE(caps->width(), caps->sizeHint().width());
    for (const QWidget* part : caps->findChildren<QWidget*>())
      EXPECT_EQ(part->y(), caps->findChildren<QWidget*>().first()->y()) << "the caps wrap";
  }
  for (const GuideButton* button : page.findChildren<GuideButton*>()) {
    if (!button->isVisibleTo(&page))
      continue;
    SCOPED_TRACE(button->accessibleName().toStdString());
    const QRect placed(button->mapTo(&page, QPoint(0, 0)), button->size());
    EXPECT_TRUE(page.rect().contains(placed)) << "a button reaches past the sheet";
    EXPECT_GE(button->width(), button->sizeHint().width()) << "its label is cut";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepGeometryTest,
    ::testing::Combine(::testing::Values(StepCase{"welcome", OnboardingStep::welcome, {}},
                                         StepCase{"permissions", OnboardingStep::permissions, {}},
                                         StepCase{"tryIt", OnboardingStep::tryIt,
                                                  [](OrvaneCoordinatorState& s) {
                                                    s.latestResult = Shared<SpeechTextEnvelope>::of(
                                                        chineseResult());
                                                  }},
                                         StepCase{"meeting", OnboardingStep::meeting, {}},
                                         StepCase{"assistant", OnboardingStep::assistant, {}}),
                       ::testing::Values(LumethUILanguage::en, LumethUILanguage::zhHans)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == LumethUILanguage::en ? "English" : "Chinese");
    });

}  // namespace
}  // namespace orvane::test
