/*
 * Checks how the stored dictation choices (polish level, processing mode, speech recogniser) are
 * read and combined. Stored strings are parsed strictly, and one that cannot be used falls back to
 * a default; for the polish level the resolved value is also written back to the store. The
 * choices then meet in canUseLivePolish, whose answer makes resolveProcessingMode keep a wanted
 * live polish or fall back to standard.
 */
#include <gtest/gtest.h>

#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/voice/voice_input_asr_provider.h"
#include "core/src/voice/voice_input_polish_level.h"
#include "core/src/voice/voice_input_processing_mode.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

const QString kPolishKey = settings_registry::voiceInputPolishLevel.name;
const QString kModeKey = settings_registry::voiceInputProcessingMode.name;
const QString kProviderKey = settings_registry::voiceInputAsrProvider.name;

using Level = VoiceInputPolishLevel;
using Provider = VoiceInputASRProvider;
using Mode = VoiceInputProcessingMode;

TEST(DictationChoices, StoredValuesAndTextForms) {
  EXPECT_EQ(toWireName(Level::medium), "medium");
  EXPECT_EQ(toText(Level::high), "VoiceInputPolishLevel.high");
  EXPECT_EQ(toWireName(Mode::livePolish), "livePolish");
  EXPECT_EQ(toText(Provider::localZEPHNative), "VoiceInputASRProvider.localZEPHNative");
  EXPECT_EQ(polishLevelFromRawValue(QString("off")), Level::off);
  // Parsing wants the exact stored value: another case, as here, or a shortened name such as
  // "live" gives no value, and the choice of a default is left to the caller.
  EXPECT_EQ(polishLevelFromRawValue(QString("High")), std::nullopt);
  EXPECT_EQ(polishLevelFromRawValue(std::nullopt), std::nullopt);
  EXPECT_EQ(processingModeFromRawValue(QString("standard")), Mode::standard);
  EXPECT_EQ(processingModeFromRawValue(QString("live")), std::nullopt);
  // The stored value differs from the enumerator's name here. Parsing keeps it as localZEPHPython,
  // while currentAsrProvider turns the same string into localZEPHNative.
  EXPECT_EQ(asrProviderFromRawValue(QString("localZEPH")), Provider::localZEPHPython);
  EXPECT_EQ(asrProviderFromRawValue(QString("server")), Provider::server);
  EXPECT_EQ(asrProviderFromRawValue(QString("cloud")), std::nullopt);
}

// An empty `stored` stands for a key that is missing from the store. The onboarding flag counts
// only when there is no usable level: medium once onboarding is completed, high before.
struct PolishCase {
  std::optional<QString> stored;
  bool onboardingCompleted;
  Level expected;
};

class PolishLevelResolution : public testing::TestWithParam<PolishCase> {};

TEST_P(PolishLevelResolution, ResolvesAndWritesBack) {
  const PolishCase& c = GetParam();
  MemorySettingsStore store;
  if (c.stored)
    store.setString(kPolishKey, c.stored);
  int writes = 0;
  // Connected after the setup has stored its value, so only the writes of the resolving calls are
  // counted.
  QObject::connect(&store, &SettingsStore::changed, [&](const QString&) { ++writes; });

  // The first function works on the string alone and the second reads the store and writes to it,
  // so the single write counted below belongs to the second.
  EXPECT_EQ(resolvingStoredPolishLevel(c.stored, c.onboardingCompleted), c.expected);
  EXPECT_EQ(resolveStoredPolishLevel(store, c.onboardingCompleted), c.expected);
  EXPECT_EQ(store.getString(kPolishKey), toWireName(c.expected));
  // Storing "off" over "off" still emits changed, so a listener cannot take the signal as proof
  // that the value is a different one.
  EXPECT_EQ(writes, 1) << "written back also when already stored";
}

// "strong" is not a level, so its two rows end like the missing key: medium or high by the flag.
// "off" and "high" are valid and stand, each with the flag value that would otherwise have led to
// another level.
INSTANTIATE_TEST_SUITE_P(Table, PolishLevelResolution,
                         testing::Values(PolishCase{std::nullopt, true, Level::medium},
                                         PolishCase{std::nullopt, false, Level::high},
                                         PolishCase{QString("strong"), true, Level::medium},
                                         PolishCase{QString("strong"), false, Level::high},
                                         PolishCase{QString("off"), false, Level::off},
                                         PolishCase{QString("high"), true, Level::high}));

