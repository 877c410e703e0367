#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/src/api/api_client.h"
#include "core/src/audio/audio_transcode_exception.h"
#include "core/src/content/content_audio_preparer.h"
#include "core/src/content/content_collection_client.h"
#include "core/src/content/content_upload_queue.h"
#include "core/src/content/content_upload_records.h"
#include "core/src/content/content_upload_transport.h"
#include "core/src/crypto/content_crypto.h"
#include "tests/support/content_object_verifier.h"
#include "tests/support/content_upload_fakes.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/service/loopback_service.h"

namespace orvane::test {

// The history as a list in memory; `onUpdate` lets a test change a record mid-upload.
class MemoryUploadRecords final : public ContentUploadRecords {
 public:
  QList<ContentUploadRecord> records() const override { return list; }
  std::optional<ContentUploadRecord> record(const QString& id) const override {
    for (const ContentUploadRecord& r : list)
      if (r.id == id)
        return r;
    return std::nullopt;
  }
  QCoro::Task<void> update(QString id, ProgressChange change) override {
    for (ContentUploadRecord& r : list)
      if (r.id == id)
        change(r.upload);
    if (onUpdate)
      onUpdate(id);
    co_return;
  }
  ContentUploadRecord& at(const QString& id) {
    for (ContentUploadRecord& r : list)
      if (r.id == id)
        return r;
    throw std::out_of_range("no record");
  }

  QList<ContentUploadRecord> list;
  std::function<void(const QString&)> onUpdate;
};

}  // namespace orvane::test
