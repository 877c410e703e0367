#pragma once

#include <QString>
#include <optional>

namespace orvane {

// A value that is being loaded, has arrived, or failed to load (with the failure's text), for
// views that show each case.
template <typename T>
struct AsyncValue {
  enum class Status { loading, ready, failed };

  Status status = Status::loading;
  std::optional<T> value;
  QString error;

  static AsyncValue loading() { return {}; }
  static AsyncValue ready(T value) { return {Status::ready, std::move(value), QString()}; }
  static AsyncValue failed(QString error) {
    return {Status::failed, std::nullopt, std::move(error)};
  }

  bool isLoading() const { return status == Status::loading; }
  bool isReady() const { return status == Status::ready; }
  bool isFailed() const { return status == Status::failed; }

  bool operator==(const AsyncValue&) const = default;
};

}  // namespace orvane
