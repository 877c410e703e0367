#pragma once

#include "platform/src/plugin/platform_export.h"

// The launch checks of orvane_platform that the host program calls before and while the
// application starts, on the main thread, after QApplication exists. Every answer is computed
// once per process; the plug-in reads the same values later.

// The gate's decision for this launch.
enum OrvaneLaunchGateDecision {
  OrvaneLaunchGateProceed = 0,
  OrvaneLaunchGateRefuseCoexistence = 1,
  OrvaneLaunchGateRefuseAssembly = 2,
};

// 1 when this is the shipping application, 0 for a development host.
extern "C" ORVANE_PLATFORM_EXPORT int orvaneHostIsShipping(void);

// Evaluates the launch gate (once; later calls answer the same). A shipping copy that may go
// on keeps the running-copy lock for its whole life.
extern "C" ORVANE_PLATFORM_EXPORT int orvaneLaunchGateEvaluate(void);
// What the refusal names, comma-separated in UTF-8: the other copies' process ids, or the
// missing method names; "" on proceed. Valid for the life of the process.
extern "C" ORVANE_PLATFORM_EXPORT const char* orvaneLaunchGateDetail(void);

// 1 when Shift was held at the first sample of this launch.
extern "C" ORVANE_PLATFORM_EXPORT int orvaneLaunchProbeSample(void);
// Records whether the main window's frame was restored (the first call counts).
extern "C" ORVANE_PLATFORM_EXPORT void orvaneLaunchProbeRecordMainFrameRestored(int restored);

// The launch-time Fn suppressor: started before the shortcut watch exists when the stored
// shortcuts use Fn, stopped at termination. On X11 no Fn key reaches the server, so neither
// installs anything.
extern "C" ORVANE_PLATFORM_EXPORT void orvaneFnPreflightStart(double autoStopAfterSeconds);
extern "C" ORVANE_PLATFORM_EXPORT void orvaneFnPreflightStop(void);
// Restores the user's Fn-key system setting from its backup; Linux has no such setting.
extern "C" ORVANE_PLATFORM_EXPORT void orvaneFnBehaviorRestore(void);
