#pragma once

namespace orvane {

// Visits a variant with one lambda per member: std::visit(Overloaded{[](const A&) {...}, ...}, v).
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace orvane
