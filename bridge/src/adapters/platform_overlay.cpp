/*
 * Sends overlay presentations to the native side as method calls and turns native overlay events
 * back into port events. A presentation is flattened into one argument map, joined with the style
 * keys of the extras hook and sent as "overlayPresent"; the copy kept in last_ lets
 * refreshAppearance send it again. Events take the other way: the first connection to
 * eventOccurred subscribes to the platform's event stream, and relayEvent translates those that
 * concern the overlay. After dispose nothing is relayed, and a later connection does not subscribe
 * again.
 */
#include "bridge/src/adapters/platform_overlay.h"

#include <QMetaMethod>

#include "bridge/src/channel/platform_gates.h"
#include "core/src/ports/overlay_level.h"

namespace orvane {

namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

// An absent text becomes a null value under its key, so it stays distinct from a text that is
// present but empty.
EncodableValue optionalText(const std::optional<QString>& text) {
  return text ? EncodableValue(*text) : EncodableValue();
}

// An answer without sources still carries "sources", as an empty list.
EncodableMap answerArguments(const OverlayAgentAnswer& answer) {
  EncodableList sources;
  for (const OverlayAnswerSource& source : answer.sources) {
    sources.emplace_back(
        EncodableMap{{"title", source.title}, {"url", source.url}, {"domain", source.domain}});
  }
  return EncodableMap{{"id", answer.id},
                      {"question", answer.question},
                      {"text", answer.text},
                      {"mode", answer.mode},
                      {"status", toWireName(answer.status)},
                      {"recoverable", answer.recoverable},
                      {"sources", std::move(sources)}};
}

}  // namespace

EncodableMap overlayPresentArguments(const OverlayPresentation& presentation,
                                     qint64 previewRevision) {
  // A count of 1999 gives 1. A negative one is raised to 0 below: -2500 gives -2, then std::max
  // gives 0.
  const qint64 elapsedMs = presentation.elapsed.count() / 1000;  // truncated
  EncodableMap arguments{
      {"mode", toWireName(presentation.mode)},
      {"recordingMode", presentation.recordingMode
                            ? EncodableValue(toWireName(*presentation.recordingMode))
                            : EncodableValue()},
      {"text", optionalText(presentation.text)},
      {"previewText", optionalText(presentation.previewText)},
      {"level", clampOverlayLevel(presentation.level)},
      {"elapsedMs", static_cast<std::int64_t>(std::max<qint64>(elapsedMs, 0))},
      {"previewRevision", static_cast<std::int64_t>(previewRevision)},
  };
  if (presentation.answer)
    arguments.insert("answer", answerArguments(*presentation.answer));
  return arguments;
}

PlatformOverlay::PlatformOverlay(OrvanePlatform& platform) : platform_(platform) {}

// A QCoro task runs at once up to its first suspension, so last_ and the revision are already
// updated while the native call is pending.
QCoro::Task<void> PlatformOverlay::present(OverlayPresentation presentation) {
  if (presentation.mode == OverlayMode::hidden)
    last_.reset();
  else
    last_ = presentation;
  // The revision counts changes of the preview text, not presentations: at revision 3 with "a"
  // stored, another "a" stays at 3, "ab" gives 4 and then an absent text gives 5.
  if (presentation.previewText != lastPreviewText_) {
    lastPreviewText_ = presentation.previewText;
    ++previewRevision_;
  }
  EncodableMap arguments = overlayPresentArguments(presentation, previewRevision_);
  // The hook is asked on every presentation, repeated ones included, which is how
  // refreshAppearance picks up new style keys. An empty result adds none.
  if (extras_) {
    if (const std::optional<EncodableMap> style = extras_(presentation)) {
      for (const auto& [key, value] : *style)
        arguments.insert(key, value);
    }
  }
  QCoro::Task<void> call =
      platform_.invokeVoid(QStringLiteral("overlayPresent"), std::move(arguments));
  co_await std::move(call);
}

QCoro::Task<void> PlatformOverlay::hide() {
  last_.reset();
  QCoro::Task<void> call = platform_.invokeVoid(QStringLiteral("overlayHide"));
  co_await std::move(call);
}

