/*
 * Maps the updater's last-check word to a result by scanning one name table, with an exact,
 * case-sensitive comparison.
 */
#include "bridge/src/channel/updater_state.h"

#include <array>
#include <utility>

namespace orvane {

namespace {

// A result without a row here cannot be decoded: its word would reach the end of the scan and give
// none.
const std::array<std::pair<UpdateCheckResult, const char16_t*>, 4> kWireNames{{
    {UpdateCheckResult::upToDate, u"upToDate"},
    {UpdateCheckResult::updateFound, u"updateFound"},
    {UpdateCheckResult::skipped, u"skipped"},
    {UpdateCheckResult::failed, u"failed"},
}};

}  // namespace

std::optional<UpdateCheckResult> updateCheckResultFromWire(const std::optional<QString>& name) {
  if (!name)
    return std::nullopt;
  for (const auto& [result, wire] : kWireNames) {
    if (*name == QStringView(wire))
      return result;
  }
  return std::nullopt;
}

}  // namespace orvane
