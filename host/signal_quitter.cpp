#include "host/signal_quitter.h"

#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace orvane {

namespace {

// The write end for the signal handler, which can reach no object.
volatile sig_atomic_t signalWriteFd = -1;

void onSignal(int signalNumber) {
  const int savedErrno = errno;
  const char byte = static_cast<char>(signalNumber);
  if (signalWriteFd >= 0) [[maybe_unused]]
    ssize_t ignored = ::write(signalWriteFd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

SignalQuitter::SignalQuitter(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0)
    return;
  signalWriteFd = fds_[0];
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  active_ = true;
  for (int signalNumber : signalNumbers) {
    if (::sigaction(signalNumber, &action, nullptr) != 0)
      active_ = false;
  }
}

void SignalQuitter::deliverTo(std::function<void(int)> onSignal) {
  onSignal_ = std::move(onSignal);
  if (fds_[1] < 0 || notifier_)
    return;
  notifier_ = std::make_unique<QSocketNotifier>(fds_[1], QSocketNotifier::Read);
  // A signal caught before now is waiting in the socket: the notifier reports it as soon as
  // the event loop runs.
  connect(notifier_.get(), &QSocketNotifier::activated, this, &SignalQuitter::onSignalByte);
}

SignalQuitter::~SignalQuitter() {
  signalWriteFd = -1;
  notifier_.reset();
  for (int fd : fds_) {
    if (fd >= 0)
      ::close(fd);
  }
}

void SignalQuitter::onSignalByte() {
  char bytes[16];
  ssize_t count = 0;
  int last = 0;
  while ((count = ::read(fds_[1], bytes, sizeof bytes)) > 0)
    last = static_cast<unsigned char>(bytes[count - 1]);
  if (last != 0 && onSignal_)
    onSignal_(last);
}

}  // namespace orvane
