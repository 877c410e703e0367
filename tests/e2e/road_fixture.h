#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "tests/e2e/road_harness.h"
#include "tests/support/private_x_session.h"
#include "tests/support/required_service.h"

namespace orvane::test::e2e {

// A test of the whole program: its harness, started ready for the shortcut keys, and the
// program's log printed when the test failed.
class RoadFixture : public ::testing::Test {
 protected:
  // The harness of one run, once every service it needs runs; the program is not started yet.
  // Skips the test when a service the run needs is missing.
  void prepareHarness(RoadSetup setup) {
    ORVANE_REQUIRE_SERVICE(orvane::testing::privateXSession().running,
                           orvane::testing::privateXSession().failure.toStdString());
    harness = std::make_unique<RoadHarness>(std::move(setup));
    const QString missing = harness->missingService();
    ORVANE_REQUIRE_SERVICE(missing.isEmpty(), missing.toStdString());
  }

  void startProgram(RoadSetup setup = {}) {
    prepareHarness(std::move(setup));
    if (HasFatalFailure() || IsSkipped())
      return;
    const std::optional<QString> failure = harness->startReadyForKeys();
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  }

  void TearDown() override {
    if (!HasFailure() || !harness)
      return;
    if (!harness->earlierLog().isEmpty())
      std::fprintf(stderr, "--- Orvane's log (earlier runs) ---\n%s\n",
                   harness->earlierLog().constData());
    std::fprintf(stderr, "--- Orvane's log ---\n%s\n", harness->log().constData());
  }

  std::unique_ptr<RoadHarness> harness;
};

}  // namespace orvane::test::e2e
