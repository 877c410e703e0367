#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace orvane::test::e2e {

// The 16-bit samples of a WAV file (its first channel); none when it cannot be read.
std::optional<std::vector<short>> wavSamples(const QString& path);

}  // namespace orvane::test::e2e