TEST(DictationChoices, CurrentModeAndProviderFromTheStore) {
  MemorySettingsStore store;
  EXPECT_EQ(currentProcessingMode(store), Mode::livePolish);
  EXPECT_EQ(currentAsrProvider(store), Provider::server);

  // The three on-device names all end as the native recogniser, and an unknown name ends as the
  // server, the same as an empty store.
  const std::vector<std::pair<QString, Provider>> providers{
      {"localZEPH", Provider::localZEPHNative},
      {"localZEPHPython", Provider::localZEPHNative},
      {"localZEPHNative", Provider::localZEPHNative},
      {"server", Provider::server},
      {"whisper", Provider::server}};
  for (const auto& [stored, expected] : providers) {
    store.setString(kProviderKey, stored);
    EXPECT_EQ(currentAsrProvider(store), expected) << stored.toStdString();
  }
  store.setBool(kProviderKey, true);  // another type reads as missing
  EXPECT_EQ(currentAsrProvider(store), Provider::server);

  store.setString(kModeKey, QString("standard"));
  EXPECT_EQ(currentProcessingMode(store), Mode::standard);
  // Stored after "standard", so the result shows a return to the default and not the last valid
  // mode.
  store.setString(kModeKey, QString("fast"));
  EXPECT_EQ(currentProcessingMode(store), Mode::livePolish);
}

// `cloudStreams` matters only with the server provider; the on-device ones count as streaming
// whatever it says.
struct LivePolishCase {
  const char* name;
  bool cloudStreams;
  Level level;
  Provider provider;
  bool terminal;
  bool allowed;
};

class LivePolishRule : public testing::TestWithParam<LivePolishCase> {};

TEST_P(LivePolishRule, DecidesTheMode) {
  const LivePolishCase& c = GetParam();
  // The two functions take their flags in opposite places: here cloudStreams comes first and
  // terminal last, below it is the other way round. Both are bool, so a swap would still compile.
  EXPECT_EQ(canUseLivePolish(c.cloudStreams, c.level, c.provider, c.terminal), c.allowed);
  EXPECT_EQ(
      resolveProcessingMode(c.terminal, c.level, c.provider, Mode::livePolish, c.cloudStreams),
      c.allowed ? Mode::livePolish : Mode::standard);
  EXPECT_EQ(resolveProcessingMode(c.terminal, c.level, c.provider, Mode::standard, c.cloudStreams),
            Mode::standard);
}

// Each refused row breaks one condition only: a cloud that does not stream, a terminal scene, or
// the level off. A row that broke two would not show which of them decided.
INSTANTIATE_TEST_SUITE_P(
    Table, LivePolishRule,
    testing::Values(
        LivePolishCase{"cloudStreaming", true, Level::medium, Provider::server, false, true},
        LivePolishCase{"cloudBatchOnly", false, Level::high, Provider::server, false, false},
        LivePolishCase{"onDeviceAlwaysStreams", false, Level::high, Provider::localZEPHNative,
                       false, true},
        LivePolishCase{"legacyLocalStreams", false, Level::medium, Provider::localZEPHPython, false,
                       true},
        LivePolishCase{"terminalScene", true, Level::high, Provider::server, true, false},
        LivePolishCase{"levelOff", true, Level::off, Provider::localZEPHNative, false, false}),
    [](const testing::TestParamInfo<LivePolishCase>& info) {
      // GoogleTest makes this part of the test's name, so the names must be unique and hold only
      // letters, digits and underscores.
      return std::string(info.param.name);
    });

TEST(DictationChoices, ResolveAssumesTheCloudStreamsByDefault) {
  // With cloudStreams left out the server still gets live polish, which the cloudBatchOnly row
  // refuses for false, so the default is true.
  EXPECT_EQ(resolveProcessingMode(false, Level::high, Provider::server, Mode::livePolish),
            Mode::livePolish);
  EXPECT_FALSE(canUseLivePolish(true, Level::high, Provider::server, true));
  // The line above is refused for a terminal, so leaving the argument out must mean no terminal.
  EXPECT_TRUE(canUseLivePolish(true, Level::high, Provider::server));
}

}  // namespace
}  // namespace orvane
