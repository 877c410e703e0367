/*
 * Checks how the beta choice follows from the release channel and the stored setting: a stored
 * value decides, and without one the channel does.
 */
#include <gtest/gtest.h>

#include "core/src/settings/memory_settings_store.h"
#include "ui/kit/state/update_channel.h"

namespace orvane::test {
namespace {

TEST(UpdateChannelTest, TheBetaChoiceIsTriState) {
  struct Case {
    const char* name;
    const char* releaseChannel;
    // Unset differs from false: on the stable channel it hides the option, while a stored false
    // leaves it visible with beta switched off.
    std::optional<bool> stored;
    bool betaEnabled;
    bool optionVisible;
  };
  const Case cases[] = {
      {"stable, nothing stored", "stable", std::nullopt, false, false},
      {"stable, stored false", "stable", false, false, true},
      {"stable, stored true", "stable", true, true, true},
      {"beta, nothing stored", "beta", std::nullopt, true, true},
      {"beta, stored false", "beta", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySettingsStore settings;
    settings.setBool(QStringLiteral("lumeth.updates.beta-channel.v1"), c.stored);
    const QString channel = QString::fromLatin1(c.releaseChannel);
    EXPECT_EQ(UpdateChannel::betaEnabled(channel, settings), c.betaEnabled);
    EXPECT_EQ(UpdateChannel::optionVisible(channel, settings), c.optionVisible);
  }
}

}  // namespace
}  // namespace orvane::test
