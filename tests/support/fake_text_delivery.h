#pragma once

#include <QStringList>
#include <functional>

#include "core/src/ports/text_delivery.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// Records pasted and copied texts; pastes answer `delivered` unless scripted otherwise.
class FakeTextDelivery final : public TextDelivery {
 public:
  QCoro::Task<TextDeliveryResult> pasteIntoForeground(QString text) override;
  QCoro::Task<void> copyToClipboard(QString text) override;

  FakeAnswers<TextDeliveryResult> pastes{TextDeliveryResult{TextDeliveryOutcome::delivered}};
  FakeOutcome copyOutcome;
  // Runs at each paste, before it is answered (a test looks at what is written by then).
  std::function<void()> onPaste;

  QStringList pasted;
  QStringList copied;
};

}  // namespace orvane::test
