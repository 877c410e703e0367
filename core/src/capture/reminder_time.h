#pragma once

#include <chrono>

#include "core/src/util/instant.h"

namespace orvane {

// The same instant with its seconds and fractions removed: reminders fire on whole minutes.
inline Instant reminderTimeAtMinute(Instant time) {
  return std::chrono::floor<std::chrono::minutes>(time);
}

}  // namespace orvane
