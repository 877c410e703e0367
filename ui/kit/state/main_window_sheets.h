#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include "core/src/orchestration/orvane_coordinator_state.h"

namespace orvane {

// The modal sheets of the main window, in their stacking order (later ones on top).
enum class SheetKind { onboarding, login, vocabulary };

// What a sheet is: its key, its size and whether it may grow into the room available.
struct SheetSpec {
  SheetKind kind;
  const char* key;
  QSize size;
  bool growing = false;
  // The message key of its placeholder's title.
  const char* titleKey;
};

const SheetSpec& sheetSpec(SheetKind kind);

// The sheets a state shows, bottom to top: onboarding or else sign-in (never both), then the
// vocabulary sheet.
QList<SheetKind> shownSheets(const OrvaneCoordinatorState& state);

// Where a sheet goes in a window.
struct SheetPlacement {
  // The room available inside the margins.
  QRect room;
  // The card's size.
  QSize card;
  // Whether the card sits in a scroll area (it does not fit the room on some axis).
  bool scrolls = false;
  // The card, or its scroll area, centred in the room.
  QRect frame;

  bool operator==(const SheetPlacement&) const = default;
};

// Margins of 40 (the top one 40 when `topInset` is 0, else the larger of 40 and the inset
// plus 8). A fixed sheet gets exactly its size; a growing one `wanted` bounded by its size and
// the room, on each axis where its size fits the room. On an axis where the card does not fit,
// the scroll area is as large as the room.
SheetPlacement placeSheet(QSize window, const SheetSpec& spec, int topInset,
                          QSize wanted = QSize());

}  // namespace orvane
