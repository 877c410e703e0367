#pragma once

namespace orvane {

// Visits a variant with one lambda per member: std::visit(Overloaded{[](const A&) {...}, ...}, v).
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 14 builds the fuzz targets).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace orvane
