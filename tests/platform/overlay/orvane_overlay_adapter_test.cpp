/*
 * Drives the overlay adapter against a fake panel that writes each request to a log, so the tests
 * can check the order of sizing, placing and showing. The adapter gets its panel from a factory,
 * which runs at the first visible presentation. Moves reported by the panel from inside an adapter
 * call must stay silent, while moves made by the user become the moved signal and set the next
 * starting place. The later tests cover the switch from the classic view to the capsule, which
 * needs both tokens and strings.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

#include "platform/src/overlay/orvane_overlay_adapter.h"
#include "platform/src/plugin/platform_backends.h"
#include "tests/platform/overlay/overlay_test_values.h"
#include "tests/platform/overlay/pinned_fonts.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using namespace overlay_test;

// A panel that records what it is asked to do. Like the real one, it tells the origins it is
// moved to from inside the moving call, once per distinct origin.
class FakeOverlayHost final : public OverlayHost {
 public:
  // The log belongs to the fixture and is held by reference, so the test sees entries made from
  // the constructor on.
  FakeOverlayHost(QSizeF size, MovedCallback onMoved, QStringList& log)
      : size_(size), onMoved_(std::move(onMoved)), log_(log) {
    // Whole sizes print without a fraction, as in "create 344x68".
    log_.append(QStringLiteral("create %1x%2").arg(size.width()).arg(size.height()));
  }

  void present() override { log_.append(QStringLiteral("present")); }
  void hide() override { log_.append(QStringLiteral("hide")); }
  void setContentSize(QSizeF size, ResizeAnchor anchor) override {
    size_ = size;
    log_.append(QStringLiteral("size %1x%2 %3")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(anchor == ResizeAnchor::top ? "top" : "center"));
  }
  void setOrigin(std::optional<QPointF> origin) override {
    log_.append(origin ? QStringLiteral("origin %1,%2").arg(origin->x()).arg(origin->y())
                       : QStringLiteral("origin default"));
    // The point (548, 72) plays the part of the default place here, and restoring or a display
    // change leads to it as well.
    move(origin.value_or(QPointF(548, 72)));
  }
  void restoreSavedOrigin() override {
    log_.append(QStringLiteral("restore"));
    move(QPointF(548, 72));
  }
  void handleDisplayChange() override {
    log_.append(QStringLiteral("display"));
    move(QPointF(548, 72));
  }
  void setContentWidget(QWidget* content) override { content_ = content; }

  // The user dragged the panel.
  void move(QPointF origin) {
    // A repeated origin is dropped here, so a test that moves to the same point twice gets one
    // callback.
    if (last_ && *last_ == origin)
      return;
    // Stored before the callback, so that a call back into move with the same origin ends at the
    // check above.
    last_ = origin;
    onMoved_(origin);
  }

  QWidget* content() const { return content_; }

 private:
  QSizeF size_;
  MovedCallback onMoved_;
  QStringList& log_;
  std::optional<QPointF> last_;
  QWidget* content_ = nullptr;
};

struct AdapterFixture : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(pinFonts()); }

  // Declared before the adapter, and so destroyed after it, because the panel that the adapter
  // owns writes to this log.
  QStringList log;
  // Not owned: the adapter holds the panel. Null until the factory has run, which some tests use
  // as proof that no panel was made.
  FakeOverlayHost* host = nullptr;
  OrvaneOverlayAdapter adapter{[this](QSizeF size, OverlayHost::MovedCallback onMoved) {
                                 // The raw pointer is taken before ownership passes to the
                                 // adapter.
                                 auto made = std::make_unique<FakeOverlayHost>(
                                     size, std::move(onMoved), log);
                                 host = made.get();
                                 return made;
                               },
                               OverlayCapsuleView::Options{.animated = false}};
  // Declared after the adapter because it connects to the adapter's signal when it is constructed.
  QSignalSpy moved{&adapter, &OverlayService::moved};

  static OrvaneOverlayPresentation presentation(const QString& mode) {
    OrvaneOverlayPresentation p;
    p.mode = mode;
    return p;
  }
  // Gives the adapter both things the capsule needs. Called before the first presentation, it
  // makes the panel start with the capsule.
  void capsule() {
    ASSERT_TRUE(adapter.applyTokens(EncodableValue(tokenPayload()), true));
    adapter.applyStrings({{QStringLiteral("uiFinishRecording"), QStringLiteral("Finish")}});
  }
};

TEST_F(AdapterFixture, HiddenPresentationsBeforeTheFirstMakeNoPanel) {
  adapter.present(presentation("hidden"));
  adapter.present(presentation("hidden"));
  adapter.hide();
  adapter.setOrigin(10, 20);
  adapter.handleDisplayChange();
  // The factory sets this pointer, so null means that none of the calls above made a panel, not
  // even the request for an origin.
  EXPECT_EQ(host, nullptr);
  EXPECT_FALSE(adapter.isVisible());
}

TEST_F(AdapterFixture, FirstPresentationIsPlacedOnceAndNoMoveIsReported) {
  adapter.present(presentation("listening"));
  // The panel is placed before it is shown. The content of 320x44 gains 24 in each direction,
  // which gives 344x68.
  EXPECT_EQ(log, (QStringList{"create 344x68", "size 344x68 center", "restore", "present"}));
  log.clear();
  OrvaneOverlayPresentation withPreview = presentation("listening");
  withPreview.previewText = QStringLiteral("hello");
  adapter.present(withPreview);  // already shown: only resized
  // The preview raises the content from 44 to 100, so the panel becomes 124 high. No placing entry
  // may appear, or the panel would jump while in use.
  EXPECT_EQ(log, (QStringList{"size 344x124 center", "present"}));
  // Restoring did run the moved callback, from inside the adapter's own call, and that must not
  // count as a user's move.
  EXPECT_EQ(moved.count(), 0);
}

TEST_F(AdapterFixture, TellsTheUsersMovesFromItsOwn) {
  adapter.present(presentation("listening"));
  host->move(QPointF(548, 72));  // the origin the adapter set: still its own
  EXPECT_EQ(moved.count(), 0);
  host->move(QPointF(648, 22));
  host->move(QPointF(648, 22));
  host->move(QPointF(700, 40));
  // Three moves but two signals, since the panel does not repeat an origin it already has.
  ASSERT_EQ(moved.count(), 2);
  EXPECT_EQ(moved.at(0), (QList<QVariant>{648.0, 22.0}));
  EXPECT_EQ(moved.at(1), (QList<QVariant>{700.0, 40.0}));

  // The next appearance starts where the user left it.
  adapter.hide();
  log.clear();
  adapter.present(presentation("listening"));
  // The remembered point takes the place of "restore" in the sequence.
  EXPECT_EQ(log, (QStringList{"size 344x68 center", "origin 700,40", "present"}));
  EXPECT_EQ(moved.count(), 2);
}

struct OriginRequestCase {
  const char* name;
  std::optional<double> x;
  std::optional<double> y;
  // The log entry expected for this request.
  const char* placement;
};

// Lets googletest print the case by its name instead of as raw bytes.
void PrintTo(const OriginRequestCase& c, std::ostream* os) {
  *os << c.name;
}

class AdapterOriginRequestTest : public AdapterFixture,
                                 public ::testing::WithParamInterface<OriginRequestCase> {};

TEST_P(AdapterOriginRequestTest, WaitsForTheNextAppearanceOrMovesAShownPanel) {
  const OriginRequestCase& c = GetParam();
  adapter.setOrigin(c.x, c.y);  // hidden: remembered
  adapter.present(presentation("processing"));
  // Entries 0 and 1 are the creation and the size, so entry 2 is the placing step.
  EXPECT_EQ(log.at(2), QString::fromLatin1(c.placement));
  log.clear();
  adapter.setOrigin(c.x, c.y);  // shown: moved at once
  EXPECT_EQ(log, QStringList{QString::fromLatin1(c.placement)});
  EXPECT_EQ(moved.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Requests, AdapterOriginRequestTest,
                         ::testing::Values(OriginRequestCase{"point", 10.0, 20.0, "origin 10,20"},
                                           OriginRequestCase{"neither", std::nullopt, std::nullopt,
                                                             "origin default"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(AdapterFixture, DisplayChangesReplaceOnlyAShownPanelAndAreNotReported) {
  adapter.present(presentation("listening"));
  host->move(QPointF(648, 22));
  adapter.hide();
  log.clear();
  adapter.handleDisplayChange();
  // A hidden panel is left alone.
  EXPECT_TRUE(log.isEmpty());
  adapter.present(presentation("listening"));
  log.clear();
  adapter.handleDisplayChange();
  EXPECT_EQ(log, QStringList{"display"});
  // The display change took the panel from (648, 22) to (548, 72) and ran the callback, so this
  // count shows that the adapter held it back.
  EXPECT_EQ(moved.count(), 1);  // the drag only
}

TEST_F(AdapterFixture, SwitchesToTheCapsuleOnceTokensAndStringsHaveCome) {
  adapter.present(presentation("listening"));
  EXPECT_EQ(host->content(), &adapter.classicView());
  ASSERT_TRUE(adapter.applyTokens(EncodableValue(tokenPayload()), false));
  // An empty set of strings does not complete the switch, even though the tokens have been
  // accepted.
  adapter.applyStrings({});
  EXPECT_EQ(adapter.capsule(), nullptr);
  EXPECT_EQ(host->content(), &adapter.classicView());

  log.clear();
  adapter.applyStrings({{QStringLiteral("uiFinishRecording"), QStringLiteral("Finish")}});
  ASSERT_NE(adapter.capsule(), nullptr);
  EXPECT_EQ(host->content(), adapter.capsuleView());
  // The last presentation reaches the capsule at once and the panel takes its size.
  EXPECT_EQ(adapter.capsule()->state().mode, OverlayMode::listening);
  EXPECT_TRUE(log.contains(QStringLiteral("size %1x%2 center")
                               .arg(adapter.capsuleView()->panelSize().width())
                               .arg(adapter.capsuleView()->panelSize().height())));

  // It never goes back.
  const OverlayCapsuleTokens before = adapter.capsule()->tokens();
  // This incomplete token map is refused, and the tokens already in use must survive, as the last
  // check confirms.
  EXPECT_FALSE(adapter.applyTokens(EncodableValue(EncodableMap{{"Corner.hero", 1.0}}), true));
  adapter.applyStrings({});
  EXPECT_EQ(host->content(), adapter.capsuleView());
  EXPECT_EQ(adapter.capsule()->tokens(), before);
}

TEST_F(AdapterFixture, AHostMadeAfterTheSwitchStartsWithTheCapsule) {
  capsule();
  adapter.present(presentation("listening"));
  EXPECT_EQ(log.front(), QStringLiteral("create 492x172"));  // 468 + 24 by 148 + 24
  EXPECT_EQ(host->content(), adapter.capsuleView());
}

TEST_F(AdapterFixture, AnAnswerGrowsFromItsTopEdge) {
  capsule();
  OrvaneOverlayPresentation answer = presentation("answer");
  answer.answer = OverlayAnswerContent::parse(answerMap(), "Answer", "Thinking…", std::nullopt, {});
  ASSERT_TRUE(answer.answer.has_value());
  adapter.present(answer);
  // Cleared so that the first entry below belongs to the longer answer.
  log.clear();
  answer.answer->text = QString(QStringLiteral("line of the answer\n")).repeated(20);
  adapter.present(answer);
  ASSERT_FALSE(log.isEmpty());
  // With the top edge as anchor, the text already on screen stays in place while the panel grows
  // downwards.
  EXPECT_TRUE(log.front().endsWith(QStringLiteral(" top"))) << log.front().toStdString();
}

TEST_F(AdapterFixture, LevelsReachBothRenderersClamped) {
  capsule();
  adapter.present(presentation("listening"));
  adapter.setLevel(0.5);
  adapter.setLevel(7);
  // The newest level is last. The 7 was clamped to 1, and the 0.5 before it came through
  // unchanged.
  EXPECT_FLOAT_EQ(adapter.capsule()->levels().back(), 1.0F);
  EXPECT_FLOAT_EQ(adapter.capsule()->levels()[adapter.capsule()->levels().size() - 2], 0.5F);
}

TEST_F(AdapterFixture, ControlsAndTheClassicRightPressBecomeItsSignals) {
  QSignalSpy finish(&adapter, &OverlayService::finishRequested);
  QSignalSpy dismiss(&adapter, &OverlayService::dismissRequested);
  // Called while the classic view is still in use. Together with the capsule's dismissal further
  // down, it accounts for the count of two.
  adapter.classicView().onDismiss();
  capsule();
  adapter.capsule()->onFinishRecording();
  adapter.capsule()->onDismiss();
  EXPECT_EQ(finish.count(), 1);
  EXPECT_EQ(dismiss.count(), 2);
}

TEST(OverlayBackends, ThePlugInMakesTheNativeOverlayInAWidgetApplication) {
  // Declared first so that it outlives the overlay made with it.
  MemoryNativePreferences preferences;
  const std::unique_ptr<OverlayService> overlay = defaultPlatformBackends().overlay(preferences);
  EXPECT_NE(dynamic_cast<OrvaneOverlayAdapter*>(overlay.get()), nullptr);
}

}  // namespace
}  // namespace orvane::platform
