#pragma once

#include "engine/src/engine_export.h"

namespace orvane::engine {

// Something a plug-in keeps alive through its registrar (its channels and services) until the
// engine shuts down.
class ORVANE_ENGINE_EXPORT Plugin {
 public:
  virtual ~Plugin();
};

}  // namespace orvane::engine
