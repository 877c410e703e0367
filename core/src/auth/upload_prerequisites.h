#pragma once

#include <QString>

#include "core/src/api/content_dek.h"

namespace orvane {

// What every content upload needs: the device credential and the content key. Both are secrets.
struct UploadPrerequisites {
  QString deviceCredential;
  ContentDek contentKey;

  bool operator==(const UploadPrerequisites&) const = default;
};

}  // namespace orvane
