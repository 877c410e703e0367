#pragma once

#include <QPointer>
#include <QWidget>

namespace orvane {

// Puts `replacement` into an owned child slot (a trailing view, say): the old child is deleted,
// the new one becomes a shown child of `owner`.
void replaceOwnedChild(QPointer<QWidget>& slot, QWidget* replacement, QWidget& owner);

}  // namespace orvane
