#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "engine/src/encodable_value.h"

namespace orvane::platform {

// The application in front, as the window system reports it. `name` is its name, else its
// identifier, else empty.
struct ForegroundApplication {
  QString name;
  std::optional<QString> appId;
  std::optional<QString> processPath;

  bool operator==(const ForegroundApplication&) const = default;
};

// Its wire map: "name", "isConsole" (always false on this side), and "appId" and
// "processPath" only when known.
engine::EncodableMap describeForegroundApplication(const ForegroundApplication& application);

// Watches which application is in front.
class ForegroundService : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // None when no application is in front.
  virtual std::optional<ForegroundApplication> frontmost() const = 0;
  // Starts reporting changes.
  virtual void start() = 0;

 signals:
  // Another application came to the front; none when the notice names no application.
  void changed(const std::optional<orvane::platform::ForegroundApplication>& application);
};

}  // namespace orvane::platform
