// Every state of the capsule at its longest text, in English and Chinese, light and dark, as the
// running program shows it: the overlay controller's state, styled by the runtime's capsule from
// the message table, over the real plug-in and native panel. A capsule is read at a glance: each
// of its texts shows whole, within the capsule's greatest width, and the panel grows with it.
// Each case writes its four screenshots and one table of them (English, Chinese; light, dark).
#include <gtest/gtest.h>

#include <QPainter>
#include <chrono>
#include <functional>

#include "core/src/orchestration/overlay_controller.h"
#include "core/src/settings/memory_settings_store.h"
#include "platform/src/overlay/overlay_capsule_layout.h"
#include "platform/src/overlay/overlay_capsule_view.h"
#include "tests/platform/overlay/pinned_fonts.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/private_x_session.h"
#include "tests/support/required_service.h"
#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"
#include "tests/ui/runtime/runtime_overlay_rig.h"
#include "ui/runtime/overlay_capsule.h"

namespace orvane::test {
namespace {

using platform::OverlayCapsuleLayout;
using platform::OverlayCapsuleView;
using platform::OverlayMode;
using platform::OverlayVisualState;

// One capsule to show and the mode it must reach. The cases fill it by position, so in the list
// below a lone `true` after the mode is quickCapture, and `false, true` is polishOff.
struct TextCase {
  const char* name;
  // A function and not a value: the state is built anew for each of the four showings, and the
  // list of cases holds no state made while the program is still loading.
  std::function<OverlayState()> state;
  OverlayMode mode;
  bool quickCapture = false;
  bool polishOff = false;
  // The live preview of a dictation while it is heard.
  const char* preview = "";
};

// gtest finds this by the argument's namespace and prints the case's name in failures, in place of
// the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.name;
}

// Only the key travels in the state. The words are looked up later by the controller, so one case
// serves both languages.
OverlayState failed(const char* key) {
  return OverlayFailed{LocalizedMessage::keyed(QString::fromLatin1(key))};
}

OverlayState reminderNeedingAttention() {
  using namespace std::chrono;
  // The completion goes through overlayCaptureCompleted() and is not written as an overlay state
  // by hand, so the case shows what a real completion would.
  CaptureCompletion completion;
  completion.kind = CaptureCompletionKind::reminderNeedsAttention;
  completion.title = QStringLiteral("Call the dentist");
  // Fixed times keep the text the same on every run. In UTC the capture completes on 14 March at
  // 16:00, and 17 hours 30 minutes later is 15 March at 09:30, so the due time falls on the next
  // day.
  completion.completedAt = Instant(sys_days(year(2025) / 3 / 14) + hours(16));
  completion.dueTime = completion.completedAt + hours(17) + minutes(30);
  return overlayCaptureCompleted(completion);
}

// The capsule's text with the line breaks and spaces of its layout taken out.
QString squeezed(const QString& text) {
  // Joined lines lose the space at which they were broken, so texts can be compared only without
  // spaces. "see you" and "at ten" join to "see youat ten"; that and the original "see you at ten"
  // both become "seeyouatten". A character that was cut or replaced still shows as a difference.
  QString out;
  for (const QChar c : text) {
    if (!c.isSpace())
      out += c;
  }
  return out;
}

// The style shown while dictating: the longest, an automatic choice of the terminal scene.
QString longestStyleName(const LocalizedLookup& lookup) {
  // The scene's name is looked up first and then set into the label, both through the lookup
  // passed in, so the two parts are in the same language.
  return lookup(QStringLiteral("voiceInputAutoSceneLabel"),
                LocalizedArgs{{QStringLiteral("sceneName"),
                               lookup(QStringLiteral("uiTerminalCommand"), {})}});
}

class CapsuleTexts : public ::testing::TestWithParam<TextCase> {
 protected:
  void SetUp() override {
    const orvane::testing::PrivateXSession& session = orvane::testing::privateXSession();
    // The panel is a real X11 window, so the session has to be running before anything below
    // touches the overlay.
    ORVANE_REQUIRE_SERVICE(session.running, session.failure.toStdString());
    // Fonts are pinned before the overlay is built, because the line breaks and widths checked
    // below depend on them. A fatal failure in SetUp also keeps the test's body from running.
    ASSERT_TRUE(platform::overlay_test::pinFonts());
    rig_ = std::make_unique<RuntimeOverlayRig>();
    ASSERT_NE(rig_->native(), nullptr) << "the plug-in did not build the native overlay";
  }

