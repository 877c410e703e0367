#pragma once

#include "core/src/api/api_exception.h"
#include "core/src/util/orvane_exception.h"

namespace orvane {

// The service has content collection switched off for this account (403
// "content_collection_disabled"); the queue marks records skipped.
class ContentCollectionDisabledException : public OrvaneException {
 public:
  explicit ContentCollectionDisabledException(ApiException cause)
      : OrvaneException(cause.message()), cause_(std::move(cause)) {}

  const ApiException& cause() const { return cause_; }

  // "ContentCollectionDisabledException(<the service's message>)".
  QString toString() const override {
    return QStringLiteral("ContentCollectionDisabledException(") + message() + u')';
  }

 private:
  ApiException cause_;
};

}  // namespace orvane
