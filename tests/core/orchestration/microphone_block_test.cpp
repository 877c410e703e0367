// Whether a recording starts, from the reading of the microphone just before it.
#include "core/src/orchestration/microphone_block.h"

#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// One reading of the microphone and the messages expected for it. A null error key means that no
// block is expected, and the capsule key is then not read; a row with an error key needs both.
struct BlockRow {
  const char* name;
  PermissionStatus status;
  MicrophoneIssue issue;
  const char* errorKey;  // none: the capture is tried
  const char* capsuleKey;
};

// GoogleTest finds this through the namespace of the row type, so it has to stay next to it.
// Failures then show the row's name instead of its bytes.
void PrintTo(const BlockRow& row, std::ostream* out) {
  *out << row.name;
}

class MicrophoneBlockTest : public ::testing::TestWithParam<BlockRow> {};

TEST_P(MicrophoneBlockTest, OnlyNoInputOrARefusalStopsTheStart) {
  const BlockRow& row = GetParam();
  PermissionState permissions;
  permissions.microphone = row.status;
  permissions.microphoneIssue = row.issue;
  const std::optional<MicrophoneBlock> block = microphoneBlock(permissions);
  if (row.errorKey == nullptr) {
    EXPECT_FALSE(block.has_value());
    return;
  }
  // Stops the test here if there is no block, because the next lines dereference the optional.
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(block->error, LocalizedMessage::keyed(QString::fromLatin1(row.errorKey)));
  EXPECT_EQ(block->capsule, LocalizedMessage::keyed(QString::fromLatin1(row.capsuleKey)));
}

// An unknown status does not block, whatever the issue says. A denied one does: with no reason
// given it gets the same messages as a missing device, and only a refusal has its own.
INSTANTIATE_TEST_SUITE_P(
    Readings, MicrophoneBlockTest,
    ::testing::Values(BlockRow{"recordable", PermissionStatus::authorized, MicrophoneIssue::none,
                               nullptr, nullptr},
                      // It may be back since the reading: the capture tells.
                      BlockRow{"sound_server_not_answering", PermissionStatus::unknown,
                               MicrophoneIssue::soundServerUnavailable, nullptr, nullptr},
                      BlockRow{"not_read_yet", PermissionStatus::unknown, MicrophoneIssue::none,
                               nullptr, nullptr},
                      BlockRow{"no_input", PermissionStatus::denied, MicrophoneIssue::noInputDevice,
                               "errorNoMicrophone", "uiNoMicrophoneFound"},
                      BlockRow{"denied_without_a_reason", PermissionStatus::denied,
                               MicrophoneIssue::none, "errorNoMicrophone", "uiNoMicrophoneFound"},
                      BlockRow{"refused", PermissionStatus::denied, MicrophoneIssue::refused,
                               "errorMicrophoneRefused", "uiSoundServerRefused"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
