/*
 * Stores shell requests in public fields for tests to read back, and takes its answers from fields
 * that tests set beforehand. Applying a status item or a language can throw AppShellError; both
 * check before they store, so a refused call leaves the earlier value in place.
 */
#pragma once

#include <QStringList>
#include <vector>

#include "platform/src/services/app_shell/app_shell_service.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// The application shell in memory: it keeps the last appearance, menu and language asked for.
class MemoryAppShellService final : public AppShellService, public InMemoryStandIn {
  Q_OBJECT

 public:
  explicit MemoryAppShellService(std::optional<QString> domain = std::nullopt)
      : domain(std::move(domain)) {}

  void statusItemApply(const StatusItemRequest& request) override {
    if (statusItemRefusal)
      throw AppShellError(*statusItemRefusal);
    statusItem = request;
  }
  void statusItemDestroy() override { statusItem.reset(); }
  void appMenuApply(const engine::EncodableMap& items) override { menu = items; }
  void setNativeUiLanguage(const QString& requested) override {
    // The match is exact and case-sensitive: "en" is stored, while "EN" or "en-US" throws.
    if (requested != u"zh-Hans" && requested != u"en" && requested != u"system")
      throw AppShellError(
          QStringLiteral("language must be one of zh-Hans/en/system, got \"%1\"").arg(requested));
    language = requested;
  }
  bool hasRestoredMainFrame() override { return restoredMainFrame; }

  const std::optional<QString> domain;
  // While set, statusItemApply() throws with this text; statusItemDestroy() ignores it.
  std::optional<QString> statusItemRefusal;
  std::optional<StatusItemRequest> statusItem;
  engine::EncodableMap menu;
  QString language;
  bool restoredMainFrame = false;
};

}  // namespace orvane::platform
