/*
 * Decides which modal sheets a state shows and where each one goes in the window. placeSheet works
 * in steps: the room inside the margins, the card's size, whether that fits, and last the centred
 * frame.
 */
#include "ui/kit/state/main_window_sheets.h"

#include <array>

namespace orvane {

namespace {

constexpr int kMargin = 40;
constexpr int kInsetGap = 8;

// sheetSpec indexes this table by the enumerator's value, so the rows must keep the order of
// SheetKind.
const std::array<SheetSpec, 3> kSheets{{
    {SheetKind::onboarding, "sheet-onboarding", QSize(720, 540), false, "uiSetUpOrvaneAccess"},
    {SheetKind::login, "sheet-login", QSize(720, 540), false, "uiSignIn"},
    {SheetKind::vocabulary, "sheet-vocabulary", QSize(560, 320), true, "vocabularyPageTitle"},
}};

int grownAxis(int size, int wanted, int room) {
  // std::clamp requires a lower bound no greater than the upper one, so this case is answered
  // first. For size 560 and wanted 700, a room of 640 gives 640, while a room of 500 gives 560,
  // which then scrolls.
  if (size > room)
    return size;
  return std::clamp(wanted, size, room);
}

}  // namespace

const SheetSpec& sheetSpec(SheetKind kind) {
  return kSheets[std::size_t(kind)];
}

QList<SheetKind> shownSheets(const OrvaneCoordinatorState& state) {
  QList<SheetKind> sheets;
  if (state.firstRun.showOnboarding)
    sheets << SheetKind::onboarding;
  else if (state.firstRun.showLogin)
    sheets << SheetKind::login;
  if (state.showVocabularyManager)
    sheets << SheetKind::vocabulary;
  return sheets;
}

SheetPlacement placeSheet(QSize window, const SheetSpec& spec, int topInset, QSize wanted) {
  // An inset of 28 gives max(40, 36) = 40; an inset of 52 gives 60.
  const int top = topInset == 0 ? kMargin : std::max(kMargin, topInset + kInsetGap);
  const QSize roomSize(std::max(0, window.width() - 2 * kMargin),
                       std::max(0, window.height() - top - kMargin));
  SheetPlacement placement;
  placement.room = QRect(QPoint(kMargin, top), roomSize);
  placement.card = spec.size;
  // The default `wanted` is -1 by -1, which grownAxis raises to the sheet's own size.
  if (spec.growing)
    placement.card = QSize(grownAxis(spec.size.width(), wanted.width(), roomSize.width()),
                           grownAxis(spec.size.height(), wanted.height(), roomSize.height()));
  const bool fitsWidth = placement.card.width() <= roomSize.width();
  const bool fitsHeight = placement.card.height() <= roomSize.height();
  placement.scrolls = !fitsWidth || !fitsHeight;
  const QSize frame(fitsWidth ? placement.card.width() : roomSize.width(),
                    fitsHeight ? placement.card.height() : roomSize.height());
  // A 720 by 540 card in a 1000 by 700 window without inset has a room of 920 by 620, so its frame
  // starts at (140, 80).
  placement.frame = QRect(placement.room.left() + (roomSize.width() - frame.width()) / 2,
                          placement.room.top() + (roomSize.height() - frame.height()) / 2,
                          frame.width(), frame.height());
  return placement;
}

}  // namespace orvane
