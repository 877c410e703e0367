#pragma once

#include "tests/support/private_x_server.h"

namespace orvane::platform::overlay_test {

// The X server the X11 overlay tests run their application on (started by their main), or
// null when none could be started.
const orvane::testing::PrivateXServer* overlayXServer();

}  // namespace orvane::platform::overlay_test
