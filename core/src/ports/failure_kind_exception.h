#pragma once

#include <QString>

#include "core/src/util/orvane_exception.h"
#include "core/src/util/wire_enum.h"

namespace orvane {

// Base of the port failures that carry a failure kind. `Derived` names itself with
// `static constexpr const char* kTypeName`; the text form is
// "<TypeName>(<Kind>.<value>): <message>".
template <typename Derived, WireEnum Kind>
class FailureKindException : public OrvaneException {
 public:
  FailureKindException(Kind kind, QString message)
      : OrvaneException(std::move(message)), kind_(kind) {}

  Kind kind() const { return kind_; }

  QString toString() const override {
    return QString::fromLatin1(Derived::kTypeName) + u'(' + toText(kind_) + QStringLiteral("): ") +
           message();
  }

 private:
  Kind kind_;
};

}  // namespace orvane
