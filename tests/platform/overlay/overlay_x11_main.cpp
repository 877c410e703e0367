#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <memory>

#include "tests/platform/overlay/overlay_x_server.h"

namespace orvane::platform::overlay_test {
namespace {
std::unique_ptr<orvane::testing::PrivateXServer> server;
}  // namespace

const orvane::testing::PrivateXServer* overlayXServer() {
  return server && server->running() ? server.get() : nullptr;
}

}  // namespace orvane::platform::overlay_test

// The overlay's X11 tests run the whole application on an X server of their own (Xvfb with a
// window manager), started before the application connects to it. Listing the tests needs none.
int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  using orvane::platform::overlay_test::server;
  if (!listing) {
    server = std::make_unique<orvane::testing::PrivateXServer>(
        orvane::testing::PrivateXServer::Options{.windowManager = true});
  }
  if (server && server->running()) {
    qputenv("DISPLAY", server->display());
    qputenv("QT_QPA_PLATFORM", "xcb");
  } else {
    // The tests then report the missing server themselves.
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
