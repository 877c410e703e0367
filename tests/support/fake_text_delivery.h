#pragma once

#include <QStringList>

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

  QStringList pasted;
  QStringList copied;
};

}  // namespace orvane::test
