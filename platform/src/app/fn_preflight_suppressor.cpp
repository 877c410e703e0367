/*
 * Each call returns at once, with no state kept and no argument read.
 */
#include "platform/src/app/fn_preflight_suppressor.h"

namespace orvane::platform {

void FnPreflightSuppressor::start(std::optional<double>) {}

void FnPreflightSuppressor::stop() {}

void FnSystemBehaviorMigration::runIfNeeded(const QString&) {}

}  // namespace orvane::platform
