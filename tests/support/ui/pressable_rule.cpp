/*
 * Checks one widget tree for controls whose own disabled flag disagrees with the presence of a tap
 * handler. Mismatches are gathered before the result is built, so one failure lists them all.
 */
#include "tests/support/ui/pressable_rule.h"

#include "ui/kit/widgets/hover_pressable.h"

namespace orvane::test {

::testing::AssertionResult pressablesFollowTheirHandlers(const QWidget& root) {
  QStringList broken;
  QList<HoverPressable*> pressables = root.findChildren<HoverPressable*>();
  // findChildren returns descendants only, so the root is added by hand when it is itself a
  // pressable.
  if (auto* self = qobject_cast<HoverPressable*>(const_cast<QWidget*>(&root)))
    pressables.prepend(self);
  for (const HoverPressable* pressable : std::as_const(pressables)) {
    // The widget's own switch (not its parents'): set by setEnabled(false) on it alone.
    const bool switchedOff = pressable->testAttribute(Qt::WA_ForceDisabled);
    // Example: no handler and not switched off gives false != true, so the control is listed.
    if (switchedOff != !pressable->hasTapHandler())
      broken << QStringLiteral("%1 \"%2\" (%3)")
                    .arg(QString::fromLatin1(pressable->metaObject()->className()),
                         pressable->objectName(), pressable->accessibleName())
                    .append(switchedOff ? QStringLiteral(" is switched off with a handler")
                                        : QStringLiteral(" is switched on without a handler"));
  }
  if (broken.isEmpty())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << broken.join(QStringLiteral("; ")).toStdString();
}

}  // namespace orvane::test
