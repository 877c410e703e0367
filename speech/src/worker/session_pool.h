#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace orvane {

// Recogniser sessions waiting for reuse, keyed by model folder, so that a model is loaded
// once per folder. At most one idle session is kept per key; a session is freed by destroying
// it. Used by the recognition worker only, one request at a time.
template <typename Session>
class SessionPool {
 public:
  using Factory = std::function<std::unique_ptr<Session>(const QString& key)>;

  explicit SessionPool(Factory create) : create_(std::move(create)) {}
  SessionPool(const SessionPool&) = delete;
  SessionPool& operator=(const SessionPool&) = delete;

  // The key's idle session, or a new one from the factory (whose failure propagates).
  std::unique_ptr<Session> checkout(const QString& key) {
    auto found = idle_.find(key);
    if (found != idle_.end() && !found->second.empty()) {
      std::unique_ptr<Session> session = std::move(found->second.back());
      found->second.pop_back();
      return session;
    }
    ++created_;
    return create_(key);
  }

  // Keeps the session for the key, or frees it when the key already has an idle session.
  void checkin(const QString& key, std::unique_ptr<Session> session) {
    std::vector<std::unique_ptr<Session>>& sessions = idle_[key];
    if (sessions.empty())
      sessions.push_back(std::move(session));
  }

  // Frees every idle session.
  void clear() { idle_.clear(); }

  int created() const { return created_; }
  std::size_t idleCount(const QString& key) const {
    auto found = idle_.find(key);
    return found == idle_.end() ? 0 : found->second.size();
  }

 private:
  Factory create_;
  std::map<QString, std::vector<std::unique_ptr<Session>>> idle_;
  int created_ = 0;
};

}  // namespace orvane
