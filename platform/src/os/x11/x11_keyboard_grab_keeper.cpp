#include "platform/src/os/x11/x11_keyboard_grab_keeper.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>

// Xlib last: its macros would rename words in the headers above.
#include <X11/Xlib.h>

namespace orvane::platform {

namespace {

// How long the main thread waits for the thread's answer: a round trip to the server, bounded so
// that a server that stopped answering cannot hold the main thread either.
constexpr std::chrono::milliseconds kAnswerBound{2000};

// The connection is lost: Xlib must not end the process.
void markLost(Display*, void* lost) {
  static_cast<std::atomic<bool>*>(lost)->store(true);
}

}  // namespace

std::unique_ptr<X11KeyboardGrabKeeper> X11KeyboardGrabKeeper::open(const QByteArray& displayName) {
  Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
  if (display == nullptr)
    return nullptr;
  return std::unique_ptr<X11KeyboardGrabKeeper>(new X11KeyboardGrabKeeper(display));
}

X11KeyboardGrabKeeper::X11KeyboardGrabKeeper(Display* display)
    : display_(display), wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  XSetIOErrorExitHandler(display_, &markLost, &connectionLost_);
  beatTimer_.setInterval(kBeat);
  connect(&beatTimer_, &QTimer::timeout, this, [this] { beat(); });
  thread_ = std::thread([this] { run(); });
}

X11KeyboardGrabKeeper::~X11KeyboardGrabKeeper() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake();
  thread_.join();  // the thread gives the keyboard back before it ends
  XCloseDisplay(display_);
  if (wakeFd_ >= 0)
    ::close(wakeFd_);
}

bool X11KeyboardGrabKeeper::grab() {
  beat();
  std::unique_lock lock(mutex_);
  if (lost_)
    return false;
  wanted_ = true;
  const std::uint64_t request = ++requests_;
  wake();
  answered_.wait_for(lock, kAnswerBound, [&] { return answers_ >= request || lost_; });
  const bool held = answers_ >= request && lastAnswer_;
  if (!held) {
    // Refused (or no answer in time): nothing is wanted; the thread lets go of a late grab.
    wanted_ = false;
    wake();
    return false;
  }
  lock.unlock();
  beatTimer_.start();
  return true;
}

void X11KeyboardGrabKeeper::release() {
  beatTimer_.stop();
  std::unique_lock lock(mutex_);
  if (!wanted_)
    return;
  wanted_ = false;
  const std::uint64_t request = ++requests_;
  wake();
  answered_.wait_for(lock, kAnswerBound, [&] { return answers_ >= request || lost_; });
}

void X11KeyboardGrabKeeper::beat() {
  lastBeat_ = Clock::now().time_since_epoch().count();
}

void X11KeyboardGrabKeeper::wake() {
  if (wakeFd_ < 0)
    return;
  const std::uint64_t one = 1;
  const ssize_t written = ::write(wakeFd_, &one, sizeof one);
  static_cast<void>(written);  // a full counter already wakes the thread
}

void X11KeyboardGrabKeeper::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_ && !lost_) {
    serve();
    // Idle (nothing wanted): asleep until asked.
    const int timeout = wanted_ ? static_cast<int>(kBeat.count()) : -1;
    lock.unlock();
    std::array<pollfd, 2> fds{{{wakeFd_, POLLIN, 0}, {ConnectionNumber(display_), POLLIN, 0}}};
    ::poll(fds.data(), fds.size(), timeout);
    std::uint64_t count = 0;
    while (::read(wakeFd_, &count, sizeof count) > 0) {
    }
    // The core key events of the grab: read and dropped, so they never pile up.
    while (!connectionLost_ && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
    }
    lock.lock();
    lost_ = lost_ || connectionLost_;
  }
  if (grabbed_ && !lost_)
    ungrabNow();
  grabbed_ = false;
  answers_ = requests_;
  lastAnswer_ = false;
  answered_.notify_all();
}

void X11KeyboardGrabKeeper::serve() {
  const auto sinceBeat = Clock::now() - Clock::time_point(Clock::duration(lastBeat_.load()));
  const bool beating = sinceBeat < kStall;
  if (wanted_ && grabbed_ && !beating) {
    // The main thread is stuck: the session gets its keyboard back.
    ungrabNow();
    grabbed_ = false;
  } else if (wanted_ && !grabbed_ && beating) {
    // A new capture, or the main thread runs again after a stall.
    grabbed_ = grabNow();
  } else if (!wanted_ && grabbed_) {
    ungrabNow();
    grabbed_ = false;
  }
  if (answers_ < requests_) {
    answers_ = requests_;
    lastAnswer_ = wanted_ ? grabbed_ : true;
    answered_.notify_all();
  }
}

bool X11KeyboardGrabKeeper::grabNow() {
  const int status = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                                   GrabModeAsync, CurrentTime);
  XSync(display_, False);
  return status == GrabSuccess;
}

void X11KeyboardGrabKeeper::ungrabNow() {
  XUngrabKeyboard(display_, CurrentTime);
  XSync(display_, False);
}

}  // namespace orvane::platform
