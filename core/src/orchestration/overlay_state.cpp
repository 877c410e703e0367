/*
 * Creates overlay states with larger payloads and answers three questions about any state: which
 * text it displays, how it reads in its text form, and whether it ends a run. OverlayController
 * uses displayText() for its presentations and isTerminal() to decide whether to arm the
 * auto-hide. Nothing here changes a state.
 */
#include "core/src/orchestration/overlay_state.h"

#include "core/src/orchestration/message_text.h"
#include "core/src/orchestration/overloaded.h"

namespace orvane {

OverlayState overlayCaptureCompleted(CaptureCompletion completion) {
  // The payload is moved into a shared constant object, so copies of the state share it and none
  // can alter it for the others.
  return OverlayCaptureCompleted{std::make_shared<const CaptureCompletion>(std::move(completion))};
}

OverlayState overlayAnswer(OverlayAgentAnswer answer) {
  return OverlayAnswer{std::make_shared<const OverlayAgentAnswer>(std::move(answer))};
}

std::optional<QString> displayText(const OverlayState& state, const LocalizedLookup& lookup) {
  // The generic case at the end is used only where no exact one matches: hidden, paused and answer
  // have no text. A new state would also land there without a compile error, so one that has text
  // needs its own case.
  return std::visit(Overloaded{
                        [&](const OverlayFailed& s) -> std::optional<QString> {
                          return s.message.resolve(lookup);
                        },
                        [](const OverlayCaptureCompleted& s) -> std::optional<QString> {
                          // The pointer is null in a state built without the helper above, so it
                          // is tested before use.
                          if (!s.completion)
                            return std::nullopt;
                          // The title is taken as it stands, without a lookup.
                          return s.completion->title;
                        },
                        [](const OverlayDraft& s) -> std::optional<QString> { return s.text; },
                        [&](const OverlayProcessing& s) -> std::optional<QString> {
                          if (!s.message)
                            return std::nullopt;
                          return s.message->resolve(lookup);
                        },
                        [&](const OverlayListening& s) -> std::optional<QString> {
                          if (!s.notice)
                            return std::nullopt;
                          return s.notice->resolve(lookup);
                        },
                        [&](const OverlayInserted& s) -> std::optional<QString> {
                          if (!s.notice)
                            return std::nullopt;
                          // Only the detail is returned; OverlayController reads the notice's
                          // title separately.
                          return s.notice->detail.resolve(lookup);
                        },
                        [](const auto&) -> std::optional<QString> { return std::nullopt; },
                    },
                    state);
}

QString toString(const OverlayState& state) {
  const QString prefix = QStringLiteral("OverlayState.");
  // Every state is listed, so a new one does not compile until it has a text form.
  return std::visit(
      Overloaded{
          [&](const OverlayHidden&) { return prefix + QStringLiteral("hidden"); },
          [&](const OverlayListening& s) {
            return prefix + QStringLiteral("listening(") + toWireName(s.mode) +
                   (s.notice ? QStringLiteral(", ") + messageTextForm(*s.notice) : QString()) +
                   u')';
          },
          [&](const OverlayPaused& s) {
            return prefix + QStringLiteral("paused(") + toWireName(s.mode) + u')';
          },
          [&](const OverlayProcessing& s) {
            // Unlike listening, this leaves out the state's message.
            return prefix + QStringLiteral("processing(") + toWireName(s.mode) + u')';
          },
          [&](const OverlayDraft& s) {
            // Gives the length in place of the words: a draft of "hello" reads "5 chars". The size
            // counts UTF-16 units, so an emoji can count as two.
            return prefix + QStringLiteral("draft(") + QString::number(s.text.size()) +
                   QStringLiteral(" chars, ") + toWireName(s.mode) + u')';
          },
          [&](const OverlayInserted& s) {
            if (!s.notice)
              return prefix + QStringLiteral("inserted");
            return prefix + QStringLiteral("inserted(") + messageTextForm(s.notice->title) + u')';
          },
          [&](const OverlayCaptureCompleted&) {
            return prefix + QStringLiteral("captureCompleted");
          },
          [&](const OverlayFailed& s) {
            return prefix + QStringLiteral("failed(") + messageTextForm(s.message) + u')';
          },
          [&](const OverlayAnswer&) { return prefix + QStringLiteral("answer"); },
      },
      state);
}

bool isTerminal(const OverlayState& state) {
  // Adding a state here makes show() arm the 1800 ms timer for it. Answers and drafts are left
  // out, so they stay until something replaces or hides them.
  return std::holds_alternative<OverlayFailed>(state) ||
         std::holds_alternative<OverlayCaptureCompleted>(state) ||
         std::holds_alternative<OverlayInserted>(state);
}

}  // namespace orvane
