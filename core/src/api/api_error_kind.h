#pragma once

#include <QString>

namespace orvane {

// What kind of failure a service call met.
enum class ApiErrorKind {
  transport,    // no usable answer: connection, time-out, abort
  http,         // the service answered with a status outside 200-299
  decoding,     // a success answer could not be read
  notSignedIn,  // no credential for a call that needs one
};

// "transport", "http", "decoding", "notSignedIn".
QString apiErrorKindName(ApiErrorKind kind);

}  // namespace orvane
