#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "engine/plugins/engine_plugins_export.h"
#include "engine/src/method_channel.h"
#include "engine/src/plugin.h"
#include "engine/src/plugin_registrar.h"

class QWidget;

namespace orvane::engine {

class Engine;

// One group of file types the panel offers, as the application names them.
struct FileTypeFilter {
  QString label;
  QStringList extensions;  // without the dot: "png"
  QStringList mimeTypes;   // "image/png"

  bool operator==(const FileTypeFilter&) const = default;
};

// The QFileDialog name filter of one group: "<label> (*.png *.jpg ...)", the extensions first,
// then the globs the MIME database gives for each MIME type, each glob once.
ORVANE_ENGINE_PLUGINS_EXPORT QString fileDialogNameFilter(const FileTypeFilter& filter);

// The engine's file-open panel: a QFileDialog, modal to the main window, that lets the user
// pick one existing file of the accepted types. One panel at a time.
class ORVANE_ENGINE_PLUGINS_EXPORT FileOpenPanelPlugin : public Plugin {
 public:
  // Shows a panel for `filters` and calls `done` once, with the chosen path or none.
  using Chooser = std::function<void(const QList<FileTypeFilter>& filters,
                                     std::function<void(std::optional<QString>)> done)>;

  // `chooser` replaces the dialog (tests); left empty, a QFileDialog over `window` is used.
  FileOpenPanelPlugin(BinaryMessenger& messenger, QWidget* window, Chooser chooser = {});
  ~FileOpenPanelPlugin() override;

  static void registerWith(PluginRegistrar& registrar, QWidget* window, Chooser chooser = {});

 private:
  void handle(const MethodCall& call, const MethodResult& result);
  void showDialog(const QList<FileTypeFilter>& filters,
                  std::function<void(std::optional<QString>)> done);

  MethodChannel channel_;
  QPointer<QWidget> window_;
  Chooser chooser_;
  std::shared_ptr<bool> open_ = std::make_shared<bool>(false);
};

}  // namespace orvane::engine

// Registers the file-open panel plug-in over the engine's main window; called once by the host.
extern "C" ORVANE_ENGINE_PLUGINS_EXPORT void orvaneFileOpenPanelRegister(
    orvane::engine::Engine* engine);
