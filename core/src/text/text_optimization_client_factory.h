#pragma once

#include <memory>

#include "core/src/api/polish_client.h"
#include "core/src/text/text_optimization_client.h"

namespace orvane {

struct TextOptimizationClientFactory {
  // Through the polish service when there is a polish client, else locally (level `high`, no
  // protected terms).
  static std::unique_ptr<TextOptimizationClient> makeDefault(
      std::shared_ptr<PolishClient> polishClient);
};

}  // namespace orvane
