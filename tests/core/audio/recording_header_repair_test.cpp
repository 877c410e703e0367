// A recording cut off by a kill has its header brought up to the samples it holds; a file that
// holds more than its recording could have lasted is no recording of this program and is not
// touched.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/src/audio/recording_header_repair.h"
#include "core/src/util/wav_format.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kSecond = 32000;  // bytes of 16 kHz mono 16-bit samples

struct HeaderCase {
  const char* name;
  std::uint64_t held;      // bytes of samples after the header
  std::uint64_t declared;  // bytes its header declares
  std::optional<Duration> longest;
  RecordingHeaderRepair expected;
};

void PrintTo(const HeaderCase& c, std::ostream* out) {
  *out << c.name;
}

class RecordingHeaderRepairTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(RecordingHeaderRepairTest, DeclaresWhatARecordingHoldsAndLeavesAnythingLongerAlone) {
  const HeaderCase& c = GetParam();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("multiSpeaker-1700000000000.wav"));
  const QByteArray header = buildWavHeader(kRecordingWavFormat, c.declared);
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(header);
    ASSERT_TRUE(out.resize(qint64(header.size() + c.held)));  // sparse
  }

  EXPECT_EQ(repairRecordingHeader(path, c.longest), c.expected);

  QFile in(path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_EQ(in.size(), qint64(header.size() + c.held));
  const QByteArray after = in.read(header.size());
  if (c.expected == RecordingHeaderRepair::repaired)
    EXPECT_EQ(after, buildWavHeader(kRecordingWavFormat, c.held));
  else
    EXPECT_EQ(after, header);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RecordingHeaderRepairTest,
    ::testing::Values(
        HeaderCase{"cutOffWithoutALimit", 90 * kSecond, 0, std::nullopt,
                   RecordingHeaderRepair::repaired},
        HeaderCase{"cutOffWithinItsTime", 90 * kSecond, 60 * kSecond, 120s,
                   RecordingHeaderRepair::repaired},
        HeaderCase{"exactlyItsTime", 90 * kSecond, 0, 90s, RecordingHeaderRepair::repaired},
        HeaderCase{"aSampleLongerThanItsTime", 90 * kSecond + 2, 0, 90s,
                   RecordingHeaderRepair::tooLong},
        // 2 GiB of nothing under a recording's name, an hour after the time in its name.
        HeaderCase{"sparseTwoGibibytes", 2ull << 30, 0, 1h, RecordingHeaderRepair::tooLong},
        // Already declaring what it holds, but more than it could have been recorded for.
        HeaderCase{"wholeButTooLong", 90 * kSecond, 90 * kSecond, 60s,
                   RecordingHeaderRepair::tooLong},
        HeaderCase{"whole", 90 * kSecond, 90 * kSecond, 120s, RecordingHeaderRepair::whole},
        HeaderCase{"stampedAfterItsLastWrite", 6 * kSecond, 0, -1min,
                   RecordingHeaderRepair::tooLong}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