  // Shows the case in the language and appearance, checks its texts and answers its picture.
  QImage show(const TextCase& c, const char* language, const char* appearance) {
    // Both keys are written before the capsule is built over these settings, so its first style is
    // already the one asked for. The store is shared by the four calls of a test, and each call
    // sets both keys again, so nothing is left over from the call before.
    settings_.setString(QStringLiteral("lumeth.ui.language"), QString::fromLatin1(language));
    settings_.setString(QStringLiteral("lumeth.appearance"), QString::fromLatin1(appearance));
    PlatformOverlay& overlay = rig_->overlay();
    OverlayCapsule capsule(overlay, settings_, true);
    // The facts are functions that refer to the case, which outlives this local capsule. The style
    // name is the longest one in all cases.
    capsule.setCoordinatorFacts([&c] { return c.polishOff; }, [&c] { return c.quickCapture; },
                                longestStyleName);
    // The overlay outlives this function while the lambda refers to the local capsule. The hook is
    // therefore taken out again before the end, or the next presentation would call into a
    // destroyed object.
    overlay.setPresentationExtras([&capsule](const OverlayPresentation& presentation) {
      return capsule.styleOf(presentation);
    });
    // The style must have reached the panel before the first state is shown, so the task is run to
    // its end.
    runTask(capsule.apply());
    OverlayController controller(overlay, scheduler_, capsule.l10n().lookupFunction(), {}, nullptr);

    // From a hidden panel, so that the capsule waited for is this presentation's.
    controller.show(OverlayHidden{});
    platform::OrvaneOverlayAdapter& native = *rig_->native();
    // On the first call there is no view yet, which counts as hidden. On later calls the previous
    // capsule has to be gone, or the wait below could accept it when the mode is the same.
    runTask(waitUntil([&native] {
      return native.capsuleView() == nullptr || !native.capsuleView()->isVisible();
    }));
    // Set before the state, so that the first presentation already has the preview and the capsule
    // is laid out for it.
    controller.setPreviewText(QString::fromUtf8(c.preview));
    controller.show(c.state());
    // The view is tested for null first, as the other questions go through it. A capsule in
    // transition does not count as shown, because its size and picture are not final.
    const auto shown = [&native, &c] {
      const OverlayCapsuleView* view = native.capsuleView();
      return view != nullptr && view->isVisible() && native.capsule()->state().mode == c.mode &&
             !view->isTransitioning();
    };
    runTask(waitUntil(shown));
    // The condition is asked again after the wait, so a capsule that failed to arrive is reported
    // here. The block below is then skipped, and the case answers an empty image instead of going
    // through a null view.
    EXPECT_TRUE(shown());
    QImage image;
    if (shown()) {
      OverlayCapsuleView& view = *native.capsuleView();
      // The texts are checked on the same view and state that are photographed, before the picture
      // is taken.
      expectWhole(view, native.capsule()->state(), native.capsule()->tokens().metrics);
      image = view.grab().toImage();
      platform::overlay_test::saveScreenshot(
          image,
          QStringLiteral("capsule-%1-%2-%3")
              .arg(QString::fromLatin1(c.name), QString::fromLatin1(language),
                   QString::fromLatin1(appearance)),
          QStringLiteral("screens-truth"));
    }
    // The controller is disposed first, while the hook and the capsule still exist, and the hook
    // is removed after that. Both locals can then be destroyed without the overlay referring to
    // them.
    runTask(controller.dispose());
    overlay.setPresentationExtras({});
    return image;
  }

  static void expectWhole(const OverlayCapsuleView& view, const OverlayVisualState& s,
                          const platform::OverlayCapsuleMetrics& m) {
    const OverlayCapsuleLayout layout;
    const QSizeF canvas = view.canvasSize();
    // The greatest width holds for every state, so it is checked ahead of the return for capsules
    // without text.
    EXPECT_LE(canvas.width(), m.sizing.draftCapsuleWidth);
    // A capsule without a text block has no lines to compare.
    if (!OverlayCapsuleLayout::hasTextBlock(s))
      return;
    const OverlayCapsuleLayout::TextLines& lines = view.textLines();
    // The lines as laid out are compared with the text of the state, so an elided or dropped line
    // shows up as missing characters.
    EXPECT_EQ(squeezed(lines.title.join(QString())), squeezed(s.title));
    EXPECT_EQ(squeezed(lines.subtitle.join(QString())), squeezed(s.subtitle))
        << "shown: " << lines.subtitle.join(u'|').toStdString();
    // The widest line must fit the room that the layout gives this state, which is narrower than
    // the whole capsule when other parts stand beside the text.
    EXPECT_LE(lines.width, layout.textRoom(s, m));
    // The capsule holds every line, and the panel around it grew with it.
    EXPECT_GE(canvas.height(), lines.height + 2 * m.spacing.m);
    // One pixel of slack is allowed: a view 63 high passes for a panel up to 64 high.
    EXPECT_GE(view.height() + 1, view.panelSize().height());
  }

