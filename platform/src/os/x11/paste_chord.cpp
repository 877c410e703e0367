/*
 * Chooses the key chord that pastes into a window and turns it into the key edges to send.
 * pasteChordFor() looks the window up in the terminal table, readsPrimarySelection() tells from
 * the chord which selection must hold the text, and pasteKeyEdges() builds the sequence. Nothing
 * here sends a key or keeps state.
 */
#include "platform/src/os/x11/paste_chord.h"

#include "core/src/util/terminal_window_classes.h"

namespace orvane::platform {

PasteChord pasteChordFor(const QString& windowClass, const QString& instance) {
  const TerminalWindowClass* terminal = terminalWindowClass(windowClass);
  // The instance name counts only when the class matches no terminal.
  if (terminal == nullptr)
    terminal = terminalWindowClass(instance);
  if (terminal == nullptr)
    return PasteChord::controlV;
  switch (terminal->paste) {
    case TerminalPaste::shiftInsert:
      return PasteChord::shiftInsert;
    case TerminalPaste::controlShiftV:
      break;
  }
  return PasteChord::controlShiftV;
}

bool readsPrimarySelection(PasteChord chord) {
  return chord == PasteChord::shiftInsert;
}

std::vector<KeyEdge> pasteKeyEdges(const std::vector<std::uint32_t>& heldModifiers,
                                   const PasteKeycodes& keys, PasteChord chord) {
  std::vector<std::uint32_t> modifiers;
  std::uint32_t key = keys.v;
  switch (chord) {
    case PasteChord::controlV:
      modifiers = {keys.control};
      break;
    case PasteChord::controlShiftV:
      modifiers = {keys.control, keys.shift};
      break;
    case PasteChord::shiftInsert:
      modifiers = {keys.shift};
      key = keys.insert;
      break;
  }
  std::vector<KeyEdge> edges;
  // A held Alt would otherwise join the chord; the held keys are not pressed again afterwards.
  for (const std::uint32_t held : heldModifiers)
    edges.push_back({held, false});
  for (const std::uint32_t modifier : modifiers)
    edges.push_back({modifier, true});
  edges.push_back({key, true});
  edges.push_back({key, false});
  for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
    edges.push_back({*modifier, false});
  return edges;
}

}  // namespace orvane::platform
