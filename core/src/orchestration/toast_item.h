#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "core/src/util/localized_message.h"

namespace orvane {

// A transient notice. Each toast gets an id "toast-<n>" from a process-wide counter, so ids
// never repeat within a run; two toasts are equal when their ids are.
struct ToastItem {
  ToastItem(LocalizedMessage message, LocalizedMessage title,
            std::optional<LocalizedMessage> actionTitle = std::nullopt,
            std::function<void()> action = {});

  QString id;
  LocalizedMessage title;
  LocalizedMessage message;
  std::optional<LocalizedMessage> actionTitle;
  // Run by the screen when the user picks the action.
  std::function<void()> action;

  bool operator==(const ToastItem& other) const { return id == other.id; }

  // "ToastItem(<id>, <title key>)".
  QString toString() const;
};

}  // namespace orvane
