#include "core/src/settings/settings_prefix_reader.h"

#include "core/src/settings/settings_json_codec.h"

namespace orvane {

namespace {

// Lines are cut back one at a time from the damage; a file of the store's own size needs a few
// dozen. Past this many the rest is given up.
constexpr int kMostCuts = 512;

}  // namespace

SettingsMap settingsMembersBeforeDamage(const QByteArray& utf8) {
  qsizetype end = utf8.size();
  for (int cut = 0; cut < kMostCuts && end > 0; ++cut) {
    end = utf8.lastIndexOf(",\n", end - 1);
    if (end < 0)
      break;
    try {
      if (std::optional<SettingsMap> read = decodeSettingsJson(utf8.first(end) + "\n}"))
        return *std::move(read);
    } catch (const std::exception&) {
      // Damaged before this line too: one line further back.
    }
  }
  return {};
}

}  // namespace orvane
