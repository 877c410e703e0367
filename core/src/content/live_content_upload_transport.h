/*
 * Joins the session and the collection client behind the transport interface, holding both by
 * reference and owning neither.
 */
#pragma once

#include "core/src/content/content_upload_transport.h"

namespace orvane {

// A forward declaration is enough, since only a reference is held.
class SessionManager;

// The upload transport over the signed-in session; both must outlive it.
class LiveContentUploadTransport final : public ContentUploadTransport {
 public:
  LiveContentUploadTransport(SessionManager& session, ContentCollectionClient& client)
      : session_(session), client_(client) {}

  bool isCollectionEnabled() const override;
  QCoro::Task<UploadPrerequisites> prerequisites() override;
  QCoro::Task<ContentItemAccepted> createItem(QString deviceCredential,
                                              CreateContentItemRequest request) override;
  // The same client that createItem() goes through, so both routes share its state.
  ContentCollectionClient& client() override { return client_; }

 private:
  SessionManager& session_;
  ContentCollectionClient& client_;
};

}  // namespace orvane
