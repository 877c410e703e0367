/*
 * Runs the overlay on a private X server with a window manager and checks what the server and the
 * application see of it. Requests go in as named method calls through OrvanePlatform, and pointer
 * input comes from xdotool. Results are read back from two sides: geometry, mapping, focus and
 * shape over a separate Xlib connection, and platform events gathered in events_ and moves_. Most
 * steps are asynchronous, so a test waits for a condition with waitFor and calls settle before it
 * claims that nothing more happened. Reported origins have y growing upwards from the bottom of
 * the screen, while X and Qt rectangles have it growing downwards.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/platform_event.h"
#include "bridge/src/channel/platform_event_stream.h"
#include "engine/src/engine.h"
#include "platform/src/overlay/orvane_overlay_adapter.h"
#include "platform/src/overlay/overlay_answer_card.h"
#include "platform/src/overlay/overlay_capsule_view.h"
#include "platform/src/overlay/overlay_origin_store.h"
#include "platform/src/overlay/overlay_panel_host.h"
#include "platform/src/plugin/platform_backends.h"
#include "platform/src/plugin/platform_registration.h"
#include "tests/platform/overlay/overlay_test_values.h"
#include "tests/platform/overlay/pinned_fonts.h"
#include "tests/support/await_task.h"
#include "tests/support/private_runtime_folder.h"
#include "tests/support/private_x_session.h"
#include "tests/support/qt_printers.h"
#include "tests/support/required_service.h"
#include "tests/support/wait_until.h"

// After Qt: Xlib's macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace orvane::platform {
namespace {

using namespace overlay_test;
using orvane::testing::awaitTask;

// Blocks the test until the condition holds, so lambdas that capture locals by reference are fine
// here.
void waitFor(std::function<bool()> condition) {
  awaitTask(orvane::test::waitUntil(std::move(condition)));
}

// The application as it runs: the real plug-in over the default backends, reached through the
// application's own facade over one engine, on the test's X server with a window manager.
class OverlayX11Test : public ::testing::Test {
 protected:
  // The order matters: the configuration folder is redirected before the backends are made, the
  // factories are wrapped before registration takes them, and the events are connected before a
  // test makes its first call.
  void SetUp() override {
    const orvane::testing::PrivateXSession& session = orvane::testing::privateXSession();
    ORVANE_REQUIRE_SERVICE(session.running, session.failure.toStdString());
    ASSERT_TRUE(pinFonts());
    // A connection of the test's own, separate from the one Qt uses, so that queries show the
    // server's view and not Qt's cached state.
    display_ = XOpenDisplay(session.display.constData());
    ASSERT_NE(display_, nullptr);
    root_ = DefaultRootWindow(display_);
    // The window manager takes its time under load: wait until it manages the screen.
    const Atom managerSelection = XInternAtom(display_, "WM_S0", False);
    waitFor([&] { return XGetSelectionOwner(display_, managerSelection) != None; });

    ASSERT_TRUE(runtime_.valid());
    // Points settings at a temporary folder, so a test neither reads the user's configuration nor
    // leaves a remembered origin for the next one.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    PlatformBackends backends = defaultPlatformBackends();
    // The default factory is copied into make first, because the assignment replaces it; calling
    // backends.preferences inside would call this lambda again. The raw pointer only observes the
    // object, which is passed on to the plug-in that owns it.
    backends.preferences = [this, make = backends.preferences] {
      std::unique_ptr<NativePreferences> made = make();
      preferences_ = made.get();
      return made;
    };
    backends.overlay = [this, make = backends.overlay](NativePreferences& preferences) {
      std::unique_ptr<OverlayService> made = make(preferences);
      // Null if the backend built some other overlay service; the first test checks for this with
      // a message of its own.
      adapter_ = dynamic_cast<OrvaneOverlayAdapter*>(made.get());
      return made;
    };
    registerOrvanePlatform(engine_, std::move(backends));
    platform_ = std::make_unique<OrvanePlatform>(engine_.applicationMessenger());
    QObject::connect(&platform_->events(), &PlatformEventStream::eventReceived, &context_,
                     [this](const PlatformEvent& event) {
                       events_.append(platformEventType(event));
                       if (const auto* moved = std::get_if<OverlayMovedEvent>(&event))
                         moves_.push_back(QPointF(moved->origin.x, moved->origin.y));
                       if (const auto* action = std::get_if<OverlayAnswerActionEvent>(&event))
                         events_.last() += u' ' + action->action +
                                           (action->url ? u' ' + *action->url : QString());
                     });
    // Some window of another kind has the focus, as in real use.
    editor_.setWindowTitle(QStringLiteral("Editor"));
    editor_.resize(400, 200);
    editor_.show();
    editor_.activateWindow();
    const auto editor = static_cast<Window>(editor_.winId());
    // Waits for the window manager to name the editor as active; otherwise a late activation could
    // look like the panel changing the focus.
    waitFor([&] { return activeWindow() == editor; });
  }

  // Also runs when SetUp stopped early, in which case display_ may still be null.
  void TearDown() override {
    if (display_ != nullptr)
      XCloseDisplay(display_);
    qunsetenv("XDG_CONFIG_HOME");
  }

  // Sends one method over the channel and waits for its reply, so consecutive calls are handled in
  // order.
  void call(const QString& method, EncodableMap arguments = {}) {
    awaitTask(platform_->invokeVoid(method, std::move(arguments)));
  }
  void present(EncodableMap presentation) { call(QStringLiteral("overlayPresent"), presentation); }
  // Supplies the design tokens and the strings that the capsule view needs. Tests that look at
  // capsuleView() call this before they present; those that leave it out get the classic view.
  void capsule(bool dark = true) {
    call(QStringLiteral("overlayApplyTokens"), {{"tokens", tokenPayload()}, {"dark", dark}});
    call(QStringLiteral("overlayApplyStrings"),
         {{"strings", EncodableMap{{"uiFinishRecording", "Finish recording"}}}});
  }
  // A left click through the X server at the centre of a control of the mapped panel: the
  // server's hit-testing and Qt's decide which widget takes it.
  void click(const QWidget* control) {
    // Qt's global point is passed on as X root pixels, which holds at a device pixel ratio of 1.
    const QPoint centre = control->mapToGlobal(control->rect().center());
    xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "1"});
  }
  // A press on a control, moved 40 pixels to the right before it is released.
  void dragFrom(const QWidget* control) {
    const QPoint centre = control->mapToGlobal(control->rect().center());
    // The two steps of 20 pixels give the panel real motion with the button held, enough to show a
    // drag if the press had started one.
    xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "mousedown",
             "1", "mousemove", QString::number(centre.x() + 20), QString::number(centre.y()),
             "mousemove", QString::number(centre.x() + 40), QString::number(centre.y()), "mouseup",
             "1"});
  }
  // Needed before a click on a capsule control: while the capsule is in transition its controls
  // and the window's cut still move, so a point computed too early could miss.
  void presentAtRest(const EncodableMap& presentation) {
    present(presentation);
    waitFor([&] { return mapped(panel()); });
    ASSERT_NE(adapter_->capsuleView(), nullptr);
    waitFor([&] { return !adapter_->capsuleView()->isTransitioning(); });
    settle();
  }

  // None while there is no panel host, which mapped() takes as not mapped; a wait can therefore
  // start before the first presentation has built one.
  Window panel() {
    auto* host = dynamic_cast<OverlayPanelHost*>(adapter_->host());
    return host != nullptr ? static_cast<Window>(host->panel().winId()) : None;
  }
  // The check for None comes first because asking the server about it is an X error, and Xlib's
  // default handler ends the process. IsViewable also requires every ancestor to be mapped, which
  // matters if the window manager puts the window in a frame.
  bool mapped(Window window) {
    XWindowAttributes attributes{};
    return window != None && XGetWindowAttributes(display_, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
  }
  // The panel's rectangle on the root window, as the X server has it.
  QRect geometryOf(Window window) {
    XSync(display_, False);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = None;
    // The attributes give x and y relative to the parent, which may be a window manager's frame,
    // so the window's own corner is translated to the root instead.
    XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
  }
  // Reads the window that the window manager publishes as active on the root. A missing property
  // leaves data null and the result None.
  Window activeWindow() {
    const Atom active = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    Window window = None;
    if (XGetWindowProperty(display_, root_, active, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &left, &data) == Success &&
        data != nullptr && count == 1)
      window = *reinterpret_cast<Window*>(data);
    if (data != nullptr)
      XFree(data);
    return window;
  }
  // The server's own input focus, which can differ from the active window that the window manager
  // publishes; the focus test compares both.
  Window focusedWindow() {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
  }
  // Runs xdotool to its end against the private display. The wait blocks this thread's event loop,
  // so the input is handled by the application only in a later waitFor or settle. The function
  // returns void because the ASSERT macros need it, and a failed one leaves only this function,
  // not the test.
  void xdotool(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"),
                       QString::fromUtf8(orvane::testing::privateXSession().display));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished()) << process.errorString().toStdString();
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  }
  // Lets every event already sent reach the application: a round trip over the channel.
  void settle() {
    XSync(display_, False);
    // Sent for its reply, but it does set the level to 0, replacing one that a test sent before.
    call(QStringLiteral("overlaySetLevel"), {{"level", 0.0}});
    QCoreApplication::processEvents();
  }

  // The smallest presentation most tests use; they add keys such as "controls" or "previewText" to
  // their own copy.
  static EncodableMap listening() {
    return {{"mode", "listening"}, {"recordingMode", "singleSpeaker"}, {"elapsedMs", 5000}};
  }

  QTemporaryDir config_;
  orvane::testing::PrivateRuntimeFolder runtime_;
  Display* display_ = nullptr;
  Window root_ = None;
  engine::Engine engine_;
  std::unique_ptr<OrvanePlatform> platform_;
  // Receiver of the connections that fill events_ and moves_. Declared after platform_, so it is
  // destroyed first and cuts its connection before the event stream goes.
  QObject context_;
  // Set by the wrapped factories in SetUp and owned by the plug-in; the test must not delete
  // either pointer.
  NativePreferences* preferences_ = nullptr;
  OrvaneOverlayAdapter* adapter_ = nullptr;
  QStringList events_;
  std::vector<QPointF> moves_;
  QLineEdit editor_;
};

TEST_F(OverlayX11Test, FirstPresentationStandsAtTheDefaultPlaceAndTakesNoFocus) {
  ASSERT_NE(adapter_, nullptr) << "the plug-in did not build the native overlay";
  const Window activeBefore = activeWindow();
  const Window focusBefore = focusedWindow();
  present(listening());
  waitFor([&] { return mapped(panel()); });
  // The default origin (548, 72) seen from the top of a screen 900 high: 900 - 72 - 68 = 760.
  EXPECT_EQ(geometryOf(panel()), QRect(548, 760, 344, 68));
  EXPECT_EQ(activeWindow(), activeBefore);
  EXPECT_EQ(focusedWindow(), focusBefore);

  // Updates to a shown panel could take the focus as well as the first show, so the text grows
  // from empty to nine words and the level rises from 0 to 0.9 before the focus is compared again.
  for (int i = 0; i < 10; ++i) {
    EncodableMap update = listening();
    update.insert("previewText", QString(QStringLiteral("words ")).repeated(i));
    present(update);
    call(QStringLiteral("overlaySetLevel"), {{"level", 0.1 * i}});
  }
  settle();
  EXPECT_EQ(activeWindow(), activeBefore);
  EXPECT_EQ(focusedWindow(), focusBefore);
  // Standing at the default place is not a move by the user, so no moved event is sent.
  EXPECT_TRUE(moves_.empty());
  saveScreenshot(QWidget::find(static_cast<WId>(panel()))->grab().toImage(),
                 QStringLiteral("x11_classic_panel"));
}

TEST_F(OverlayX11Test, ADragIsReportedOnceRememberedAndShownThereAgain) {
  present(listening());
  waitFor([&] { return mapped(panel()); });
  // The press at (600, 790) lies inside the panel, which covers x 548 to 892 and y 760 to 828.
  // Moving by (100, 50) puts its top left at (648, 810), and so its origin at y = 900 - 810 - 68 =
  // 22.
  xdotool({"mousemove", "600", "790", "mousedown", "1", "mousemove", "700", "840", "mouseup", "1"});
  waitFor([&] { return !moves_.empty(); });
  settle();
  EXPECT_EQ(moves_, std::vector<QPointF>{QPointF(648, 22)});
  EXPECT_EQ(preferences_->value(overlay_origin_store::kKey),
            engine::EncodableValue(QStringLiteral("{648, 22}")));
  EXPECT_EQ(geometryOf(panel()), QRect(648, 810, 344, 68));

  call(QStringLiteral("overlayHide"));
  waitFor([&] { return !mapped(panel()); });
  present(listening());
  waitFor([&] { return mapped(panel()); });
  EXPECT_EQ(geometryOf(panel()), QRect(648, 810, 344, 68));
  // Showing the panel at its remembered origin sends no second event.
  EXPECT_EQ(moves_.size(), 1U);
}

TEST_F(OverlayX11Test, AClickOnFinishFinishesAndMovesNothing) {
  capsule();
  EncodableMap finishing = listening();
  // Makes the trailing control finish the recording; without this key the same control dismisses a
  // dictation.
  finishing.insert("controls", EncodableList{"finish"});
  present(finishing);
  waitFor([&] { return mapped(panel()); });
  ASSERT_NE(adapter_->capsuleView(), nullptr);
  const QWidget* finish = adapter_->capsuleView()->trailingControl();
  ASSERT_TRUE(finish->isVisible());
  // Without a compositor the window is cut to the outline as drawn: click where it rests.
  waitFor([&] { return !adapter_->capsuleView()->isTransitioning(); });
  const QPoint centre = finish->mapToGlobal(finish->rect().center());
  xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "1"});
  waitFor([&] { return events_.contains(QStringLiteral("overlayFinish")); });
  // The wait ends at the first event; settling gives a second one the chance to arrive before the
  // count.
  settle();
  EXPECT_EQ(events_.count(QStringLiteral("overlayFinish")), 1);
  EXPECT_TRUE(moves_.empty());
  saveScreenshot(adapter_->capsuleView()->grab().toImage(), QStringLiteral("x11_capsule_finish"));
}

TEST_F(OverlayX11Test, ADragOfManyStepsIsToldAndStoredOnceWhereItEnds) {
  present(listening());
  waitFor([&] { return mapped(panel()); });
  int writes = 0;
  // Connected only once the panel is up, so that writes made while showing it are not counted.
  QObject::connect(preferences_, &NativePreferences::changed, &context_, [&] { ++writes; });
  // The button stays down on the server between the separate xdotool runs, so the steps below
  // belong to one drag.
  xdotool({"mousemove", "600", "790", "mousedown", "1"});
  // Each step reaches the panel before the next is sent, as a hand moves: Qt would merge moves
  // that wait in its queue together.
  for (int step = 1; step <= 16; ++step) {
    xdotool({"mousemove", QString::number(600 + 6 * step), QString::number(790 + 3 * step)});
    settle();
  }
  xdotool({"mouseup", "1"});
  waitFor([&] { return !moves_.empty(); });
  settle();
  // Moved by (96, 48) from the default place (548, 72); y grows upwards.
  EXPECT_EQ(moves_, std::vector<QPointF>{QPointF(644, 24)});
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(preferences_->value(overlay_origin_store::kKey),
            engine::EncodableValue(QStringLiteral("{644, 24}")));
  EXPECT_EQ(geometryOf(panel()), QRect(644, 808, 344, 68));
}

TEST_F(OverlayX11Test, EveryControlOfEveryCapsuleStateTakesARealClick) {
  capsule();
  using Pick = std::function<const QWidget*(const OverlayCapsuleView&)>;
  // A Pick finds its control in the live view when its case runs, since the table is built before
  // anything has been presented.
  const Pick trailing = [](const OverlayCapsuleView& v) { return v.trailingControl(); };
  const Pick pause = [](const OverlayCapsuleView& v) { return v.pauseControl(); };
  // Turns an accessor of the answer card into a Pick: card(&OverlayAnswerCard::copyButton) calls
  // copyButton() on the card of the view it is given.
  const auto card = [](auto member) {
    return Pick([member](const OverlayCapsuleView& v) -> const QWidget* {
      return (v.answerCard()->*member)();
    });
  };
  // Null when the card has no rows, which the loop reports as a failure instead of reading an
  // empty list.
  const Pick sourceRow = [](const OverlayCapsuleView& v) -> const QWidget* {
    const auto rows = v.answerCard()->sourceRows();
    return rows.isEmpty() ? nullptr : rows.first();
  };
  const auto state = [](const char* mode, const char* recording) {
    return EncodableMap{{"mode", mode}, {"recordingMode", recording}, {"elapsedMs", 5000}};
  };
  // Builds on the shared answer map and replaces its status and recoverable keys, which decide
  // whether stop, recover or retry is offered.
  const auto answer = [](const char* status, bool recoverable, EncodableList sources) {
    EncodableMap content = answerMap(std::move(sources));
    content.insert("status", status);
    content.insert("recoverable", recoverable);
    return EncodableMap{{"mode", "answer"},
                        {"answer", content},
                        {"answerTitle", "Answer"},
                        {"answerMessage", "Thinking"},
                        {"answerLabels", EncodableMap{{"agentSave", "Save"},
                                                      {"agentCopy", "Copy"},
                                                      {"agentStop", "Stop"},
                                                      {"agentRecover", "Recover"},
                                                      {"agentRetry", "Retry"}}}};
  };
  EncodableMap finishing = state("listening", "singleSpeaker");
  finishing.insert("controls", EncodableList{"finish"});
  EncodableMap capture = state("inserted", "singleSpeaker");
  capture.insert("quickCapture", true);
  const EncodableList sources{sourceMap(QStringLiteral("https://example.com/a"))};

  // The cases run in this order on one overlay. The source row needs the sources that the toggle
  // case before it has opened, and the dismiss case after it expects them still open, so these
  // must stay together. An empty expected string means that the click sends no event.
  const struct {
    const char* name;
    EncodableMap presentation;
    Pick control;
    QString expected;  // the event the click sends; empty for none
  } cases[] = {
      {"dictation: dismiss", state("listening", "singleSpeaker"), trailing, "overlayDismiss"},
      {"dictation: finish", finishing, trailing, "overlayFinish"},
      {"meeting: pause", state("listening", "multiSpeaker"), pause, "overlayTogglePause"},
      {"meeting: finish", state("listening", "multiSpeaker"), trailing, "overlayFinish"},
      {"paused meeting: resume", state("paused", "multiSpeaker"), pause, "overlayTogglePause"},
      {"paused meeting: finish", state("paused", "multiSpeaker"), trailing, "overlayFinish"},
      {"paused dictation: resume", state("paused", "singleSpeaker"), pause, "overlayTogglePause"},
      {"paused dictation: dismiss", state("paused", "singleSpeaker"), trailing, "overlayDismiss"},
      {"processing: dismiss", state("processing", "singleSpeaker"), trailing, "overlayDismiss"},
      {"meeting processing: dismiss", state("processing", "multiSpeaker"), trailing,
       "overlayDismiss"},
      {"draft: dismiss", state("draft", "singleSpeaker"), trailing, "overlayDismiss"},
      {"meeting draft: dismiss", state("draft", "multiSpeaker"), trailing, "overlayDismiss"},
      {"inserted: dismiss", state("inserted", "singleSpeaker"), trailing, "overlayDismiss"},
      {"capture done: dismiss", capture, trailing, "overlayDismiss"},
      {"failed: dismiss", state("failed", "singleSpeaker"), trailing, "overlayDismiss"},
      {"streaming answer: dismiss", answer("streaming", false, {}), trailing, "overlayDismiss"},
      {"streaming answer: copy", answer("streaming", false, {}),
       card(&OverlayAnswerCard::copyButton), "overlayAnswerAction copy"},
      {"streaming answer: save (disabled)", answer("streaming", false, {}),
       card(&OverlayAnswerCard::saveButton), ""},
      {"streaming answer: stop", answer("streaming", false, {}), card(&OverlayAnswerCard::stopLink),
       "overlayAnswerAction cancel"},
      {"answer: save", answer("completed", false, sources), card(&OverlayAnswerCard::saveButton),
       "overlayAnswerAction save"},
      {"answer: copy", answer("completed", false, sources), card(&OverlayAnswerCard::copyButton),
       "overlayAnswerAction copy"},
      {"answer: sources toggle", answer("completed", false, sources),
       card(&OverlayAnswerCard::sourcesToggle), ""},
      {"answer: source row", answer("completed", false, sources), sourceRow,
       "overlayAnswerAction source https://example.com/a"},
      {"answer with sources open: dismiss", answer("completed", false, sources), trailing,
       "overlayDismiss"},
      {"failed answer: recover", answer("failed", true, {}), card(&OverlayAnswerCard::recoverLink),
       "overlayAnswerAction recover"},
      {"failed answer: retry", answer("failed", true, {}), card(&OverlayAnswerCard::retryLink),
       "overlayAnswerAction retry"},
      {"failed answer: dismiss", answer("failed", true, {}), trailing, "overlayDismiss"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    presentAtRest(c.presentation);
    const QWidget* control = c.control(*adapter_->capsuleView());
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isVisible());
    // Cleared after the presentation has come to rest, so the events it caused are not taken for
    // the click's.
    events_.clear();
    click(control);
    // With no event expected there is nothing to wait for, and settle alone gives a wrong one time
    // to arrive.
    if (!c.expected.isEmpty())
      waitFor([&] { return events_.contains(c.expected); });
    settle();
    // Only the control's own event: nothing else, and the click moved nothing. A capsule that
    // grows (the sources opening) reports its new frame, which is no event of the control.
    events_.removeAll(QStringLiteral("displayChanged"));
    events_.removeAll(QStringLiteral("overlayFrame"));
    EXPECT_EQ(events_, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
    EXPECT_TRUE(moves_.empty());
    // Runs of characters other than a to z become one underscore, so "dictation: dismiss" is saved
    // under x11_clicks_dictation_dismiss.
    saveScreenshot(adapter_->capsuleView()->grab().toImage(),
                   QStringLiteral("x11_clicks_") +
                       QString::fromUtf8(c.name).replace(QRegularExpression("[^a-z]+"), "_"),
                   QStringLiteral("x11-keyboard"));
  }
}

TEST_F(OverlayX11Test, APressOnAControlNeverDragsThePanel) {
  capsule();
  EncodableMap streaming{{"mode", "answer"}, {"answer", answerMap()}, {"answerTitle", "Answer"}};
  presentAtRest(streaming);
  const OverlayCapsuleView& view = *adapter_->capsuleView();
  // The dismiss control over the card, and the Save button, disabled while the answer streams.
  for (const QWidget* control : {static_cast<const QWidget*>(view.trailingControl()),
                                 static_cast<const QWidget*>(view.answerCard()->saveButton())}) {
    // Taken anew for each control, so a shift caused by the first does not count against the
    // second.
    const QRect before = geometryOf(panel());
    dragFrom(control);
    settle();
    EXPECT_EQ(geometryOf(panel()), before);
  }
  EXPECT_TRUE(moves_.empty());
}

TEST_F(OverlayX11Test, ARightPressOnTheClassicViewDismissesOnce) {
  present(listening());
  waitFor([&] { return mapped(panel()); });
  // Button 3 is the right one, and the point is the centre of the panel at its default place: 548
  // + 172 = 720 and 760 + 34 = 794.
  xdotool({"mousemove", "720", "794", "click", "3"});
  waitFor([&] { return events_.contains(QStringLiteral("overlayDismiss")); });
  settle();
  EXPECT_EQ(events_.count(QStringLiteral("overlayDismiss")), 1);
  EXPECT_TRUE(moves_.empty());
}

TEST_F(OverlayX11Test, AStreamingAnswerGrowsDownwardsFromAFixedTop) {
  capsule();
  const auto answerWith = [](int lines) {
    EncodableMap answer = answerMap();
    QStringList text;
    for (int i = 1; i <= lines; ++i)
      text.append(QStringLiteral("line %1 of the answer").arg(i));
    answer.insert("text", text.join(u'\n'));
    return EncodableMap{{"mode", "answer"}, {"answer", answer}, {"answerTitle", "Answer"}};
  };
  // High enough that the grown card still fits below its top edge.
  call(QStringLiteral("overlaySetOrigin"), {{"x", 548.0}, {"y", 500.0}});
  present(answerWith(1));
  waitFor([&] { return mapped(panel()); });
  const QRect first = geometryOf(panel());
  QRect last = first;
  // The top is checked after every added line, so a jump that a later update undoes would still
  // show.
  for (int lines = 2; lines <= 20; ++lines) {
    present(answerWith(lines));
    settle();
    last = geometryOf(panel());
    EXPECT_EQ(last.top(), first.top()) << lines << " lines";
  }
  // Without this a panel that never grew would pass, since its top would not move either.
  EXPECT_GT(last.height(), first.height());
  EXPECT_TRUE(moves_.empty());
  saveScreenshot(adapter_->capsuleView()->grab().toImage(), QStringLiteral("x11_answer_20_lines"));
}

TEST_F(OverlayX11Test, WithoutACompositorThePanelIsCutToTheCapsule) {
  // A compositing manager for screen 0 owns this selection. The test means something only without
  // one, so an owner ends it here.
  const Atom compositor = XInternAtom(display_, "_NET_WM_CM_S0", False);
  ASSERT_EQ(XGetSelectionOwner(display_, compositor), None);
  capsule();
  present(listening());
  waitFor([&] { return mapped(panel()); });
  // The cut follows the capsule's outline while it moves; checked where it rests.
  waitFor([&] { return !adapter_->capsuleView()->isTransitioning(); });
  settle();
  const QRect frame = geometryOf(panel());
  int count = 0;
  int ordering = 0;
  // The rectangles are relative to the window, not the root, so frame serves only for its size. A
  // window that was never cut returns one rectangle covering all of it, and the first check below
  // would then fail.
  XRectangle* rectangles = XShapeGetRectangles(display_, panel(), ShapeBounding, &count, &ordering);
  QRegion shape;
  for (int i = 0; i < count; ++i)
    shape += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
  if (rectangles != nullptr)
    XFree(rectangles);
  EXPECT_FALSE(shape.contains(QPoint(2, 2)));    // the margin
  // Taken with the last check this shows a rounded cut: row 13 is already inside at the middle,
  // while one row lower the corner is still outside.
  EXPECT_FALSE(shape.contains(QPoint(14, 14)));  // outside the rounded corner
  EXPECT_TRUE(shape.contains(QPoint(frame.width() / 2, frame.height() / 2)));
  EXPECT_TRUE(shape.contains(QPoint(frame.width() / 2, 13)));  // the capsule's top edge
}

}  // namespace
}  // namespace orvane::platform
