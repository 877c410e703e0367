#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <memory>

#include "tests/support/private_x_server.h"
#include "tests/support/private_x_session.h"

namespace orvane::testing {

namespace {
PrivateXSession session;
}  // namespace

const PrivateXSession& privateXSession() {
  return session;
}

}  // namespace orvane::testing

// Starts Xvfb with openbox, then the application on it (xcb), so the process's clipboard and
// windows are on a display of the test's own. When the server cannot start, the application
// runs offscreen and the tests that need the display fail (under CI) or skip through
// ORVANE_REQUIRE_SERVICE with the reason.
int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  std::unique_ptr<orvane::testing::PrivateXServer> server;
  if (!listing) {
    server = std::make_unique<orvane::testing::PrivateXServer>(
        orvane::testing::PrivateXServer::Options{true});
    orvane::testing::session.running = server->running();
    orvane::testing::session.display = server->display();
    orvane::testing::session.failure = server->failure();
  } else {
    orvane::testing::session.failure = QStringLiteral("listing the tests");
  }
  if (orvane::testing::session.running) {
    qputenv("DISPLAY", orvane::testing::session.display);
    qputenv("QT_QPA_PLATFORM", "xcb");
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int result = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  server.reset();
  return result;
}
