// A busy application never freezes the session's keyboard: while the application's main thread
// is blocked, a bound chord pressed meanwhile is still swallowed, and every key typed after it
// reaches the focused window of another client at once.
#include <QDeadlineTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/platform/os/x11/x11_hotkey_fixture.h"

// Xlib last: its macros would rename words in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace orvane::platform::x11_test {
namespace {

using Clock = std::chrono::steady_clock;

// How long the main thread stays busy at least: the scenario, not a wait for anything. It stays
// busy longer when the typing takes longer, so every key is typed while it is blocked.
constexpr std::chrono::seconds kBusy{2};
// Hang guards, not timing assertions: for one typed key to reach the focused window, and for
// the whole typing.
constexpr int kKeyBoundMs = 20000;
constexpr int kTypingBoundMs = 60000;

// Blocks the main thread from its event loop, as a busy application does: for kBusy at least,
// and on until the user on another thread is `done` (bounded by a hang guard); `busy` is true
// meanwhile. Returns once the user is done and the main thread runs again.
void blockMainThread(std::atomic<bool>& busy, const std::atomic<bool>& done) {
  QTimer::singleShot(0, [&busy, &done] {
    busy = true;
    const Clock::time_point start = Clock::now();
    QDeadlineTimer guard(kTypingBoundMs);
    while ((Clock::now() - start < kBusy || !done.load()) && !guard.hasExpired())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    busy = false;
  });
  test::runTask(test::waitUntil([&done] { return done.load(); }));
}

class X11BusyApplication : public X11HotkeyFixture {};

TEST_F(X11BusyApplication, KeysReachAnotherClientWhileTheMainThreadIsBlocked) {
  call(QStringLiteral("hotkeyApply"), seededTable());
  waitForWarmUp();

  std::atomic<bool> busy{false};
  std::atomic<bool> typistDone{false};
  QString received;
  std::vector<std::chrono::microseconds> waits;
  bool allWhileBusy = true;

  // The user, on connections of their own: presses Alt+M while the application is busy, then
  // types a word and reads each key from the focused window (another client) as it arrives.
  std::thread typist([&] {
    while (!busy.load())
      std::this_thread::yield();
    Display* input = XOpenDisplay(server_->display().constData());
    const auto keycode = [&](const char* keysym) {
      return XKeysymToKeycode(input, XStringToKeysym(keysym));
    };
    const auto edge = [&](const char* keysym, bool press) {
      XTestFakeKeyEvent(input, keycode(keysym), press ? True : False, CurrentTime);
      XFlush(input);
    };
    edge("Alt_L", true);
    edge("m", true);
    edge("m", false);
    edge("Alt_L", false);
    for (const char* letter : {"h", "e", "l", "l", "o"}) {
      const Clock::time_point sent = Clock::now();
      edge(letter, true);
      edge(letter, false);
      const qsizetype wanted = received.size() + 1;
      QDeadlineTimer bound(kKeyBoundMs);
      while (received.size() < wanted && !bound.hasExpired()) {
        received = user->sinkText();
        if (received.size() < wanted)
          std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      waits.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent));
      allWhileBusy = allWhileBusy && busy.load();
      if (received.size() < wanted)
        break;  // the keyboard is frozen: the rest would wait as long
    }
    XCloseDisplay(input);
    typistDone = true;
  });

  blockMainThread(busy, typistDone);
  typist.join();

  const auto longest = *std::max_element(waits.begin(), waits.end());
  std::printf(
      "longest wait of another client for a key while the main thread was blocked: "
      "%.1f ms\n",
      static_cast<double>(longest.count()) / 1000.0);
  RecordProperty("longestKeyWaitMicroseconds", static_cast<int>(longest.count()));
  // The chord's M was swallowed; the word came through while the application was still busy.
  EXPECT_EQ(received, u"hello");
  EXPECT_TRUE(allWhileBusy);

  // Once the application runs again it sees what happened meanwhile: the chord fired.
  eventually([&] { return triggers().contains(QStringLiteral("meeting")); });
  EXPECT_EQ(triggers(), QStringList{"meeting"});
}

TEST_F(X11BusyApplication, ACaptureLetsTheKeyboardGoWhileTheMainThreadIsBlocked) {
  call(QStringLiteral("hotkeyStartCapture"));
  OtherClient other(server_->display());
  ASSERT_FALSE(other.canGrabKeyboard());

  std::atomic<bool> busy{false};
  std::atomic<bool> promptDone{false};
  bool freedWhileBusy = false;
  std::chrono::microseconds waited{0};
  // A password prompt that opens while the application is busy: it gets the keyboard.
  std::thread prompt([&] {
    while (!busy.load())
      std::this_thread::yield();
    OtherClient client(server_->display());
    const Clock::time_point start = Clock::now();
    QDeadlineTimer bound(kKeyBoundMs);
    bool free = client.canGrabKeyboard();
    while (!free && !bound.hasExpired()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      free = client.canGrabKeyboard();
    }
    waited = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    freedWhileBusy = free && busy.load();
    promptDone = true;
  });
  blockMainThread(busy, promptDone);
  prompt.join();
  std::printf("the keyboard was free for another client %.1f ms into the block\n",
              static_cast<double>(waited.count()) / 1000.0);
  EXPECT_TRUE(freedWhileBusy);

  // Running again, the capture holds the keyboard again until it is stopped.
  eventually([&] { return !other.canGrabKeyboard(); });
  call(QStringLiteral("hotkeyStopCapture"));
  EXPECT_TRUE(other.canGrabKeyboard());
}

}  // namespace
}  // namespace orvane::platform::x11_test
