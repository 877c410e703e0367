#pragma once

#include "engine/src/method_channel.h"
#include "ui/kit/state/file_open_panel.h"

namespace orvane {

// The file-open panel of the engine's plug-in, reached over its method channel.
class ChannelFileOpenPanel final : public FileOpenPanel {
 public:
  explicit ChannelFileOpenPanel(engine::BinaryMessenger& messenger);

  QCoro::Task<std::optional<QString>> openFile(QList<FileTypeGroup> groups) override;

 private:
  engine::MethodChannel channel_;
};

}  // namespace orvane
