/*
 * Checks how DefaultSceneDetector chooses the voice input scene from a stored setting and the
 * application in the foreground. Tests fill the in-memory settings and the fake foreground, make a
 * detector, and start it where the foreground is to be followed. Once started, it reacts to
 * switches of the application and emits changed, which the fixture counts. Prompt overrides come
 * from scenes.json in the fixture's temporary folder.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/orchestration/default_scene_detector.h"
#include "core/src/scenes/scene_override_store.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/util/orvane_exception.h"
#include "tests/support/fake_foreground_context.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

// In these tests kEditor leads to the scene "code", kMail to "email", and no application to
// "writing".
const ForegroundApp kEditor{QStringLiteral("com.microsoft.vscode"), QStringLiteral("Code"), false};
const ForegroundApp kMail{QStringLiteral("com.apple.mail"), QStringLiteral("Mail"), false};

class SceneDetectorTest : public ::testing::Test {
 protected:
  void writeOverrides(const QByteArray& json) {
    QFile file(QDir(dir.path()).filePath(QStringLiteral("scenes.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
  }
  std::unique_ptr<DefaultSceneDetector> make() {
    auto detector = std::make_unique<DefaultSceneDetector>(
        settings, HostPlatform::linux, foreground, SceneOverrideStore::inDirectory(dir.path()));
    // The lambda holds the fixture, which outlives the detectors because tests keep them as
    // locals. Every detector made in one test adds to the same counter.
    QObject::connect(detector.get(), &SceneDetector::changed, [this] { ++changes; });
    return detector;
  }

  QTemporaryDir dir;
  MemorySettingsStore settings;
  test::FakeForegroundContext foreground;
  int changes = 0;
};

TEST_F(SceneDetectorTest, BeforeStartTheContextIsEmptyAndWritingIsInferred) {
  foreground.app = kEditor;
  const auto detector = make();
  const SceneSelection selection = detector->selection().get();
  EXPECT_EQ(selection.activeScene.id, QStringLiteral("auto"));
  EXPECT_EQ(selection.inferredScene.id, QStringLiteral("writing"));
  EXPECT_EQ(selection.foreground, ForegroundAppContext{});
  EXPECT_EQ(selection.toString(), QStringLiteral("SceneSelection(auto, inferred: writing)"));
  // Before start() the foreground is not even read, which is why the editor set above does not
  // show.
  EXPECT_EQ(foreground.currentCalls, 0);
}

TEST_F(SceneDetectorTest, AutomaticChoiceFollowsTheForegroundApplication) {
  foreground.app = kEditor;
  const auto detector = make();
  test::runTask(detector->start());
  EXPECT_TRUE(detector->isAutoVoiceInputStyle());
  EXPECT_EQ(detector->resolvedVoiceInputScene().id, QStringLiteral("code"));
  EXPECT_EQ(detector->selection()->foreground.displayName, QStringLiteral("Code"));

  foreground.switchTo(kMail);
  EXPECT_EQ(detector->resolvedVoiceInputScene().id, QStringLiteral("email"));
  foreground.switchTo(std::nullopt);
  EXPECT_EQ(detector->resolvedVoiceInputScene().id, QStringLiteral("writing"));
  // One change from start() finding the editor, then one for each of the two switches.
  EXPECT_EQ(changes, 3);
}

TEST_F(SceneDetectorTest, StoredChoiceWinsAndUnknownIdsMeanAutomatic) {
  struct Case {
    std::optional<QString> stored;
    QString resolved;
    bool automatic;
  };
  // Mail is in front in each case, so "email" means the automatic choice and "code" the stored
  // one. An unknown id is no error: it counts as nothing stored.
  for (const Case& c : {Case{QStringLiteral("code"), QStringLiteral("code"), false},
                        Case{QStringLiteral("no-such-scene"), QStringLiteral("email"), true},
                        Case{std::nullopt, QStringLiteral("email"), true}}) {
    settings.setString(settings_registry::sceneActive.name, c.stored);
    foreground.app = kMail;
    const auto detector = make();
    test::runTask(detector->start());
    EXPECT_EQ(detector->resolvedVoiceInputScene().id, c.resolved)
        << c.stored.value_or(QStringLiteral("-")).toStdString();
    EXPECT_EQ(detector->isAutoVoiceInputStyle(), c.automatic);
  }
}

TEST_F(SceneDetectorTest, DisplayNameMarksTheAutomaticChoice) {
  foreground.app = kMail;
  // Makes the key and its arguments visible: a key k with the argument X gives k:X. An argument
  // that is not a QString would make std::get throw.
  const LocalizedLookup lookup = [](const QString& key, const LocalizedArgs& args) {
    QString text = key;
    for (auto it = args.begin(); it != args.end(); ++it)
      text += QLatin1Char(':') + std::get<QString>(it.value());
    return text;
  };
  auto automatic = make();
  test::runTask(automatic->start());
  EXPECT_EQ(automatic->voiceInputStyleDisplayName(lookup),
            QStringLiteral("voiceInputAutoSceneLabel:") +
                automatic->resolvedVoiceInputScene().localizedName(lookup));

  settings.setString(settings_registry::sceneActive.name, QStringLiteral("code"));
  // A stored choice is known without start(), and its name is shown without the automatic label.
  auto chosen = make();
  EXPECT_EQ(chosen->voiceInputStyleDisplayName(lookup),
            chosen->activeScene().localizedName(lookup));
}

TEST_F(SceneDetectorTest, FailingForegroundReadsCountAsNoApplication) {
  foreground.app = kEditor;
  // Armed before start(), whose read of the foreground then fails; start() still completes and the
  // editor is treated as absent.
  foreground.currentOutcome.failNext(OrvaneException(QStringLiteral("no display")));
  const auto detector = make();
  test::runTask(detector->start());
  EXPECT_EQ(detector->selection()->foreground, ForegroundAppContext{});
  EXPECT_EQ(detector->resolvedVoiceInputScene().id, QStringLiteral("writing"));
}

TEST_F(SceneDetectorTest, BlankNameIsShownAsTheCurrentApp) {
  const auto context =
      ForegroundAppContext::of(ForegroundApp{QStringLiteral("x.y"), QStringLiteral("   "), true});
  // A name of blanks only becomes no name at all, and the text form puts uiCurrentApp in its
  // place.
  EXPECT_FALSE(context.displayName.has_value());
  EXPECT_TRUE(context.isConsole);
  EXPECT_EQ(context.toString(), QStringLiteral("ForegroundAppContext(x.y, uiCurrentApp)"));
}

TEST_F(SceneDetectorTest, OverrideChangesTheInferredPrompt) {
  // Keyed by scene id, and written before make() sets up the override store for this folder.
  writeOverrides(R"({"email": "Be brief."})");
  foreground.app = kMail;
  const auto detector = make();
  test::runTask(detector->start());
  EXPECT_EQ(detector->selection()->inferredScene.systemPrompt, QStringLiteral("Be brief."));
}

TEST_F(SceneDetectorTest, StartTwiceSubscribesOnceAndDisposeStopsEvents) {
  foreground.app = kMail;
  const auto detector = make();
  test::runTask(detector->start());
  test::runTask(detector->start());
  // The second start() reads the foreground again but must not subscribe again, or the switch
  // below would count as two changes.
  EXPECT_EQ(foreground.currentCalls, 2);
  changes = 0;
  foreground.switchTo(kEditor);
  EXPECT_EQ(changes, 1);
  test::runTask(detector->dispose());
  foreground.switchTo(kMail);
  EXPECT_EQ(changes, 1);
  // Disposing keeps the last scene: the editor's, although mail is now in front.
  EXPECT_EQ(detector->resolvedVoiceInputScene().id, QStringLiteral("code"));
}

}  // namespace
}  // namespace orvane
