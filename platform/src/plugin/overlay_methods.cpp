/*
 * Turns overlay calls of the channel into calls on the overlay service, which may be null.
 * Presenting, strings and tokens are refused without a service, while level, hide and origin still
 * answer an empty map, so success there does not prove that a panel exists. The order of the
 * checks differs between the methods and decides which code the caller sees when both the
 * arguments and the service are missing.
 */
#include <cmath>

#include "platform/src/overlay/orvane_overlay_presentation.h"
#include "platform/src/plugin/method_handlers.h"

namespace orvane::platform::methods {

namespace {

const QString kOverlayUnavailable = QStringLiteral("overlay controller unavailable");

}  // namespace

void overlayPresent(PluginServices& services, const OrvaneArgs& args,
                    const engine::MethodResult& result) {
  // Parsed before the service is looked up, so an unknown mode gets invalidArgument even when
  // there is no overlay.
  const std::optional<OrvaneOverlayPresentation> presentation =
      OrvaneOverlayPresentation::parse(args);
  if (!presentation) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("mode is missing or unknown"));
    return;
  }
  OverlayService* overlay = services.overlay();
  if (overlay == nullptr) {
    refuse(result, channel_code::overlayFailed, kOverlayUnavailable);
    return;
  }
  overlay->present(*presentation);
  answerEmpty(result);
}

void overlaySetLevel(PluginServices& services, const OrvaneArgs& args,
                     const engine::MethodResult& result) {
  const std::optional<double> level = args.doubleValue(QStringLiteral("level"));
  if (!level) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("level is required"));
    return;
  }
  // A missing level was refused above with or without a service. A level out of range is not
  // refused but clamped on its way to the service.
  if (OverlayService* overlay = services.overlay())
    overlay->setLevel(clampedOverlayLevel(*level));
  answerEmpty(result);
}

void overlayHide(PluginServices& services, const OrvaneArgs&, const engine::MethodResult& result) {
  if (OverlayService* overlay = services.overlay())
    overlay->hide();
  answerEmpty(result);
}

void overlaySetOrigin(PluginServices& services, const OrvaneArgs& args,
                      const engine::MethodResult& result) {
  const QString xKey = QStringLiteral("x");
  const QString yKey = QStringLiteral("y");
  std::optional<double> x;
  std::optional<double> y;
  // With neither key sent, both values stay empty and the service receives two empty optionals.
  // One key alone is refused: for x = 10 without y, y is empty and the test below fails.
  if (args.has(xKey) || args.has(yKey)) {
    x = args.doubleValue(xKey);
    y = args.doubleValue(yKey);
    // The panel cannot stand at a coordinate that is not a finite number, nor can the
    // remembered origin hold one.
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) {
      refuse(result, channel_code::invalidArgument,
             QStringLiteral("x and y must be sent together"));
      return;
    }
  }
  if (OverlayService* overlay = services.overlay())
    overlay->setOrigin(x, y);
  answerEmpty(result);
}

void overlayApplyStrings(PluginServices& services, const OrvaneArgs& args,
                         const engine::MethodResult& result) {
  // The service is checked before the arguments, the reverse of overlayPresent: without an
  // overlay, even a malformed map gets overlayFailed.
  OverlayService* overlay = services.overlay();
  if (overlay == nullptr) {
    refuse(result, channel_code::overlayFailed, kOverlayUnavailable);
    return;
  }
  const std::optional<QMap<QString, QString>> strings = args.stringMap(QStringLiteral("strings"));
  if (!strings) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("strings must be a string map"));
    return;
  }
  overlay->applyStrings(*strings);
  answerEmpty(result);
}

void overlayApplyTokens(PluginServices& services, const OrvaneArgs& args,
                        const engine::MethodResult& result) {
  OverlayService* overlay = services.overlay();
  if (overlay == nullptr) {
    refuse(result, channel_code::overlayFailed, kOverlayUnavailable);
    return;
  }
  const engine::EncodableValue* tokens = args.value(QStringLiteral("tokens"));
  const std::optional<bool> dark = args.boolValue(QStringLiteral("dark"));
  // This asks whether dark was given, not whether it is true: dark = false passes and is handed
  // on.
  if (tokens == nullptr || !dark) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("tokens and dark are required"));
    return;
  }
  // So far only presence was checked. The service judges the contents, and its false is answered
  // with the same code as a missing argument, so only the message tells the two apart.
  if (!overlay->applyTokens(*tokens, *dark)) {
    refuse(result, channel_code::invalidArgument,
           QStringLiteral("tokens payload is incomplete or malformed (37 values required)"));
    return;
  }
  answerEmpty(result);
}

}  // namespace orvane::platform::methods
