/*
 * Swaps the widget held in a slot, leaving the old one for the event loop to delete.
 */
#include "ui/kit/widgets/owned_child.h"

namespace orvane {

void replaceOwnedChild(QPointer<QWidget>& slot, QWidget* replacement, QWidget& owner) {
  if (slot && slot != replacement)
    slot->deleteLater();
  slot = replacement;
  if (slot) {
    slot->setParent(&owner);
    // setParent() hides a widget, so show() has to come after it.
    slot->show();
  }
}

}  // namespace orvane
