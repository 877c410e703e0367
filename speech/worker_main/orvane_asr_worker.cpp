// The on-device recognition worker: a helper process that the application starts and talks
// to over its standard input (requests) and standard output (replies). It runs the speech
// library in memory of its own, so that a fault inside the library, which can end the whole
// process, never takes the application with it.
//
// Usage: orvane-asr-worker [--library-dir FOLDER]

#include <signal.h>
#include <unistd.h>

#include <QString>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/src/util/logger.h"
#include "speech/src/worker/zeph_worker.h"

int main(int argc, char** argv) {
  std::optional<QString> libraryDir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--library-dir") == 0 && i + 1 < argc) {
      libraryDir = QString::fromLocal8Bit(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--library-dir FOLDER]\n", argv[0]);
      return 64;
    }
  }

  // Replies get a descriptor of their own; standard output then points at standard error, so
  // that nothing the speech library prints can corrupt the reply stream.
  const int replyFd = ::dup(STDOUT_FILENO);
  if (replyFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
    return 1;
  // A vanished application shows up as a failed write, not as a signal.
  ::signal(SIGPIPE, SIG_IGN);

  orvane::configureLogging();
  return orvane::runZephWorker(STDIN_FILENO, replyFd, libraryDir);
}
