/*
 * Follows a scene from the built-in catalog to the parameters sent for polishing. A lookup gives
 * the scene, an override may replace its prompt, asContext reduces it to what a request needs, and
 * polishSceneParameters decides whether the id, the prompt or both are sent. Other tests cover the
 * size limit on prompts and the store that reads overrides from scenes.json, using a temporary
 * directory for each test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/scenes/polish_scene_parameters.h"
#include "core/src/scenes/scene_catalog.h"
#include "core/src/scenes/scene_override_store.h"
#include "core/src/scenes/scene_overrides.h"
#include "core/src/scenes/scene_prompt_limits.h"
#include "tests/support/captured_log.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

TEST(SceneCatalogTest, LooksUpByExactIdAndFallsBackToTheAutomaticScene) {
  QStringList ids;
  for (const LumethScene& scene : SceneCatalog::all())
    ids << scene.id;
  // The comparison includes the order, so moving a scene within the catalog fails here.
  EXPECT_EQ(ids, QStringList({"auto", "messaging", "code", "terminal", "writing", "prompt", "task",
                              "email", "notes"}));
  EXPECT_EQ(SceneCatalog::scene(QStringLiteral("code")).name, QStringLiteral("Code"));
  // Ids are matched with their case, so Code is unknown and falls back to auto.
  EXPECT_EQ(SceneCatalog::scene(QStringLiteral("Code")).id, QStringLiteral("auto"));
  EXPECT_EQ(SceneCatalog::scene(std::nullopt).id, QStringLiteral("auto"));
  const LumethScene chat = SceneCatalog::scene(QStringLiteral("messaging"));
  // The line counts catch a prompt whose line breaks were lost or doubled.
  EXPECT_EQ(chat.systemPrompt.split(u'\n').size(), 2);
  // The prompt contains an em dash, which would be lost if the source text were read in the wrong
  // encoding.
  EXPECT_TRUE(chat.systemPrompt.contains(QChar(0x2014)));
  EXPECT_EQ(SceneCatalog::scene(QStringLiteral("terminal")).systemPrompt.split(u'\n').size(), 3);
}

TEST(SceneCatalogTest, SceneFormsAndLocalizedNames) {
  const LumethScene terminal = SceneCatalog::scene(QStringLiteral("terminal"));
  EXPECT_EQ(terminal.toString(), QStringLiteral("LumethScene(terminal)"));
  // Comparing the dumped text also fixes the order of the keys. That order isn't alphabetical,
  // while a plain nlohmann::json object sorts its keys. The prompt is dumped separately so that
  // its line breaks and quotes are escaped in the same way.
  EXPECT_EQ(
      terminal.toJson().dump(),
      std::string(R"({"id":"terminal","name":"Terminal Command","icon":"terminal",)"
                  R"("summary":"Spoken intent to a reviewable shell command","systemPrompt":)") +
          nlohmann::json(terminal.systemPrompt.toStdString()).dump() + "}");
  // Returns the key in angle brackets, so the test sees which key was asked for. The key doesn't
  // follow from the id: messaging asks for uiChat.
  const LocalizedLookup lookup = [](const QString& key, const LocalizedArgs&) {
    return QStringLiteral("<") + key + u'>';
  };
  EXPECT_EQ(terminal.localizedName(lookup), QStringLiteral("<uiTerminalCommand>"));
  EXPECT_EQ(SceneCatalog::scene(QStringLiteral("messaging")).localizedName(lookup),
            QStringLiteral("<uiChat>"));
  // With an id outside the catalog there is no key to look up, so the scene's own name is returned
  // untranslated.
  LumethScene custom = terminal;
  custom.id = QStringLiteral("custom");
  EXPECT_EQ(custom.localizedName(lookup), QStringLiteral("Terminal Command"));
  EXPECT_EQ(terminal.asContext().toString(), QStringLiteral("SceneContext(terminal)"));
}

struct ParametersCase {
  const char* name;
  std::optional<SceneContext> context;
  // Holds the scene id first and the prompt second; either one may be absent.
  PolishSceneParameters expected;
};

class PolishSceneParametersCases : public testing::TestWithParam<ParametersCase> {};

TEST_P(PolishSceneParametersCases, NamesBuiltInScenesAndSendsOnlyChangedPrompts) {
  EXPECT_EQ(polishSceneParameters(GetParam().context), GetParam().expected);
}

// Keeps the id and name of the built-in terminal scene, so only the prompt can make a difference.
SceneContext terminalWith(QString prompt) {
  return SceneContext{QStringLiteral("terminal"), QStringLiteral("Terminal Command"),
                      std::move(prompt)};
}

// A known id is sent, and the prompt joins it only if it differs from the built-in one and isn't
// blank. It is trimmed first, so "  bash please \n" goes out as "bash please". An unknown id is
// left out, and its prompt goes alone; with no prompt either, the parameters are empty.
INSTANTIATE_TEST_SUITE_P(
    Table, PolishSceneParametersCases,
    testing::Values(
        ParametersCase{"no_context", std::nullopt, {}},
        ParametersCase{"built_in_prompt",
                       SceneCatalog::scene(QStringLiteral("terminal")).asContext(),
                       {QStringLiteral("terminal"), std::nullopt}},
        ParametersCase{"overridden_prompt",
                       terminalWith(QStringLiteral("  bash please \n")),
                       {QStringLiteral("terminal"), QStringLiteral("bash please")}},
        ParametersCase{"blank_override",
                       terminalWith(QStringLiteral(" \n")),
                       {QStringLiteral("terminal"), std::nullopt}},
        ParametersCase{"unknown_id_with_prompt",
                       SceneContext{QStringLiteral("mine"), QStringLiteral("Mine"),
                                    QStringLiteral("Be brief.")},
                       {std::nullopt, QStringLiteral("Be brief.")}},
        ParametersCase{"unknown_id_without_prompt",
                       SceneContext{QStringLiteral("mine"), QStringLiteral("Mine"), QString()},
                       {}},
        ParametersCase{
            "auto_with_override",
            SceneOverrides::applyingOverride(SceneCatalog::scene(QStringLiteral("auto")),
                                             {{QStringLiteral("auto"), QStringLiteral("Short.")}})
                .asContext(),
            {QStringLiteral("auto"), QStringLiteral("Short.")}}),
    [](const testing::TestParamInfo<ParametersCase>& info) {
      return std::string(info.param.name);
    });

TEST(ScenePromptLimitsTest, CutsAtWholeClustersWithinEightThousandBytes) {
  // The limit counts UTF-8 bytes, not characters. The letter a takes 1 byte, so 8,000 fit. U+4E2D
  // takes 3, so 2,666 fit with 7,998 bytes, and one more would make 8,001.
  EXPECT_EQ(ScenePromptLimits::clampedCustomInstructions(QString(9000, u'a')).size(), 8000);
  EXPECT_EQ(ScenePromptLimits::clampedCustomInstructions(QString(3000, QChar(0x4E2D))).size(),
            2666);
  // 7,999 bytes, then a letter with a combining accent (3 bytes): the cluster is not split.
  const QString prompt = QString(7999, u'a') + QStringLiteral("e\u0301");
  // The bare e would still fit, as 7,999 + 1 = 8,000, but keeping it would drop its accent and
  // change the text.
  EXPECT_EQ(ScenePromptLimits::clampedCustomInstructions(prompt), QString(7999, u'a'));
  EXPECT_EQ(ScenePromptLimits::clampedCustomInstructions(QStringLiteral(" x \n")),
            QStringLiteral("x"));
}

class SceneOverrideStoreTest : public testing::Test {
 protected:
  // Must return void because it uses ASSERT_TRUE. A failure there leaves this helper only, and the
  // calling test goes on.
  void write(const QByteArray& bytes) {
    QFile file(QDir(dir.path()).filePath(QStringLiteral("scenes.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when the function returns, which flushes the bytes before load reads
    // them.
    file.write(bytes);
  }
  // Builds a new store on each call, so a result can't come from an earlier load.
  QMap<QString, QString> load() { return SceneOverrideStore::inDirectory(dir.path()).load(); }

  QTemporaryDir dir;
};

TEST_F(SceneOverrideStoreTest, MissingFileGivesNothingAndLogsNothing) {
  // Captured down to fine, so the empty log shows that a missing file is treated as normal and not
  // as a failed load.
  test::CapturedLog log(LogLevel::fine);
  EXPECT_TRUE(load().isEmpty());
  EXPECT_TRUE(log.records.empty());
}

TEST_F(SceneOverrideStoreTest, KeepsStringEntriesOnly) {
  // An empty string is still a string and is kept, while the number and the null are left out
  // without affecting the other entries.
  write(R"({"code": "My rules", "terminal": 3, "notes": "", "email": null})");
  const QMap<QString, QString> expected = {{QStringLiteral("code"), QStringLiteral("My rules")},
                                           {QStringLiteral("notes"), QString()}};
  EXPECT_EQ(load(), expected);
}

TEST_F(SceneOverrideStoreTest, AListGivesNothing) {
  // This is valid JSON but not an object, so it has no scene ids to read.
  write(R"(["code"])");
  EXPECT_TRUE(load().isEmpty());
}

TEST_F(SceneOverrideStoreTest, InvalidJsonIsLoggedAtFine) {
  write("{not json");
  test::CapturedLog log(LogLevel::fine);
  EXPECT_TRUE(load().isEmpty());
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].level, LogLevel::fine);
  EXPECT_EQ(log.records[0].loggerName, QStringLiteral("orvane.text"));
  // Only the start is compared, which leaves the details of the failure free to vary.
  EXPECT_TRUE(log.records[0].message.startsWith(QStringLiteral("scene override load failed: ")));
}

TEST(SceneOverridesTest, ReplacesThePromptOfTheMatchingSceneOnly) {
  const LumethScene code = SceneCatalog::scene(QStringLiteral("code"));
  // An entry with empty text still counts as an override: it removes the prompt instead of
  // restoring the built-in one.
  const QMap<QString, QString> overrides = {{QStringLiteral("code"), QString()}};
  EXPECT_EQ(SceneOverrides::applyingOverride(code, overrides).systemPrompt, QString());
  EXPECT_FALSE(SceneOverrides::applyingOverride(code, overrides).asContext().hasPrompt());
  const LumethScene notes = SceneCatalog::scene(QStringLiteral("notes"));
  // The map has no entry for notes, so the scene comes back equal in all its fields.
  EXPECT_EQ(SceneOverrides::applyingOverride(notes, overrides), notes);
}

}  // namespace
}  // namespace orvane
