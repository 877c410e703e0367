/*
 * Holds the built-in scenes as one shared, read-only list and looks them up by id. The list is
 * built on first use; find() reports a miss, while scene() turns a miss into the first entry. Both
 * hand out copies, so callers can change what they get without touching the list.
 */
#include "core/src/scenes/scene_catalog.h"

namespace orvane {

namespace {

// Each entry is filled by position: id, name, icon, summary, system prompt. All five are strings,
// so the compiler would not notice two of them swapped. The ids are also used by the tables in
// ForegroundAppStyleResolver and by LumethScene::localizedNameKey(), and must change together with
// them.
QList<LumethScene> builtInScenes() {
  // The automatic scene has to stay first, because scene() falls back to the front of the list. In
  // the prompts below, neighbouring literals are joined without a separator, so a sentence that
  // runs on needs its space before the closing quote. polishSceneParameters() compares prompts
  // exactly: after an edit here, a context that still carries the old wording counts as the user's
  // own instructions.
  return {
      {QStringLiteral("auto"), QStringLiteral("Auto"), QStringLiteral("wand.and.stars"),
       QStringLiteral("Match the focused app automatically"), QString()},
      {QStringLiteral("messaging"), QStringLiteral("Chat"), QStringLiteral("envelope"),
       QStringLiteral("Short, friendly team messages"),
       QStringLiteral("Adopt a concise, conversational tone suitable for team chat.\n"
                      "Keep it natural \u2014 short sentences, light punctuation, no headings.")},
      {QStringLiteral("code"), QStringLiteral("Code"),
       QStringLiteral("chevron.left.forwardslash.chevron.right"),
       QStringLiteral("Comments, commits, and technical writing"),
       QStringLiteral("Adopt a terse, technical tone.\n"
                      "Preserve identifiers, code snippets, and shell commands verbatim.\n"
                      "Strip filler words; keep punctuation minimal.")},
      {QStringLiteral("terminal"), QStringLiteral("Terminal Command"), QStringLiteral("terminal"),
       QStringLiteral("Spoken intent to a reviewable shell command"),
       QStringLiteral("Convert the user's explicit operation intent into one directly usable zsh "
                      "command.\n"
                      "Preserve paths, identifiers, ports, flags, and quoted values exactly when "
                      "provided.\n"
                      "Never invent missing operational details or add explanations.")},
      {QStringLiteral("writing"), QStringLiteral("Writing"), QStringLiteral("pencil.and.scribble"),
       QStringLiteral("Documents, articles, long-form thinking"),
       QStringLiteral("Adopt a clear, well-structured written tone.\n"
                      "Group related ideas into sentences and short paragraphs.\n"
                      "Prefer precise wording over conversational filler.")},
      {QStringLiteral("prompt"), QStringLiteral("Prompt"), QStringLiteral("sparkles"),
       QStringLiteral("Clear prompts for AI tools"),
       QStringLiteral("Rewrite the dictation as a clear prompt for an AI assistant.\n"
                      "Preserve goals, constraints, context, examples, and requested output "
                      "format.\n"
                      "Make implicit requirements explicit only when they are clearly stated by "
                      "the user.")},
      {QStringLiteral("task"), QStringLiteral("Task"), QStringLiteral("checklist"),
       QStringLiteral("Issues, tickets, project updates"),
       QStringLiteral("Rewrite the dictation as clear task or issue text.\n"
                      "Prefer concrete actions, acceptance criteria, blockers, and next steps when "
                      "they are present.\n"
                      "Keep the output concise and operational.")},
      {QStringLiteral("email"), QStringLiteral("Email"), QStringLiteral("paperplane"),
       QStringLiteral("Polished external communication"),
       QStringLiteral("Adopt a polished, professional tone suitable for email.\n"
                      "Keep the message complete, courteous, and direct.\n"
                      "Do not add greetings or sign-offs unless the user dictated them.")},
      {QStringLiteral("notes"), QStringLiteral("Notes"), QStringLiteral("note.text"),
       QStringLiteral("Clean notes from spoken thoughts"),
       QStringLiteral("Organize dictated thoughts into clean notes.\n"
                      "Preserve the user's meaning and use concise structure when helpful.")},
  };
}

}  // namespace

const QList<LumethScene>& SceneCatalog::all() {
  // A function-local static is initialized once, even when several threads make the first call
  // together.
  static const QList<LumethScene> scenes = builtInScenes();
  return scenes;
}

std::optional<LumethScene> SceneCatalog::find(const QString& id) {
  // A linear scan is enough for so short a list. The comparison is case-sensitive, so "Code" does
  // not find "code".
  for (const LumethScene& scene : all()) {
    if (scene.id == id)
      return scene;
  }
  return std::nullopt;
}

LumethScene SceneCatalog::scene(const std::optional<QString>& id) {
  if (id) {
    // `found` is already a private copy, so its strings can be moved out instead of being copied
    // again.
    if (std::optional<LumethScene> found = find(*id))
      return *std::move(found);
  }
  // front() needs a list that is not empty, so the catalog must keep at least one scene.
  return all().front();
}

}  // namespace orvane
