// The state models over a memory settings store and the recording coordinator.
#include <gtest/gtest.h>

#include "tests/support/ui/signal_count.h"

#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/ui_language_preference.h"
#include "tests/support/qt_printers.h"
#include "tests/support/ui/fake_coordinator.h"
#include "ui/kit/state/appearance_model.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/ui_language_model.h"

namespace orvane::test {
namespace {

const QString kLanguageKey = QStringLiteral("lumeth.ui.language");
const QString kAppearanceKey = QStringLiteral("lumeth.appearance");

// The language is fixed to German, for which no case expects an interface language of its own, so
// only the stored choice and the region make a difference.
AppLocale systemLocale(const char* region) {
  return AppLocale{QStringLiteral("de"), QString(), QString::fromLatin1(region)};
}

TEST(UiLanguageModelTest, LanguageAndLocaleOfTheStoredChoice) {
  struct Case {
    const char* name;
    std::optional<QString> stored;
    const char* systemRegion;
    LumethUILanguage language;
    AppLocale locale;
  };
  // The stored text decides language and script, and the system gives the region. "zh-Hans"
  // becomes zh with script Hans. An empty region becomes CN and the retired DD becomes DE, while
  // AT and US are kept. The unknown "fr" counts as no choice, so the German system gets English.
  const Case cases[] = {
      {"fresh install on a German system",
       std::nullopt,
       "AT",
       LumethUILanguage::en,
       {QStringLiteral("en"), QString(), QStringLiteral("AT")}},
      {"English",
       QStringLiteral("en"),
       "US",
       LumethUILanguage::en,
       {QStringLiteral("en"), QString(), QStringLiteral("US")}},
      {"no system region",
       QStringLiteral("en"),
       "",
       LumethUILanguage::en,
       {QStringLiteral("en"), QString(), QStringLiteral("CN")}},
      {"retired region",
       QStringLiteral("zh-Hans"),
       "DD",
       LumethUILanguage::zhHans,
       {QStringLiteral("zh"), QStringLiteral("Hans"), QStringLiteral("DE")}},
      {"unknown stored text",
       QStringLiteral("fr"),
       "CN",
       LumethUILanguage::en,
       {QStringLiteral("en"), QString(), QStringLiteral("CN")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySettingsStore settings;
    // The value is written before the preference and the model exist, so the case tests what they
    // read at the start, not how they follow a change. An empty optional leaves the key without a
    // value.
    settings.setString(kLanguageKey, c.stored);
    UILanguagePreference preference(settings);
    UiLanguageModel model(preference, settings, systemLocale(c.systemRegion));
    EXPECT_EQ(model.language(), c.language);
    EXPECT_EQ(model.locale(), c.locale);
  }
}

// With this system the default is Chinese, so selecting English is a real change and clearing the
// choice has a visible effect.
AppLocale chineseSystem() {
  return AppLocale{QStringLiteral("zh"), QStringLiteral("Hans"), QStringLiteral("CN")};
}

TEST(UiLanguageModelTest, SelectingTheSameLanguageTwiceWritesOnce) {
  MemorySettingsStore settings;
  UILanguagePreference preference(settings);
  UiLanguageModel model(preference, settings, chineseSystem());
  SignalCount writes(&settings, &SettingsStore::changed);
  SignalCount changes(&model, &UiLanguageModel::changed);

  // The result tells whether anything changed: true for the switch to English, false for the
  // repeat, which must neither write to the store nor signal.
  EXPECT_TRUE(model.select(LumethUILanguage::en));
  EXPECT_FALSE(model.select(LumethUILanguage::en));
  EXPECT_EQ(writes.count(), 1);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(settings.getString(kLanguageKey), QStringLiteral("en"));
  EXPECT_EQ(model.l10n().string(QStringLiteral("uiReady")), QStringLiteral("Ready"));
}

TEST(UiLanguageModelTest, FollowsAnotherWriter) {
  MemorySettingsStore settings;
  UILanguagePreference preference(settings);
  UiLanguageModel model(preference, settings, chineseSystem());
  SignalCount changes(&model, &UiLanguageModel::changed);
  // The store is written directly, so the model has to learn of the choice from the store's
  // signal.
  settings.setString(kLanguageKey, QStringLiteral("en"));
  EXPECT_EQ(model.language(), LumethUILanguage::en);
  // Removing the value is not the same as choosing English: the model goes back to the system's
  // language. With the write before it, that makes two changes.
  settings.setString(kLanguageKey, std::nullopt);
  EXPECT_EQ(model.language(), LumethUILanguage::zhHans) << "the Chinese system's language again";
  EXPECT_EQ(changes.count(), 2);
}

// Before a language is chosen the menu bar and the tray speak the system's language: Chinese
// for a Chinese locale, English for any other ("C.UTF-8" included); a choice always wins.
TEST(UiLanguageModelTest, BeforeTheChoiceTheSystemLocaleDecides) {
  struct Case {
    AppLocale system;
    std::optional<QString> stored;
    LumethUILanguage language;
  };
  // Traditional Chinese also gets zhHans, and Japanese falls back to English. The last two rows
  // store the opposite of what their system would give, so they fail if the system locale
  // outweighs the choice.
  const Case cases[] = {
      {AppLocale{QStringLiteral("zh"), QStringLiteral("Hans"), QStringLiteral("CN")}, std::nullopt,
       LumethUILanguage::zhHans},
      {AppLocale{QStringLiteral("zh"), QStringLiteral("Hant"), QStringLiteral("TW")}, std::nullopt,
       LumethUILanguage::zhHans},
      {AppLocale::fromQLocale(QLocale::c()), std::nullopt, LumethUILanguage::en},
      {AppLocale{QStringLiteral("en"), QString(), QStringLiteral("US")}, std::nullopt,
       LumethUILanguage::en},
      {AppLocale{QStringLiteral("ja"), QString(), QStringLiteral("JP")}, std::nullopt,
       LumethUILanguage::en},
      {AppLocale::fromQLocale(QLocale::c()), QStringLiteral("zh-Hans"), LumethUILanguage::zhHans},
      {AppLocale{QStringLiteral("zh"), QString(), QStringLiteral("CN")}, QStringLiteral("en"),
       LumethUILanguage::en},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system.toLanguageTag().toStdString());
    MemorySettingsStore settings;
    settings.setString(kLanguageKey, c.stored);
    UILanguagePreference preference(settings);
    const UiLanguageModel model(preference, settings, c.system);
    EXPECT_EQ(model.language(), c.language);
    // A language taken from the system must not pass for a choice. The stored choice stays empty
    // until one is really stored.
    EXPECT_EQ(model.storedChoice().has_value(), c.stored.has_value());
  }
}

TEST(AppearanceModelTest, SchemeFollowsEveryWriterAndHeals) {
  struct Case {
    const char* name;
    std::optional<QString> stored;
    LumethColorScheme scheme;
    std::optional<QString> afterSelfHeal;
  };
  // A missing value and the unknown "blue" both read as dark, and selfHeal() then writes "dark"
  // into the store. The valid texts "light" and "dark" stay as they are.
  const Case cases[] = {
      {"absent", std::nullopt, LumethColorScheme::dark, QStringLiteral("dark")},
      {"light", QStringLiteral("light"), LumethColorScheme::light, QStringLiteral("light")},
      {"dark", QStringLiteral("dark"), LumethColorScheme::dark, QStringLiteral("dark")},
      {"blue", QStringLiteral("blue"), LumethColorScheme::dark, QStringLiteral("dark")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySettingsStore settings;
    settings.setString(kAppearanceKey, c.stored);
    AppearanceModel model(settings);
    EXPECT_EQ(model.scheme(), c.scheme);
    model.selfHeal();
    EXPECT_EQ(settings.getString(kAppearanceKey), c.afterSelfHeal);
    // Healing changes the stored text, not the outcome: the scheme shown before it must be the one
    // shown after.
    EXPECT_EQ(model.scheme(), c.scheme);
  }

  MemorySettingsStore settings;
  AppearanceModel model(settings);
  // The model starts dark on an empty store. The outside write of "light" is the first change and
  // selecting dark is the second, so the write that select() makes must not be announced twice.
  SignalCount changes(&model, &AppearanceModel::changed);
  settings.setString(kAppearanceKey, QStringLiteral("light"));  // another writer
  EXPECT_EQ(model.scheme(), LumethColorScheme::light);
  model.select(LumethColorScheme::dark);
  EXPECT_EQ(settings.getString(kAppearanceKey), QStringLiteral("dark"));
  EXPECT_EQ(model.scheme(), LumethColorScheme::dark);
  EXPECT_EQ(changes.count(), 2);
}

TEST(CoordinatorStateModelTest, EveryStateInOrderAndTheSectionOnlyOnChange) {
  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  FakeCoordinator coordinator(clock, scheduler);
  CoordinatorStateModel model(coordinator);
  // Keeping both counts shows that no state is skipped: the next value of one entry has to be the
  // previous value of the entry after it.
  QList<std::pair<int, int>> seen;  // (previous, next) open-task counts
  QList<NavSection> sections;
  QObject::connect(&model, &CoordinatorStateModel::stateChanged,
                   [&](const CoordinatorStatePtr& previous, const CoordinatorStatePtr& next) {
                     seen.append({previous->openTaskCount, next->openTaskCount});
                   });
  QObject::connect(&model, &CoordinatorStateModel::activeSectionChanged,
                   [&](NavSection section) { sections.append(section); });

  coordinator.publish([](OrvaneCoordinatorState& s) { s.openTaskCount = 1; });
  // Count and section change in one publish, which must give one state signal and one section
  // signal.
  coordinator.publish([](OrvaneCoordinatorState& s) {
    s.openTaskCount = 2;
    s.activeSection = NavSection::history;
  });
  coordinator.publish([](OrvaneCoordinatorState& s) { s.openTaskCount = 3; });
  coordinator.publish([](OrvaneCoordinatorState& s) { s.activeSection = NavSection::home; });

  // The last pair is {3, 3}: that publish changed just the section, yet it is still reported as a
  // state.
  EXPECT_EQ(seen, (QList<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 3}}));
  // Of four publishes two change the section. The third keeps history, so history is not reported
  // again.
  EXPECT_EQ(sections, (QList<NavSection>{NavSection::history, NavSection::home}));
  EXPECT_EQ(model.state()->openTaskCount, 3);
  EXPECT_EQ(model.activeSection(), NavSection::home);
}

}  // namespace
}  // namespace orvane::test
