#pragma once

#include <QString>
#include <exception>

#include "core/src/util/localized_message.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

// The one line of text a sign-in control shows for a failure: the sign-in wordings of the
// service's codes first, then the message the request layer attaches to its failures, then the
// sentence of the failure's kind (failureMessage); never the failure's own text.
struct AuthErrorText {
  // The message, always keyed. Never fails.
  static LocalizedMessage message(const std::exception& error);
  // The message in the language of `l10n`.
  static QString friendly(const std::exception& error, const AppL10n& l10n);
  // For a failure caught as `catch (...)`.
  static QString friendly(const std::exception_ptr& error, const AppL10n& l10n);
};

}  // namespace orvane
