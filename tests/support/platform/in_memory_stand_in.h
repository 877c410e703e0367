#pragma once

namespace orvane::platform {

// Carried by every in-memory stand-in of a system facility (the services and parts of this
// folder), so that a test can tell by type that the backends the program runs on hold none of
// them. What the program runs on where Linux lacks a facility is a class of its own instead.
class InMemoryStandIn {
 public:
  virtual ~InMemoryStandIn() = default;
};

}  // namespace orvane::platform
