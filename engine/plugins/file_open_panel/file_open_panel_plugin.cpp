/*
 * Answers the application's request for one existing file by showing a dialog that does not block,
 * and sends back the chosen path or null. Each call passes from handle, which decodes the type
 * groups and raises the shared open flag, to the injected chooser or to showDialog. Both report
 * through the same callback, which lowers the flag and replies. That callback holds the flag and
 * the result but not the plug-in, so it can run after the plug-in is destroyed.
 */
#include "engine/plugins/file_open_panel/file_open_panel_plugin.h"

#include <QFileDialog>
#include <QMimeDatabase>
#include <QWidget>

#include "engine/plugins/file_open_panel/file_open_panel_wire.h"
#include "engine/src/engine.h"

namespace orvane::engine {

namespace wire = file_open_panel_wire;

namespace {

// A missing key or a value that is not a list gives an empty list, and entries that are not
// non-empty strings are dropped: ["png", 3, ""] becomes ["png"].
QStringList stringList(const EncodableMap& map, const char* key) {
  QStringList out;
  const EncodableValue value = map.value(QString::fromLatin1(key));
  if (!value.isList())
    return out;
  for (const EncodableValue& item : value.toList())
    if (item.isString() && !item.toString().isEmpty())
      out.append(item.toString());
  return out;
}

// Malformed arguments give fewer filters, or none, rather than an error, so the panel still opens.
// Groups keep their order, since the dialog lists its filters in that order.
QList<FileTypeFilter> filtersOf(const EncodableValue& arguments) {
  QList<FileTypeFilter> filters;
  if (!arguments.isMap())
    return filters;
  const EncodableValue groups = arguments.toMap().value(QStringLiteral("acceptedTypeGroups"));
  if (!groups.isList())
    return filters;
  for (const EncodableValue& group : groups.toList()) {
    if (!group.isMap())
      continue;
    const EncodableMap& map = group.toMap();
    const EncodableValue label = map.value(QStringLiteral("label"));
    filters.append(FileTypeFilter{label.isString() ? label.toString() : QString(),
                                  stringList(map, "extensions"), stringList(map, "mimeTypes")});
  }
  return filters;
}

}  // namespace

// For the label "Images", extensions png and jpg and the type image/png, the globs are *.png,
// *.jpg and *.png again; without the repeat the text is "Images (*.png *.jpg)".
QString fileDialogNameFilter(const FileTypeFilter& filter) {
  QStringList globs;
  for (const QString& extension : filter.extensions)
    globs.append(QStringLiteral("*.") + extension);
  const QMimeDatabase mimes;
  for (const QString& name : filter.mimeTypes) {
    const QMimeType type = mimes.mimeTypeForName(name);
    // A MIME name the database does not know adds no globs.
    if (type.isValid())
      globs.append(type.globPatterns());
  }
  globs.removeDuplicates();
  const QString label = filter.label.isEmpty() ? QStringLiteral("*") : filter.label;
  return label + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
}

FileOpenPanelPlugin::FileOpenPanelPlugin(BinaryMessenger& messenger, QWidget* window,
                                         Chooser chooser)
    : channel_(messenger, QString::fromLatin1(wire::kMethodChannel)),
      window_(window),
      chooser_(std::move(chooser)) {
  channel_.setMethodCallHandler(
      [this](const MethodCall& call, MethodResult result) { handle(call, result); });
}

FileOpenPanelPlugin::~FileOpenPanelPlugin() {
  // The handler captures this, so it must not outlive the plug-in.
  channel_.setMethodCallHandler({});
}

void FileOpenPanelPlugin::registerWith(PluginRegistrar& registrar, QWidget* window,
                                       Chooser chooser) {
  registrar.addPlugin(
      std::make_unique<FileOpenPanelPlugin>(registrar.messenger(), window, std::move(chooser)));
}

void FileOpenPanelPlugin::handle(const MethodCall& call, const MethodResult& result) {
  if (call.method != QLatin1String(wire::kOpenFile)) {
    result.notImplemented();
    return;
  }
  // The flag is raised before the chooser runs, because a chooser may call done at once and lower
  // it again.
  if (*open_) {
    result.error(QLatin1String(wire::kBusyCode), QStringLiteral("a file panel is already open"));
    return;
  }
  *open_ = true;
  // The answer may come after the plug-in is gone (the host closing): the flag is shared.
  std::shared_ptr<bool> open = open_;
  // The flag is lowered before the reply goes out, so a new openFile prompted by the reply is not
  // refused as busy.
  auto done = [open, result](std::optional<QString> path) {
    if (!*open)
      return;
    *open = false;
    result.success(path ? EncodableValue(*path) : EncodableValue());
  };
  const QList<FileTypeFilter> filters = filtersOf(call.arguments);
  if (chooser_)
    chooser_(filters, std::move(done));
  else
    showDialog(filters, std::move(done));
}

void FileOpenPanelPlugin::showDialog(const QList<FileTypeFilter>& filters,
                                     std::function<void(std::optional<QString>)> done) {
  auto* dialog = new QFileDialog(window_.data());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  QStringList nameFilters;
  for (const FileTypeFilter& filter : filters)
    nameFilters.append(fileDialogNameFilter(filter));
  // Without filters the dialog keeps its default and shows files of every type.
  if (!nameFilters.isEmpty())
    dialog->setNameFilters(nameFilters);
  // Either signal comes once; the dialog then closes itself.
  auto answer = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(done));
  // Relies on fileSelected arriving before finished when a file is picked: the exchange empties
  // the shared function, so finished then finds nothing to call. A cancelled dialog raises
  // finished alone and answers with no path.
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answer](const QString& path) {
    if (auto pending = std::exchange(*answer, nullptr))
      pending(path);
  });
  QObject::connect(dialog, &QDialog::finished, dialog, [answer](int) {
    if (auto pending = std::exchange(*answer, nullptr))
      pending(std::nullopt);
  });
  // Returns at once; the answer comes later through the connections above.
  dialog->open();
}

}  // namespace orvane::engine

extern "C" void orvaneFileOpenPanelRegister(orvane::engine::Engine* engine) {
  if (engine == nullptr)
    return;
  orvane::engine::FileOpenPanelPlugin::registerWith(
      engine->plugins().registrarFor(
          QString::fromLatin1(orvane::engine::file_open_panel_wire::kPluginName)),
      engine->mainWindow());
}