  // A pointer, because the rig can be built only after SetUp has found the X session and pinned
  // the fonts.
  std::unique_ptr<RuntimeOverlayRig> rig_;
  MemorySettingsStore settings_;
  FakeScheduler scheduler_;
};

TEST_P(CapsuleTexts, ShowWholeInBothLanguagesAndAppearances) {
  const TextCase& c = GetParam();
  // The table of the case: English, then Chinese, each light then dark.
  QList<QImage> cells;
  // The nesting fixes the order of the cells: 0 is English light, 1 English dark, 2 Chinese light
  // and 3 Chinese dark. The painting below relies on it.
  for (const char* language : {"en", "zh-Hans"}) {
    for (const char* appearance : {"light", "dark"}) {
      // The checks run inside show(), so the trace is what tells a failure's language and
      // appearance.
      SCOPED_TRACE(std::string(language) + " " + appearance);
      cells.append(show(c, language, appearance));
    }
  }
  // The capsules differ in size with their texts, so the table's grid takes the greatest width and
  // the greatest height found among the four.
  int width = 0;
  int height = 0;
  for (const QImage& cell : cells) {
    width = std::max(width, cell.width());
    height = std::max(height, cell.height());
  }
  QImage table(2 * width, 2 * height, QImage::Format_ARGB32_Premultiplied);
  // A new image holds undefined pixels, so it is filled before painting. The grey stays visible
  // around cells smaller than the grid and behind transparent corners.
  table.fill(QColor(0x88, 0x8C, 0x94));
  QPainter painter(&table);
  // The remainder gives the column and the quotient the row. Cell 2, Chinese light, goes to (0,
  // height), and cell 3 to (width, height), so languages are rows and appearances columns.
  for (int i = 0; i < int(cells.size()); ++i)
    painter.drawImage((i % 2) * width, (i / 2) * height, cells[i]);
  // The painter is ended before the table is saved, so all drawing has reached the image.
  painter.end();
  platform::overlay_test::saveScreenshot(
      table, QStringLiteral("capsule-table-") + QString::fromLatin1(c.name),
      QStringLiteral("screens-truth"));
}

// Several cases share one state and differ in a flag or the preview alone, since those also decide
// which text the capsule shows. The function at the end turns each case's name into the test's
// name, so names must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    States, CapsuleTexts,
    ::testing::Values(
        TextCase{"dictation_listening_style",
                 [] { return OverlayState{OverlayListening{RecordingMode::singleSpeaker}}; },
                 OverlayMode::listening},
        TextCase{"dictation_listening_polish_off",
                 [] { return OverlayState{OverlayListening{RecordingMode::singleSpeaker}}; },
                 OverlayMode::listening, false, true},
        TextCase{"dictation_live_transcript",
                 [] { return OverlayState{OverlayListening{RecordingMode::singleSpeaker}}; },
                 OverlayMode::listening, false, false,
                 "so the plan for tomorrow is to move the review to ten and send the notes to "
                 "everyone before lunch, then we look at the budget again on friday"},
        TextCase{"meeting_listening",
                 [] { return OverlayState{OverlayListening{RecordingMode::multiSpeaker}}; },
                 OverlayMode::listening},
        TextCase{"meeting_paused", [] { return OverlayState{OverlayPaused{}}; },
                 OverlayMode::paused},
        TextCase{"dictation_processing",
                 [] {
                   // The message is left empty here, so the capsule shows its own words for
                   // processing. The quick capture case further down passes a keyed message in the
                   // same place.
                   return OverlayState{OverlayProcessing{RecordingMode::singleSpeaker, {}}};
                 },
                 OverlayMode::processing},
        TextCase{"dictation_draft_polishing",
                 [] {
                   // The same draft is used again by the next case. The two differ only in
                   // polishOff, so the difference between their texts comes from that flag.
                   return OverlayState{OverlayDraft{QStringLiteral("see you at ten"),
                                                    RecordingMode::singleSpeaker}};
                 },
                 OverlayMode::draft},
        TextCase{"dictation_draft_inserting",
                 [] {
                   return OverlayState{OverlayDraft{QStringLiteral("see you at ten"),
                                                    RecordingMode::singleSpeaker}};
                 },
                 OverlayMode::draft, false, true},
        TextCase{"inserted", [] { return OverlayState{OverlayInserted{}}; }, OverlayMode::inserted},
        TextCase{"quick_capture_hint",
                 [] { return OverlayState{OverlayListening{RecordingMode::singleSpeaker}}; },
                 OverlayMode::listening, true},
        TextCase{"quick_capture_understanding",
                 [] {
                   // Besides the keyed message, this case sets quickCapture, so both the state and
                   // the coordinator's facts describe a quick capture.
                   return OverlayState{OverlayProcessing{
                       RecordingMode::singleSpeaker,
                       LocalizedMessage::keyed(QStringLiteral("memoUnderstanding"))}};
                 },
                 OverlayMode::processing, true},
        TextCase{"capture_reminder_needs_attention", reminderNeedingAttention,
                 OverlayMode::inserted, true},
        TextCase{"failed_device_not_registered",
                 [] { return failed("failureDeviceNotRegistered"); }, OverlayMode::failed},
        TextCase{"failed_keyring_unavailable", [] { return failed("failureKeyringUnavailable"); },
                 OverlayMode::failed},
        TextCase{"failed_cloud_recognition", [] { return failed("errorCloudRecognitionFailed"); },
                 OverlayMode::failed},
        TextCase{"failed_service_unavailable", [] { return failed("errorInternal"); },
                 OverlayMode::failed},
        TextCase{"failed_copied_enable_accessibility",
                 [] { return failed("uiCopiedEnableAccessibilityToPaste"); }, OverlayMode::failed}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test
