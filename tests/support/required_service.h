#pragma once

#include <gtest/gtest.h>

#include <QString>

// A test that needs a real service (an X server, the session bus, PulseAudio) fails without it
// when CI is "true" and is skipped otherwise, so a developer's machine without the service
// still runs the rest.
#define ORVANE_REQUIRE_SERVICE(available, what)                    \
  do {                                                             \
    if (!(available)) {                                            \
      if (qEnvironmentVariable("CI") == QLatin1String("true"))     \
        FAIL() << "missing test service: " << (what)               \
               << " (run the tests through scripts/run-tests.sh)"; \
      GTEST_SKIP() << "missing test service: " << (what);          \
    }                                                              \
  } while (false)
