#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/ports/text_delivery_result.h"

namespace orvane {

// Puts dictated text where the user is typing.
class TextDelivery {
 public:
  virtual ~TextDelivery() = default;

  // Puts the text on the clipboard, waits 120 ms and pastes it into the foreground
  // application with synthetic keys; the outcome says whether delivery was confirmed. An
  // unrecognised outcome counts as `failed`.
  virtual QCoro::Task<TextDeliveryResult> pasteIntoForeground(QString text) = 0;
  virtual QCoro::Task<void> copyToClipboard(QString text) = 0;
};

}  // namespace orvane
