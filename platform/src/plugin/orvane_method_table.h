#pragma once

#include <QLatin1String>
#include <QStringList>
#include <span>

#include "engine/src/method_call.h"
#include "engine/src/method_result.h"
#include "platform/src/plugin/method_handlers.h"

namespace orvane::platform {

// One method of the platform channel: its name, its place in the list that "capabilities"
// answers (from 1), and its handler.
struct OrvaneMethod {
  QLatin1String name;
  int place;
  methods::Handler handler;
};

// Every method the handler implements. "capabilities" is generated from this table, so the
// list the application checks is the list that is really dispatched.
std::span<const OrvaneMethod> orvaneMethodTable();

// Routes one call on the main thread. A name with the prefix "reminder" goes to the reminder
// handlers before any other name is looked at; every other name must match exactly; a name
// that matches nothing gets the not-implemented answer.
void dispatchMethodCall(PluginServices& services, const engine::MethodCall& call,
                        const engine::MethodResult& result);

}  // namespace orvane::platform