// The level goes through the same clamp as in present but is not stored in last_, so
// refreshAppearance sends the level of the last presentation.
QCoro::Task<void> PlatformOverlay::setLevel(double level) {
  EncodableMap arguments{{"level", clampOverlayLevel(level)}};
  QCoro::Task<void> call =
      platform_.invokeVoid(QStringLiteral("overlaySetLevel"), std::move(arguments));
  co_await std::move(call);
}

// Both keys are sent even without an origin, then both null.
QCoro::Task<void> PlatformOverlay::setOrigin(std::optional<OverlayOrigin> origin) {
  EncodableMap arguments{{"x", origin ? EncodableValue(origin->x) : EncodableValue()},
                         {"y", origin ? EncodableValue(origin->y) : EncodableValue()}};
  QCoro::Task<void> call =
      platform_.invokeVoid(QStringLiteral("overlaySetOrigin"), std::move(arguments));
  co_await std::move(call);
}

QCoro::Task<void> PlatformOverlay::applyTokens(EncodableMap tokens, bool dark) {
  EncodableMap arguments{{"tokens", std::move(tokens)}, {"dark", dark}};
  QCoro::Task<void> call =
      platform_.invokeVoid(QStringLiteral("overlayApplyTokens"), std::move(arguments));
  co_await std::move(call);
}

QCoro::Task<void> PlatformOverlay::applyStrings(QMap<QString, QString> strings) {
  EncodableMap map;
  for (auto it = strings.cbegin(); it != strings.cend(); ++it)
    map.insert(it.key(), it.value());
  EncodableMap arguments{{"strings", std::move(map)}};
  QCoro::Task<void> call =
      platform_.invokeVoid(QStringLiteral("overlayApplyStrings"), std::move(arguments));
  co_await std::move(call);
}

QCoro::Task<void> PlatformOverlay::refreshAppearance() {
  if (!last_)
    co_return;
  // present takes its argument by value, so it works on a copy while it assigns last_ itself. The
  // preview text is normally unchanged here, and then the revision stays as it is.
  QCoro::Task<void> again = present(*last_);
  co_await std::move(again);
}

bool PlatformOverlay::supportsCapsule(const PlatformCapabilities& capabilities) {
  return platform_gates::overlayCapsule(capabilities);
}

QCoro::Task<void> PlatformOverlay::dispose() {
  disposed_ = true;
  disconnect(subscription_);
  co_return;
}

void PlatformOverlay::connectNotify(const QMetaMethod& signal) {
  // Qt calls this for connections to other signals too. The check of subscription_ keeps a single
  // relay: with a second one, each native event would reach every listener twice.
  if (signal != QMetaMethod::fromSignal(&OverlayPort::eventOccurred) || disposed_ || subscription_)
    return;
  subscription_ = connect(&platform_.events(), &PlatformEventStream::eventReceived, this,
                          [this](const PlatformEvent& event) { relayEvent(event); });
}

// The stream also carries events meant for other adapters, such as permission or settings changes;
// they match no branch, leave mapped empty and are dropped.
void PlatformOverlay::relayEvent(const PlatformEvent& event) {
  std::optional<OverlayEvent> mapped;
  if (std::holds_alternative<OverlayFinishEvent>(event)) {
    mapped = OverlayFinishRequested{};
  } else if (std::holds_alternative<OverlayTogglePauseEvent>(event)) {
    mapped = OverlayTogglePauseRequested{};
  } else if (const auto* moved = std::get_if<OverlayMovedEvent>(&event)) {
    mapped = OverlayMoved{moved->origin};
  } else if (const auto* frame = std::get_if<OverlayFrameEvent>(&event)) {
    mapped = OverlayFrameChanged{frame->frame};
  } else if (const auto* action = std::get_if<OverlayAnswerActionEvent>(&event)) {
    mapped = OverlayAnswerAction{action->answerId, action->action, action->url};
  } else if (std::holds_alternative<OverlayCancelEvent>(event)) {
    mapped = OverlayCancelRequested{};
  } else if (std::holds_alternative<OverlayDismissEvent>(event)) {
    mapped = OverlayDismissRequested{};
  }
  if (mapped)
    emit eventOccurred(*mapped);
}

}  // namespace orvane
