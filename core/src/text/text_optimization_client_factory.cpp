/*
 * Chooses the polishing client by whether the pointer is null, and passes the caller's share of
 * the polish client on to the server-backed one.
 */
#include "core/src/text/text_optimization_client_factory.h"

#include "core/src/text/rule_based_text_optimization_client.h"
#include "core/src/text/server_text_optimization_client.h"

namespace orvane {

std::unique_ptr<TextOptimizationClient> TextOptimizationClientFactory::makeDefault(
    std::shared_ptr<PolishClient> polishClient) {
  if (polishClient)
    return std::make_unique<ServerTextOptimizationClient>(std::move(polishClient));
  return std::make_unique<RuleBasedTextOptimizationClient>(VoiceInputPolishLevel::high);
}

}  // namespace orvane
