#pragma once

#include <QString>

namespace orvane {

// `id` as one segment of a request path: every character but the unreserved ones is
// percent-encoded, so an id that holds "/", "?", "#" or "%" can never reach another resource
// of the service. An id that is empty, "." or ".." would name the parent or the collection
// itself: it throws an ApiException of kind decoding, and no request is made.
QString pathSegment(const QString& id);

}  // namespace orvane
