/*
 * Asks the engine's plug-in for a file: the type groups become nested maps and lists, one method
 * call carries them, and the awaited answer becomes a text or nothing.
 */
#include "ui/shell/channel_file_open_panel.h"

#include "engine/plugins/file_open_panel/file_open_panel_wire.h"

namespace orvane {

namespace wire = engine::file_open_panel_wire;

namespace {

// An empty input gives an empty list, so a group's map has both its list entries even when it
// names no extensions or MIME types.
engine::EncodableValue listOf(const QStringList& texts) {
  engine::EncodableList list;
  for (const QString& text : texts)
    list.emplace_back(text);
  return list;
}

}  // namespace

ChannelFileOpenPanel::ChannelFileOpenPanel(engine::BinaryMessenger& messenger)
    : channel_(messenger, QString::fromLatin1(wire::kMethodChannel)) {}

QCoro::Task<std::optional<QString>> ChannelFileOpenPanel::openFile(QList<FileTypeGroup> groups) {
  engine::EncodableList encoded;
  for (const FileTypeGroup& group : groups)
    encoded.emplace_back(
        engine::EncodableMap{{QStringLiteral("label"), group.label},
                             {QStringLiteral("extensions"), listOf(group.extensions)},
                             {QStringLiteral("mimeTypes"), listOf(group.mimeTypes)}});
  auto calling = channel_.invokeMethod(
      QString::fromLatin1(wire::kOpenFile),
      engine::EncodableMap{{QStringLiteral("acceptedTypeGroups"), std::move(encoded)}});
  const engine::EncodableValue answer = co_await calling;
  // An answer that is not a string and an empty string both end as nullopt, so a caller that gets
  // a value has a non-empty one.
  if (answer.isString() && !answer.toString().isEmpty())
    co_return answer.toString();
  co_return std::nullopt;
}

}  // namespace orvane
