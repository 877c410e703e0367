/*
 * Records each text before awaiting its answer, so a paste or copy that is held or fails is still
 * listed.
 */
#include "tests/support/fake_text_delivery.h"

namespace orvane::test {

QCoro::Task<TextDeliveryResult> FakeTextDelivery::pasteIntoForeground(QString text) {
  pasted.append(text);
  if (onPaste)
    onPaste();
  co_return co_await pastes.next();
}

QCoro::Task<void> FakeTextDelivery::copyToClipboard(QString text) {
  copied.append(text);
  co_await copyOutcome.pass();
}

}  // namespace orvane::test
