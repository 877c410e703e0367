#include <gtest/gtest.h>
#include <QApplication>
#include <cstdio>
#include <cstring>

// Widget tests need a QApplication; CTest runs them on the offscreen platform, or on the X
// display of scripts/test-services.sh for tests that take screenshots.
int main(int argc, char** argv) {
  // Listing the tests (CTest's discovery) needs no display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0 &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb") &&
      qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr,
                 "This test runs on an X display: source scripts/test-services.sh first.\n");
    return 1;
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
