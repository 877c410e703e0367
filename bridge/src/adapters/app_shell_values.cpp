/*
 * Turns menu entries, application-menu titles and the interface language into the maps and words
 * that go over the platform channel. A menu entry converts its submenu by recursion, so one call
 * on a top-level entry yields its whole tree, while the titles become one flat map. Nothing here
 * keeps state or makes a channel call.
 */
#include "bridge/src/adapters/app_shell_values.h"

namespace orvane {

engine::EncodableMap StatusItemMenuEntry::toWire() const {
  // Tested first, so whatever id, title, enabled flag or submenu a separator carries is left out
  // of the map.
  if (separator)
    return {{QStringLiteral("separator"), true}};
  engine::EncodableMap wire{{QStringLiteral("id"), id},
                            {QStringLiteral("title"), title},
                            {QStringLiteral("enabled"), enabled},
                            {QStringLiteral("separator"), false}};
  if (!submenu.empty()) {
    engine::EncodableList children;
    // Children keep their order; an entry with two children, one of them a separator, sends a list
    // of two maps.
    for (const StatusItemMenuEntry& child : submenu)
      children.push_back(child.toWire());
    wire.insert(QStringLiteral("submenu"), children);
  }
  return wire;
}

engine::EncodableMap AppMenuTitles::toWire() const {
  return {{QStringLiteral("about"), about},
          {QStringLiteral("checkForUpdates"), checkForUpdates},
          {QStringLiteral("settings"), settings},
          {QStringLiteral("hide"), hide},
          {QStringLiteral("hideOthers"), hideOthers},
          {QStringLiteral("showAll"), showAll},
          {QStringLiteral("quit"), quit},
          {QStringLiteral("edit"), edit},
          {QStringLiteral("undo"), undo},
          {QStringLiteral("redo"), redo},
          {QStringLiteral("cut"), cut},
          {QStringLiteral("copy"), copy},
          {QStringLiteral("paste"), paste},
          {QStringLiteral("selectAll"), selectAll},
          {QStringLiteral("services"), services},
          {QStringLiteral("window"), window},
          {QStringLiteral("minimize"), minimize},
          {QStringLiteral("zoom"), zoom}};
}

QString nativeUiLanguageWire(NativeUiLanguage language) {
  switch (language) {
    case NativeUiLanguage::zhHans:
      return QStringLiteral("zh-Hans");
    case NativeUiLanguage::en:
      return QStringLiteral("en");
    // Leaves the switch for the shared return below, which also gives a value outside the
    // enumerators a defined word.
    case NativeUiLanguage::system:
      break;
  }
  return QStringLiteral("system");
}

}  // namespace orvane
