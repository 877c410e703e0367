// Gallery screenshots of the shared views under the X display, light and dark, English and
// Chinese.
#include <gtest/gtest.h>
#include <QGridLayout>
#include <QPainter>
#include <QTest>

#include "tests/support/ui/gallery_page.h"
#include "tests/support/ui/screenshot_runner.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/features/onboarding/guide_button.h"
#include "ui/features/onboarding/guide_glyph_tile.h"
#include "ui/features/onboarding/guide_key_caps.h"
#include "ui/kit/widgets/console_page.h"
#include "ui/kit/widgets/history_row.h"
#include "ui/kit/widgets/key_cap.h"
#include "ui/kit/widgets/orvane_banner.h"
#include "ui/kit/widgets/orvane_menu_button.h"
#include "ui/kit/widgets/orvane_segmented.h"
#include "ui/kit/widgets/orvane_tab_strip.h"
#include "ui/kit/widgets/orvane_tag.h"
#include "ui/kit/widgets/page_parts.h"
#include "ui/kit/widgets/redesign_toggle_pill.h"
#include "ui/kit/widgets/speaker_segment_row.h"
#include "ui/kit/widgets/status_dot.h"
#include "ui/kit/widgets/toast_host.h"

namespace orvane {
namespace {

using test::GalleryPage;
using test::ShotContext;

// Builds pages of shared widgets and has ScreenshotRunner capture each of them in several
// variants. A builder receives a ShotContext with the theme, texts and language of one shot and
// returns a fresh page; an optional later step finds widgets by object name and hovers them or
// opens a menu. Colours and texts come from the context, so nothing is reused between shots. The
// tests check the number of shots, not their content. History rows get their locale from localeOf,
// which treats a language other than English as zh-Hans.
QString localeOf(const ShotContext& context) {
  return context.language == LumethUILanguage::en ? QStringLiteral("en")
                                                  : QStringLiteral("zh-Hans");
}

class WidgetsGalleryTest : public ::testing::Test {
 protected:
  test::ScreenshotRunner runner;
};

TEST_F(WidgetsGalleryTest, SelectionControlsAndKeyCaps) {
  const QStringList shots = runner.captureAll(
      "widgets", "selection", QSize(1000, 640),
      [](const ShotContext& context) {
        const Theme& theme = context.theme;
        const AppL10n& l10n = context.l10n;
        // Copies l10n, because the function is handed to controls that live on after this builder
        // has returned, when a reference into the context might no longer hold.
        const auto label = [l10n](const QString& key) { return l10n.string(key); };
        // The unique_ptr holds the page alone. Widgets made with a bare new below are deleted with
        // it, since joining the page's layout makes them its children.
        auto page = std::make_unique<GalleryPage>(theme);
        // The control's values are the text keys themselves. Selection therefore compares keys and
        // stays the same in both languages, while label supplies the words to draw.
        const QStringList levels = {"uiPolishOff", "uiStandard", "uiStandardPolish"};
        QHBoxLayout* row = page->addRow("segmented: normal · compact · icons");
        // The empty last argument leaves the selection callback out: no step of this test taps a
        // segment.
        row->addWidget(new OrvaneSegmented<QString>(theme, levels, levels[1], label, {}));
        auto* compact = new OrvaneSegmented<QString>(theme, levels, levels[0], label, {});
        compact->setCompact(true);
        row->addWidget(compact);
        const QStringList schemes = {"uiLight", "uiDark", "uiSystem"};
        // The extra function maps a value to its icon name. Keys other than the first two fall
        // through to the half-filled circle, which here means uiSystem.
        row->addWidget(new OrvaneSegmented<QString>(
            theme, schemes, schemes[2], label, {}, [](const QString& key) {
              return key == "uiLight"  ? QString("sun.max")
                     : key == "uiDark" ? QString("moon")
                                       : QString("circle.lefthalf.filled");
            }));
        // The stretch takes up the spare width, so the controls stay together on the left.
        row->addStretch();
        QHBoxLayout* wide = page->addRow("segmented with a width of 400");
        auto* fixed = new OrvaneSegmented<QString>(
            theme, {"navHome", "navMeeting", "navHistory", "navTasks"}, "navHistory", label, {});
        fixed->setFixedControlWidth(400);
        wide->addWidget(fixed);
        wide->addStretch();
        QHBoxLayout* tabs = page->addRow("tab strip, the second tab hovered, with a trailing view");
        auto* strip = new OrvaneTabStrip<QString>(
            theme, {"uiTranscript", "uiMeetingMinutes", "uiSpeakers"}, "uiTranscript", label, {});
        // The step after the builder looks the strip up by this name, so the two strings have to
        // match.
        strip->setObjectName("strip");
        strip->setTrailing(new OrvaneTag(theme, label("uiMeetingTranscribed")));
        // Holds the strip to at least 620, whatever the stretch after it claims of the row.
        strip->setMinimumWidth(620);
        tabs->addWidget(strip);
        tabs->addStretch();
        QHBoxLayout* marks = page->addRow("toggles · status dots · tags");
        marks->addWidget(new RedesignTogglePill(theme, true));
        marks->addWidget(new RedesignTogglePill(theme, false));
        marks->addSpacing(16);
        for (const StatusKind kind : {StatusKind::ok, StatusKind::warning, StatusKind::neutral})
          marks->addWidget(new StatusDot(theme, kind, 8));
        marks->addSpacing(16);
        // The tag upper-cases its label itself, so this one is drawn as BETA.
        marks->addWidget(new OrvaneTag(theme, "beta"));
        // The colour is picked by a function of the palette and not as a fixed value, so the light
        // and dark shots each use their own success colour.
        marks->addWidget(new OrvaneTag(theme, label("uiAllowed"),
                                       [](const OrvaneColors& c) { return c.success; }));
        marks->addStretch();
        QHBoxLayout* caps = page->addRow("key caps: setting · hero with \"+\"");
        caps->addWidget(new KeyCapGroup(theme, {"Ctrl", "Alt", "Space"}, KeyCapStyle::setting));
        caps->addWidget(new KeyCap(theme, "F8", KeyCapStyle::setting));
        caps->addSpacing(24);
        auto* hero = new KeyCapGroup(theme, {"Ctrl", "⇧", "D"}, KeyCapStyle::hero, "+");
        caps->addWidget(hero);
        caps->addWidget(new KeyCap(theme, "Space", KeyCapStyle::hero));
        caps->addStretch();
        page->addStretch();
        return page;
      },
      test::ShotLanguages::both,
      [](QWidget& page) {
        // Looked up as TabStripControl, which is enough to reach the tabs without naming the value
        // type of the strip.
        auto* strip = test::byKey<TabStripControl>(page, "strip");
        // Tab 1 is not the selected one, so the shot shows the hover look beside the selected look
        // of the first tab.
        test::hover(strip->tab(1));
      });
  // Two colour schemes times two languages make four shots.
  EXPECT_EQ(shots.size(), 4);
}

TEST_F(WidgetsGalleryTest, Banners) {
  const QStringList shots =
      runner.captureAll("widgets", "banners", QSize(900, 460), [](const ShotContext& context) {
        const Theme& theme = context.theme;
        const AppL10n& l10n = context.l10n;
        auto page = std::make_unique<GalleryPage>(theme);
        page->addWide(
            new test::GalleryCaption(theme, "inline: info with an action, warning without"));
        page->addWide(new OrvaneBanner(
            theme,
            BannerInfo{BannerStyle::info, l10n.string("uiMeetingTranscriptionInProgress"),
                       l10n.string("uiRecordAMeetingFromTheMenuBar"), l10n.string("uiOpen"), [] {}},
            BannerVariant::inlineBox));
        // The two empty fields at the end are the action's label and its handler; with both empty
        // the banner has no action.
        page->addWide(new OrvaneBanner(theme,
                                       BannerInfo{BannerStyle::warning,
                                                  l10n.string("uiMicrophoneAccessNeeded"),
                                                  l10n.string("accessibilityPastePermissionHint"),
                                                  {},
                                                  {}},
                                       BannerVariant::inlineBox));
        page->addWide(new test::GalleryCaption(theme, "hero, with an action"));
        page->addWide(new OrvaneBanner(
            theme,
            BannerInfo{BannerStyle::warning, l10n.string("uiMicrophonePermissionNeeded"),
                       l10n.string("accessibilityPastePermissionHint"), l10n.string("uiAllow"),
                       [] {}},
            BannerVariant::hero));
        page->addStretch();
        return page;
      });
  // Still four: captureAll covers both languages even when the language argument is left out.
  EXPECT_EQ(shots.size(), 4);
}

// A settings page: stage, a group with a disabled row, and the last-record footer.
std::unique_ptr<ConsolePage> settingsPage(const ShotContext& context) {
  const Theme& theme = context.theme;
  const AppL10n& l10n = context.l10n;
  auto page = std::make_unique<ConsolePage>();
  // The null widget lets the title text be used. In the subtitle the bold markers are joined on
  // around the middle text, outside the translated strings, so a translation needs no markers of
  // its own.
  page->addSection(new PageStage(
      theme,
      PageStage::Options{l10n.string("navSettings"), nullptr,
                         l10n.string("uiPolishLevel") + " · **" + l10n.string("uiShortcuts") +
                             "** · " + l10n.string("uiAppearance"),
                         560, 10, false, new StageTag(theme, "SETTINGS", true)}));
  auto* group = new SettingGroup(theme, l10n.string("uiAppearance"));
  const QStringList schemes = {"uiLight", "uiDark", "uiSystem"};
  group->addRow(new SettingRow(
      theme, l10n.string("uiAppearance"),
      new OrvaneSegmented<QString>(theme, schemes, "uiDark",
                                   [l10n](const QString& k) { return l10n.string(k); }, {}),
      l10n.string("uiPolishedExternalCommunication")));
  group->addRow(
      new SettingRow(theme, l10n.string("uiSpeakerLabels"), new RedesignTogglePill(theme, true)));
  // Kept in a variable because the row is disabled through its own method, which disables the pill
  // inside it too.
  auto* disabled =
      new SettingRow(theme, l10n.string("uiMeetingMode"), new RedesignTogglePill(theme, false),
                     l10n.string("uiMeetingsOnly"));
  disabled->setRowEnabled(false);
  group->addRow(disabled);
  page->addSection(group);
  // The summary follows the shot's language, but the time is ready-made text, so the picture does
  // not depend on the clock or the time zone.
  page->addSection(
      new LastRecordFoot(theme,
                         {"LAST", test::fixtures::dictation(context.language).optimizedText,
                          "17:07", l10n.string("uiOpen")},
                         [] {}));
  return page;
}

TEST_F(WidgetsGalleryTest, ConsolePageWithASettingGroup) {
  // The builder spells out its return type because settingsPage returns a pointer to ConsolePage,
  // which is converted to a QWidget pointer here.
  const QStringList shots = runner.captureAll(
      "widgets", "console-page", QSize(1200, 760),
      [](const ShotContext& context) -> std::unique_ptr<QWidget> { return settingsPage(context); });
  EXPECT_EQ(shots.size(), 4);
}

TEST_F(WidgetsGalleryTest, ThreeToastsOverAPage) {
  const QStringList shots =
      runner.captureAll("widgets", "toasts", QSize(1200, 760), [](const ShotContext& context) {
        auto window = std::make_unique<GalleryPage>(context.theme);
        // release() hands the page over to the window, which owns it from here on; had the
        // unique_ptr kept it, the page would be destroyed at the end of this statement.
        window->addWide(settingsPage(context).release());
        // The host gets the window as its parent but joins no layout, so it can float over the
        // page and needs its geometry set by hand.
        auto* host = new ToastHost(context.theme, context.l10n, {}, window.get());
        host->setObjectName("toasts");
        host->setToasts(test::fixtures::toasts());
        // Asked for only after setToasts, since the hint depends on the cards: an empty host
        // reports 0 by 0.
        const QSize size = host->sizeHint();
        // Centres the host and leaves 40 below it. A host of 480 by 200 would land at (360, 520).
        // The 1200 and 760 repeat the shot size passed to captureAll and must change with it.
        host->setGeometry((1200 - size.width()) / 2, 760 - 40 - size.height(), size.width(),
                          size.height());
        // Keeps the host above its sibling, the page, which covers the same area.
        host->raise();
        return window;
      });
  EXPECT_EQ(shots.size(), 4);
}

TEST_F(WidgetsGalleryTest, RecordRows) {
  const QStringList shots = runner.captureAll(
      "widgets", "record-rows", QSize(1000, 720),
      [](const ShotContext& context) {
        const Theme& theme = context.theme;
        const AppL10n& l10n = context.l10n;
        auto page = std::make_unique<GalleryPage>(theme);
        page->addWide(
            new test::GalleryCaption(theme, "history rows: dictation (hovered), meeting, answer"));
        const HistoryRecord dictation = test::fixtures::dictation(context.language, 4);
        const HistoryRecord meeting = test::fixtures::threeSpeakerMeeting(context.language);
        // Takes the third answer, so the fixture has to supply at least three. The tag set further
        // down says "ready" whatever the state of the answer picked here.
        const AgentAnswer answer = test::fixtures::answersInEveryStatus(context.language)[2];
        auto* first =
            new HistoryRow(theme,
                           {dictation.createdAt,
                            false,
                            l10n.string("uiVoice"),
                            {l10n.recordTitle(dictation.displayTitle()), dictation.optimizedText,
                             "12 s · 38", l10n.string("uiDelete")},
                            localeOf(context)},
                           [] {});
        // Setting a handler is what gives the row its delete button; the empty function is enough
        // for that.
        first->setOnDelete([] {});
        // The hover step after the builder finds the row by this name.
        first->setObjectName("hovered-row");
        page->addWide(first);
        // The summary is the first to-do, and front() on an empty list is undefined, so the
        // meeting fixture must have at least one.
        auto* second = new HistoryRow(
            theme,
            {meeting.createdAt,
             true,
             l10n.string("navMeeting"),
             {meeting.meetingTitle, meeting.todos.front(), "1:03 · 3", l10n.string("uiDelete")},
             localeOf(context)},
            [] {});
        second->setOnDelete([] {});
        page->addWide(second);
        auto* third = new HistoryRow(theme,
                                     {answer.createdAt,
                                      false,
                                      "AGENT",
                                      {answer.request.transcript, answer.text,
                                       "example.org · example.com", l10n.string("uiDelete")},
                                      localeOf(context)},
                                     [] {});
        // The tag stands where the other two rows have their delete button, so this row gets no
        // delete handler.
        third->setTrailing(new OrvaneTag(theme, l10n.string("agentReady"),
                                         [](const OrvaneColors& c) { return c.success; }));
        page->addWide(third);
        page->addWide(new test::GalleryCaption(theme, "speaker segments"));
        // The last constructor argument is true for each segment but the final one: with three
        // segments it goes true, true, false.
        for (qsizetype i = 0; i < meeting.segments.size(); ++i) {
          const SpeakerSegment& segment = meeting.segments[i];
          // The visible speaker name comes from l10n in the shot's language, while the segment
          // keeps its raw speaker id.
          page->addWide(new SpeakerSegmentRow(theme, segment, l10n.speakerLabel(segment.speakerId),
                                              i + 1 < meeting.segments.size()));
        }
        page->addStretch();
        return page;
      },
      test::ShotLanguages::both,
      [](QWidget& page) { test::hover(test::byKey(page, "hovered-row")); });
  EXPECT_EQ(shots.size(), 4);
}

TEST_F(WidgetsGalleryTest, MenuButtonOpen) {
  // The menu opens in a popup with a window of its own, which a picture of the page widget alone
  // would not contain. It has to be set before captureAll starts taking shots.
  runner.setGrabScreenArea(true);
  const QStringList shots = runner.captureAll(
      "widgets", "menu-open", QSize(520, 420),
      [](const ShotContext& context) {
        const Theme& theme = context.theme;
        auto page = std::make_unique<GalleryPage>(theme);
        QHBoxLayout* row = page->addRow("menu button, open");
        // Options and separators share one list, so their order here is the order in the menu. The
        // chrome is the closed button's face and gets its text separately from the options.
        auto* button = new OrvaneMenuButton<QString>(
            theme,
            {OrvaneMenuOption<QString>{"en", "English", true},
             OrvaneMenuOption<QString>{"zh", "简体中文"}, OrvaneMenuSeparator{},
             OrvaneMenuOption<QString>{"ctrl", "Ctrl + Alt + Space", false, true, true},
             OrvaneMenuOption<QString>{"fn", "Fn", false, false, true},
             OrvaneMenuOption<QString>{"off", context.l10n.string("uiOff")}},
            new OrvanePickerChrome(theme, "English"), {});
        button->setObjectName("menu");
        row->addWidget(button);
        row->addStretch();
        page->addStretch();
        return page;
      },
      test::ShotLanguages::both,
      [](QWidget& page) {
        auto* button = test::byKey<MenuButtonBase>(page, "menu");
        // Opened in this step and not in the builder, so the popup appears over a page that
        // already exists.
        button->open();
        // The pointer must not move before the popup is on screen. A failed ASSERT leaves only
        // this lambda, so the test itself goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(button->popup()));
        // mouseMove expects a point in the popup's own coordinates, the ones rowRect is used in
        // here.
        QTest::mouseMove(button->popup(), button->popup()->rowRect(1).center());
      });
  EXPECT_EQ(shots.size(), 4);
}

// The guide's page background under its kit.
class GuideBackdrop : public GalleryPage {
 public:
  using GalleryPage::GalleryPage;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Read from the theme on each paint, so no style has to be stored or refreshed.
    const GuideStyle style = GuideStyle::of(theme());
    // The base goes down first because the background is laid over it; in the opposite order the
    // base would be painted on top.
    painter.fillRect(rect(), style.pageBase());
    // The background is made for the present rectangle, so it fits the page again after a resize.
    painter.fillRect(rect(), style.background(QRectF(rect())));
  }
};

TEST_F(WidgetsGalleryTest, GuideKit) {
  const QStringList shots = runner.captureAll(
      "widgets", "guide", QSize(900, 520),
      [](const ShotContext& context) {
        const Theme& theme = context.theme;
        const AppL10n& l10n = context.l10n;
        auto page = std::make_unique<GuideBackdrop>(theme);
        QHBoxLayout* buttons =
            page->addRow("guide buttons: primary · secondary · ghost, then without actions");
        for (const bool enabled : {true, false}) {
          // The explicit std::function gives both branches a common type, with nullptr turning
          // into an empty function. The second round passes that empty function and shows the
          // buttons without an action.
          const std::function<void()> action = enabled ? std::function<void()>([] {}) : nullptr;
          buttons->addWidget(new GuideButton(theme, l10n.string("uiGetStarted"), action,
                                             GuideButtonKind::primary, true));
          buttons->addWidget(
              new GuideButton(theme, l10n.string("uiBack"), action, GuideButtonKind::secondary));
          buttons->addWidget(
              new GuideButton(theme, l10n.string("uiAllow"), action, GuideButtonKind::ghost));
        }
        buttons->addStretch();
        QHBoxLayout* hovered = page->addRow("hovered");
        for (const GuideButtonKind kind :
             {GuideButtonKind::primary, GuideButtonKind::secondary, GuideButtonKind::ghost}) {
          auto* button = new GuideButton(
              theme, l10n.string("uiContinue"), [] {}, kind);
          // The name carries the enumerator's number, giving hover-0 to hover-2 as long as the
          // three kinds have the values 0, 1 and 2.
          button->setObjectName(QStringLiteral("hover-%1").arg(int(kind)));
          hovered->addWidget(button);
        }
        hovered->addStretch();
        QHBoxLayout* tiles = page->addRow("glyph tiles");
        for (const char* symbol :
             {"mic.fill", "keyboard", "checkmark.shield.fill", "sparkles", "hand.tap.fill"})
          tiles->addWidget(new GuideGlyphTile(theme, symbol));
        tiles->addStretch();
        QHBoxLayout* caps = page->addRow("key caps: normal · inverted");
        caps->addWidget(new GuideKeyCaps(theme, {"Ctrl", "Alt", "Space"}));
        caps->addWidget(new GuideKeyCaps(theme, {"Ctrl", "⇧", "D"}, true));
        caps->addStretch();
        page->addStretch();
        return page;
      },
      test::ShotLanguages::both,
      [](QWidget& page) {
        // Counts through the same numbers as the names above, so a kind added to that row needs a
        // higher bound here; otherwise its button would be captured without hover.
        for (int kind = 0; kind < 3; ++kind)
          test::hover(test::byKey(page, QStringLiteral("hover-%1").arg(kind)));
      });
  EXPECT_EQ(shots.size(), 4);
}

}  // namespace
}  // namespace orvane
