#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace orvane {

enum class BannerStyle { info, warning };
enum class BannerVariant { inlineBox, hero };

// What a banner says. Two infos are equal when style, title, message and action label are;
// the callback takes no part.
struct BannerInfo {
  BannerStyle style = BannerStyle::info;
  QString title;
  QString message;
  std::optional<QString> actionLabel;
  std::function<void()> onAction;

  bool operator==(const BannerInfo& other) const {
    return style == other.style && title == other.title && message == other.message &&
           actionLabel == other.actionLabel;
  }
  // An action shows only with a label.
  bool hasAction() const { return actionLabel.has_value(); }
};

}  // namespace orvane
