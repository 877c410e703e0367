// Feeds arbitrary bytes, as the user's hand-edited "scenes.json", to the scene prompt overrides:
// loading never fails and keeps exactly the object's text members; every built-in scene with
// those overrides gives polish parameters whose custom instructions are trimmed, not empty and
// within the service's byte limit.
#include <QDir>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "core/src/scenes/polish_scene_parameters.h"
#include "core/src/scenes/scene_catalog.h"
#include "core/src/scenes/scene_override_store.h"
#include "core/src/scenes/scene_overrides.h"
#include "core/src/scenes/scene_prompt_limits.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = fuzz::bytesOf(data, size);
  const QString path = fuzz::inputFile(bytes, QString::fromLatin1(SceneOverrideStore::fileName));
  const QMap<QString, QString> overrides =
      SceneOverrideStore::inDirectory(QFileInfo(path).absolutePath()).load();

  const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  qsizetype texts = 0;
  if (document.is_object()) {
    for (const auto& [key, value] : document.items())
      texts += value.is_string() ? 1 : 0;
  }
  FUZZ_REQUIRE(overrides.size() == texts);

  for (const LumethScene& builtIn : SceneCatalog::all()) {
    const LumethScene scene = SceneOverrides::applyingOverride(builtIn, overrides);
    FUZZ_REQUIRE(scene.id == builtIn.id);
    const PolishSceneParameters parameters = polishSceneParameters(scene.asContext());
    if (parameters.customInstructions) {
      const QString& text = *parameters.customInstructions;
      FUZZ_REQUIRE(!text.isEmpty() && text == text.trimmed());
      FUZZ_REQUIRE(text.toUtf8().size() <= ScenePromptLimits::maxCustomInstructionBytes);
    }
  }
  return 0;
}
