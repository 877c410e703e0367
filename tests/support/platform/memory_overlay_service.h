/*
 * Logs each overlay call as a line of text in `calls`, with details of some arguments after a
 * colon, and keeps the last presentation and strings whole. Nothing is drawn. applyTokens()
 * answers with whatever the test put in tokensAccepted.
 */
#pragma once

#include <QStringList>

#include "platform/src/overlay/overlay_service.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// An overlay that records what it was asked to do, one line per call.
class MemoryOverlayService final : public OverlayService, public InMemoryStandIn {
  Q_OBJECT

 public:
  using OverlayService::OverlayService;

  void present(const OrvaneOverlayPresentation& presentation) override {
    calls << QStringLiteral("present:") + presentation.mode;
    last = presentation;
  }
  void hide() override { calls << QStringLiteral("hide"); }
  void setLevel(double level) override {
    calls << QStringLiteral("setLevel:") + QString::number(level);
  }
  void setOrigin(std::optional<double> x, std::optional<double> y) override {
    // One missing coordinate counts as no origin at all: 10 and 20 log "setOrigin:10,20", while 10
    // alone logs "setOrigin:default".
    calls << (x && y ? QStringLiteral("setOrigin:%1,%2").arg(*x).arg(*y)
                     : QStringLiteral("setOrigin:default"));
  }
  void applyStrings(const QMap<QString, QString>& applied) override {
    calls << QStringLiteral("applyStrings");
    strings = applied;
  }
  // The token value itself is ignored; only the theme reaches the log.
  bool applyTokens(const engine::EncodableValue&, bool dark) override {
    calls << (dark ? QStringLiteral("applyTokens:dark") : QStringLiteral("applyTokens:light"));
    return tokensAccepted;
  }
  void handleDisplayChange() override { calls << QStringLiteral("handleDisplayChange"); }

  bool tokensAccepted = true;
  std::optional<OrvaneOverlayPresentation> last;
  QMap<QString, QString> strings;
  QStringList calls;
};

}  // namespace orvane::platform
