/*
 * Translates overlay calls into channel messages and remembers the last visible presentation. Each
 * method builds its argument map, sends one message and waits for the answer. present() and hide()
 * keep the remembered presentation up to date, and refreshAppearance() feeds it back through
 * present(), so that the style hook is asked again and its new keys reach the native side.
 */
#include "ui/app/runtime/interim/channel_overlay.h"

#include <algorithm>

#include "bridge/src/channel/orvane_platform.h"
#include "core/src/ports/overlay_level.h"
#include "core/src/util/wire_enum.h"

namespace orvane {

engine::EncodableMap ChannelOverlay::argumentsOf(const OverlayPresentation& p) const {
  // An absent text becomes an empty value under its key, so the key itself is sent in either case.
  const auto nullable = [](const std::optional<QString>& text) {
    return text ? engine::EncodableValue(*text) : engine::EncodableValue();
  };
  // The level is clamped, and a negative elapsed time is sent as 0: -250 ms gives 0, 1500 ms gives
  // 1500.
  engine::EncodableMap arguments{
      {QStringLiteral("mode"), toWireName(p.mode)},
      {QStringLiteral("recordingMode"), p.recordingMode
                                            ? engine::EncodableValue(toWireName(*p.recordingMode))
                                            : engine::EncodableValue()},
      {QStringLiteral("text"), nullable(p.text)},
      {QStringLiteral("previewText"), nullable(p.previewText)},
      {QStringLiteral("level"), clampOverlayLevel(p.level)},
      {QStringLiteral("elapsedMs"),
       static_cast<std::int64_t>(std::max<qint64>(
           0, std::chrono::duration_cast<std::chrono::milliseconds>(p.elapsed).count()))},
  };
  // Two ways lead to no style keys: no hook is installed, or the hook answers nullopt for this
  // presentation.
  if (styleHook_) {
    if (const std::optional<engine::EncodableMap> style = styleHook_(p))
      for (const auto& [key, value] : *style)
        arguments.insert(key, value);
  }
  return arguments;
}

QCoro::Task<void> ChannelOverlay::present(OverlayPresentation presentation) {
  // Remembered before the call is awaited, so a refresh that comes while the native side is still
  // answering, or after it failed, already uses this presentation. A hidden one is still sent but
  // clears the memory, so a later refresh cannot bring the capsule back.
  if (presentation.mode == OverlayMode::hidden)
    lastShown_.reset();
  else
    lastShown_ = presentation;
  auto call = platform_.invokeVoid(QStringLiteral("overlayPresent"), argumentsOf(presentation));
  co_await call;
}

QCoro::Task<void> ChannelOverlay::hide() {
  lastShown_.reset();
  auto call = platform_.invokeVoid(QStringLiteral("overlayHide"));
  co_await call;
}

QCoro::Task<void> ChannelOverlay::setLevel(double level) {
  auto call = platform_.invokeVoid(
      QStringLiteral("overlaySetLevel"),
      engine::EncodableMap{{QStringLiteral("level"), clampOverlayLevel(level)}});
  co_await call;
}

QCoro::Task<void> ChannelOverlay::setOrigin(std::optional<OverlayOrigin> origin) {
  // Without an origin both keys are still sent, each with an empty value.
  engine::EncodableMap arguments{
      {QStringLiteral("x"), origin ? engine::EncodableValue(origin->x) : engine::EncodableValue()},
      {QStringLiteral("y"), origin ? engine::EncodableValue(origin->y) : engine::EncodableValue()},
  };
  auto call = platform_.invokeVoid(QStringLiteral("overlaySetOrigin"), std::move(arguments));
  co_await call;
}

QCoro::Task<void> ChannelOverlay::applyStrings(engine::EncodableMap strings) {
  auto call =
      platform_.invokeVoid(QStringLiteral("overlayApplyStrings"),
                           engine::EncodableMap{{QStringLiteral("strings"), std::move(strings)}});
  co_await call;
}

QCoro::Task<void> ChannelOverlay::applyTokens(engine::EncodableMap tokens, bool dark) {
  auto call =
      platform_.invokeVoid(QStringLiteral("overlayApplyTokens"),
                           engine::EncodableMap{{QStringLiteral("tokens"), std::move(tokens)},
                                                {QStringLiteral("dark"), dark}});
  co_await call;
}

QCoro::Task<void> ChannelOverlay::refreshAppearance() {
  // Nothing has been shown yet, or it was hidden since: no message is sent.
  if (!lastShown_)
    co_return;
  const OverlayPresentation again = *lastShown_;
  auto presenting = present(again);
  co_await presenting;
}

}  // namespace orvane
