#pragma once

#include <QStringList>
#include <exception>

#include "platform/src/services/system/system_service.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// The system service over values held in memory. Until folders are configured, appPaths
// fails; the save dialog answers `saveOutcome` at once.
class MemorySystemService final : public SystemService, public InMemoryStandIn {
 public:
  MemorySystemService();

  engine::EncodableMap systemInfo() override { return info; }
  engine::EncodableMap buildConfig() override { return build; }
  engine::EncodableMap appPaths() override;
  void reveal(const QString& path) override;
  void openUrl(const QString& text) override;
  void saveTextFile(const QString& suggestedName, const QString& text,
                    SaveCompletion done) override;

  engine::EncodableMap info;
  engine::EncodableMap build;
  std::optional<engine::EncodableMap> paths;
  std::exception_ptr revealFailure;
  std::exception_ptr openFailure;
  Outcome<std::optional<QString>> saveOutcome = std::optional<QString>();
  QStringList calls;
};

}  // namespace orvane::platform
