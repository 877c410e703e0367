/*
 * Covers the typed setting keys and the registry that lists every key name with its value type. A
 * key reads and writes through a store, and resolve() adds the default where read() would give
 * nothing. The registry tests guard the agreement between both sides: a typed key must be
 * registered under its own name with the matching type.
 */
#include "core/src/settings/settings_keys.h"

#include <gtest/gtest.h>

#include <QSet>

#include "core/src/settings/memory_settings_store.h"

namespace orvane {
namespace {

TEST(SettingsKey, ResolveFallsBackToTheDefaultForAbsentOrMistypedValues) {
  MemorySettingsStore store;
  const auto& appearance = settings_keys::appearance;
  EXPECT_EQ(appearance.resolve(store), QString("dark"));
  EXPECT_EQ(appearance.read(store), std::nullopt);  // no default applied
  // A bool under a text key counts as absent, so the default applies instead of an error.
  store.setBool(appearance.key(), true);
  EXPECT_EQ(appearance.resolve(store), QString("dark"));
  appearance.write(store, QString("light"));
  EXPECT_EQ(appearance.resolve(store), QString("light"));
  appearance.write(store, std::nullopt);
  EXPECT_FALSE(store.contains(appearance.key()));

  const auto& completed = settings_keys::onboardingCompleted;
  // The text "true" is not converted, so the bool key still resolves to its default of false.
  store.setString(completed.key(), QString("true"));
  EXPECT_EQ(completed.resolve(store), false);
  completed.write(store, true);
  EXPECT_EQ(completed.resolve(store), true);

  // A key without a default resolves to no value.
  EXPECT_EQ(settings_keys::uiLanguage.resolve(store), std::nullopt);
  EXPECT_EQ(appearance.toString(), "SettingsKey(lumeth.appearance)");
}

TEST(SettingsKey, StoredBoolIsFalseWithoutValueOrDefault) {
  MemorySettingsStore store;
  EXPECT_FALSE(storedBool(store, settings_keys::updatesBetaChannel));
  EXPECT_FALSE(storedBool(store, settings_keys::meetingAllowEmptyUpload));
  settings_keys::meetingAllowEmptyUpload.write(store, true);
  EXPECT_TRUE(storedBool(store, settings_keys::meetingAllowEmptyUpload));
}

TEST(SettingsKeyRegistry, NamesAreUniqueAndTypedKeysAgreeWithTheRegistry) {
  QSet<QString> names;
  int native = 0;
  for (const SettingsKeyInfo& info : settings_registry::all) {
    EXPECT_TRUE(QString(info.name).startsWith("lumeth.")) << info.name.data();
    names.insert(info.name);
    native += info.native ? 1 : 0;
  }
  // The set drops duplicates, so a repeated name would make it smaller than the registry.
  EXPECT_EQ(names.size(), int(settings_registry::all.size()));
  // An exact count: adding or removing an entry marked native means changing this number as well.
  EXPECT_EQ(native, 24);
  EXPECT_EQ(settings_registry::find("lumeth.meeting.streaming-unsupported-at.v1")->type,
            SettingsValueType::doubleValue);
  EXPECT_EQ(settings_registry::find("lumeth.unknown"), std::nullopt);

  const auto expectType = [](const QString& key, SettingsValueType type) {
    const auto info = settings_registry::find(key);
    // Leaves only the lambda on failure, which protects the dereference below while the loops go
    // on to the next key.
    ASSERT_TRUE(info) << key.toStdString();
    EXPECT_EQ(info->type, type) << key.toStdString();
  };
  using namespace settings_keys;
  // A braced list needs elements of one type, so the keys are grouped by value type, text here and
  // bool in the next loop.
  for (const auto* key : {&uiLanguage, &appearance, &voiceInputProcessingMode,
                          &voiceInputAsrProvider, &contentCharCountGraphemesSince})
    expectType(key->key(), SettingsValueType::stringValue);
  for (const auto* key : {&onboardingCompleted, &updatesBetaChannel, &meetingAllowEmptyUpload})
    expectType(key->key(), SettingsValueType::boolValue);
}

}  // namespace
}  // namespace orvane
