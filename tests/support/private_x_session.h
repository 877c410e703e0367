#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::testing {

// The private X server (Xvfb with openbox) that a test executable linked with
// orvane_test_main_private_x runs on: its QApplication, clipboard included, lives there.
struct PrivateXSession {
  bool running = false;
  QByteArray display;
  QString failure;
};

const PrivateXSession& privateXSession();

}  // namespace orvane::testing
