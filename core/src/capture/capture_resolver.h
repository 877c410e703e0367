#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/capture/capture_decision.h"
#include "core/src/capture/capture_reference_time.h"
#include "core/src/util/cancellation_token.h"

namespace orvane {

// Resolves a quick-capture transcript into a decision with the service's help.
class CaptureResolver {
 public:
  virtual ~CaptureResolver() = default;

  // Failures (format, request, cancellation) reach the caller.
  virtual QCoro::Task<CaptureDecision> resolve(CancellationToken token, QString clientRequestId,
                                               QString locale, CaptureReferenceTime reference,
                                               QString transcript) = 0;
};

}  // namespace orvane
