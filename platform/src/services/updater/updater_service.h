#pragma once

#include <QObject>
#include <exception>

#include "engine/src/encodable_value.h"

namespace orvane::platform {

// The updater was asked to act although the build declares no update feed.
class UpdaterNotConfigured : public std::exception {
 public:
  const char* what() const noexcept override { return "the updater is not configured"; }
};

// Checks the update feed and remembers the user's choices.
class UpdaterService : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // {"isConfigured", "canCheckForUpdates", "candidates", "availableVersion", "skippedVersion"}.
  virtual engine::EncodableMap wire() const = 0;
  // Throw UpdaterNotConfigured, or another failure.
  virtual void checkNow(bool userInitiated) = 0;
  virtual void channelDidChange(bool betaEnabled) = 0;
  // Starts the periodic feed checks.
  virtual void startProbing() = 0;

 signals:
  // The state changed; may be emitted from a thread of the updater's own.
  void stateChanged(const orvane::engine::EncodableMap& state);
};

}  // namespace orvane::platform
