/*
 * Turns the loosely typed map of menu titles into a plain struct, with one fixed key for each
 * field, so that the code building the menu compares and tests ready strings and never touches raw
 * values.
 */
#include "platform/src/services/app_shell/app_menu_titles.h"

namespace orvane::platform {

AppMenuTitles AppMenuTitles::read(const engine::EncodableMap& items) {
  const auto title = [&items](const char* key) {
    const engine::EncodableValue* value = items.find(QString::fromLatin1(key));
    const auto* text = value == nullptr ? nullptr : value->getIf<QString>();
    // A title made of blanks trims to the empty string, so it counts as absent too.
    return text == nullptr ? QString() : text->trimmed();
  };
  AppMenuTitles titles;
  titles.about = title("about");
  titles.checkForUpdates = title("checkForUpdates");
  titles.settings = title("settings");
  titles.hide = title("hide");
  titles.hideOthers = title("hideOthers");
  titles.showAll = title("showAll");
  titles.quit = title("quit");
  titles.edit = title("edit");
  titles.undo = title("undo");
  titles.redo = title("redo");
  titles.cut = title("cut");
  titles.copy = title("copy");
  titles.paste = title("paste");
  titles.selectAll = title("selectAll");
  titles.services = title("services");
  titles.window = title("window");
  titles.minimize = title("minimize");
  titles.zoom = title("zoom");
  return titles;
}

}  // namespace orvane::platform
