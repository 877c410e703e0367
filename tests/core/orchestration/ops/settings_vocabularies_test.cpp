/*
 * Checks settings whose text may take only a few values, and the fixed tables behind the sidebar.
 * The appearance and language tests put raw strings into an in-memory store, call the code under
 * test, and read the same keys back, so both the answer and the stored text are checked. The
 * sidebar test needs no store and compares plain lookups.
 */
#include <gtest/gtest.h>

#include "core/src/settings/lumeth_appearance.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/nav_section_info.h"
#include "core/src/settings/ui_language_preference.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// Spelled out as literals, so a key renamed in the code under test makes these tests fail.
const QString kAppearance = QStringLiteral("lumeth.appearance");
const QString kLanguage = QStringLiteral("lumeth.ui.language");
const QString kOnboarding = QStringLiteral("lumeth.onboarding.completed.v1");

// Counts the store's change announcements.
struct Writes {
  // The connection holds this object's address and outlasts it, so the store must not change once
  // the object is gone.
  explicit Writes(SettingsStore& store) {
    QObject::connect(&store, &SettingsStore::changed, [this](const QString& key) { keys << key; });
  }
  QStringList keys;
};

TEST(AppearanceTest, ReadsDarkUnlessExactlyLightAndHealsEverythingElse) {
  // The flag tells whether selfHeal() rewrites the value. An absent value and "blue" read as dark
  // and are replaced by "dark"; so is "Light", since case counts.
  const std::pair<std::optional<QString>, bool> cases[] = {
      {std::nullopt, true},
      {QStringLiteral("Light"), true},
      {QStringLiteral("blue"), true},
      {QStringLiteral("dark"), false},
      {QStringLiteral("light"), false},
  };
  for (const auto& [stored, heals] : cases) {
    MemorySettingsStore store;
    store.setString(kAppearance, stored);
    const LumethColorScheme before = LumethAppearance::current(store);
    EXPECT_EQ(before, stored == QStringLiteral("light") ? LumethColorScheme::light
                                                        : LumethColorScheme::dark);
    EXPECT_EQ(LumethAppearance::selfHeal(store), heals)
        << stored.value_or(QStringLiteral("(absent)")).toStdString();
    // stored is dereferenced only where nothing is healed, and in those cases it has a value.
    EXPECT_EQ(store.getString(kAppearance), heals ? QStringLiteral("dark") : *stored);
  }
  MemorySettingsStore store;
  LumethAppearance::select(store, LumethColorScheme::light);
  EXPECT_EQ(store.getString(kAppearance), QStringLiteral("light"));
}

TEST(UILanguagePreferenceTest, PrepareClearsInvalidChoicesAndKeepsChineseForOnboardedUsers) {
  MemorySettingsStore fresh;
  EXPECT_EQ(UILanguagePreference::prepare(fresh), std::nullopt);
  EXPECT_FALSE(fresh.contains(kLanguage));

  MemorySettingsStore invalid;
  invalid.setString(kLanguage, QStringLiteral("fr"));
  EXPECT_EQ(UILanguagePreference::prepare(invalid), std::nullopt);
  EXPECT_FALSE(invalid.contains(kLanguage));

  // The same invalid "fr" as above, but with onboarding completed it is replaced by zh-Hans
  // instead of being removed.
  MemorySettingsStore onboarded;
  onboarded.setString(kLanguage, QStringLiteral("fr"));
  onboarded.setBool(kOnboarding, true);
  EXPECT_EQ(UILanguagePreference::prepare(onboarded), LumethUILanguage::zhHans);
  EXPECT_EQ(onboarded.getString(kLanguage), QStringLiteral("zh-Hans"));

  MemorySettingsStore chosen;
  chosen.setString(kLanguage, QStringLiteral("en"));
  EXPECT_EQ(UILanguagePreference::prepare(chosen), LumethUILanguage::en);
}

TEST(UILanguagePreferenceTest, SelectWritesOnlyAChange) {
  MemorySettingsStore store;
  UILanguagePreference preference(store);
  EXPECT_EQ(preference.storedChoice(), std::nullopt);
  EXPECT_EQ(preference.activeLanguage(), LumethUILanguage::zhHans);
  // Connected after the reads above, so keys holds only what select() writes: one entry, since the
  // second call finds en already stored and returns false.
  Writes writes(store);
  EXPECT_TRUE(preference.select(LumethUILanguage::en));
  EXPECT_FALSE(preference.select(LumethUILanguage::en));
  EXPECT_EQ(writes.keys, QStringList{kLanguage});
  EXPECT_EQ(store.getString(kLanguage), QStringLiteral("en"));
  EXPECT_EQ(preference.activeLanguage(), LumethUILanguage::zhHans);  // fixed for this run
}

TEST(NavSectionInfoTest, GroupsAndLabels) {
  // List comparison covers the order of the sections as well as their presence.
  EXPECT_EQ(navSectionsIn(SidebarGroup::workspace),
            (QList<NavSection>{NavSection::home, NavSection::voiceInput, NavSection::meeting,
                               NavSection::history, NavSection::tasks}));
  EXPECT_EQ(navSectionsIn(SidebarGroup::system), QList<NavSection>{NavSection::settings});
  EXPECT_EQ(navSectionsIn(SidebarGroup::footer), QList<NavSection>{NavSection::account});
  EXPECT_EQ(navSectionSymbol(NavSection::tasks), QStringLiteral("note.text"));
  EXPECT_EQ(navSectionSymbol(NavSection::account), QStringLiteral("person.crop.circle"));
  EXPECT_EQ(navSectionLabelKey(NavSection::voiceInput), QStringLiteral("navVoiceInput"));
  EXPECT_EQ(navSectionLabelKey(NavSection::settings), QStringLiteral("navSettings"));
}

}  // namespace
}  // namespace orvane
