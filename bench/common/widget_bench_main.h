#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include "core/src/util/logger.h"

namespace orvane::bench {

// The main of a benchmark of widgets: off screen unless QT_QPA_PLATFORM names a platform, and
// only severe log lines, so that writing the log is not what is measured.
inline int runWidgetBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  log_root::setLevel(LogLevel::severe);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace orvane::bench
