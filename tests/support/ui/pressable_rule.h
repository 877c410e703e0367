#pragma once

#include <gtest/gtest.h>
#include <QWidget>

namespace orvane::test {

// Whether every pressable control under `root` follows the one rule of the controls: it is
// switched off exactly when it has no press handler, never by setEnabled of its own. A control
// switched off any other way still draws as if it could act (its dimming follows the handler).
// The failure names each control that breaks the rule by its key and label.
::testing::AssertionResult pressablesFollowTheirHandlers(const QWidget& root);

}  // namespace orvane::test
