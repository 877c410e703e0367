// How long a recording no record holds may be taken to last: the header's word for a meeting
// or a dictation whatever its name says, what the header leaves out only as far as a kill or the
// name allows.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/src/audio/plausible_recording_length.h"
#include "core/src/util/wav_format.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

// The last write of every file below.
const Instant kModified = instantFromMicros(1'800'000'000'000'000);
// 2 GiB of 16 kHz mono 16-bit samples.
constexpr Duration kTwoGibibytes{67'108'864'000};

struct LengthCase {
  const char* name;
  RecordingMode mode;
  // The start its name gives, before its last write (negative: after it); none: merged.
  std::optional<Duration> namedBefore;
  Duration declared;
  Duration held;
  std::optional<Duration> expected;
};

void PrintTo(const LengthCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr auto meeting = RecordingMode::multiSpeaker;
constexpr auto dictation = RecordingMode::singleSpeaker;
constexpr std::optional<Duration> merged = std::nullopt;
constexpr std::optional<Duration> refused = std::nullopt;

class PlausibleRecordingLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(PlausibleRecordingLengthTest, TakesWhatARecordingOfThisProgramCanHold) {
  const LengthCase& c = GetParam();
  RecordingLengthEvidence file;
  file.mode = c.mode;
  if (c.namedBefore)
    file.namedStart = kModified - *c.namedBefore;
  file.modified = kModified;
  file.declared = c.declared;
  file.held = c.held;
  EXPECT_EQ(plausibleRecordingLength(file), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlausibleRecordingLengthTest,
    ::testing::Values(
        // Named when its mix was made, at the meeting's end.
        LengthCase{"mergedTenMinuteMeeting", meeting, merged, 600s, 600s, 600s},
        // Its name's time two seconds before the mix was written whole, read as a start.
        LengthCase{"tenMinuteMeetingNamedAtItsEnd", meeting, 2s, 600s, 600s, 600s},
        LengthCase{"mergedThreeHourMeeting", meeting, merged, 3h, 3h, 3h},
        // The mixer writes its file whole: a merged name over a file its header leaves
        // minutes of is no mix of this program.
        LengthCase{"mergedWithMinutesUndeclared", meeting, merged, 60s, 600s, refused},
        // A zero header over 2 GiB of nothing, named an hour before its last change.
        LengthCase{"sparseFake", meeting, 1h, 0s, kTwoGibibytes, refused},
        LengthCase{"sparseFakeStampedLater", meeting, -1h, 0s, kTwoGibibytes, refused},
        LengthCase{"sparseFakeMerged", meeting, merged, 0s, kTwoGibibytes, refused},
        // Killed while it recorded: the header of an earlier build declared nothing, and the
        // name allows what the file holds.
        LengthCase{"killedMeetingWithinItsName", meeting, 10min, 0s, 600s, 600s},
        LengthCase{"killedMeetingLongerThanItsName", meeting, 10min, 0s, 1200s, refused},
        // The clock went back an hour while it recorded: its name's start is after its end.
        LengthCase{"clockSetBackMeeting", meeting, -1h, 600s, 600s, 600s},
        LengthCase{"clockSetBackKilledMeeting", meeting, -1h, 598s, 600s, 600s},
        LengthCase{"clockSetBackAtTheTail", meeting, -1h, 596s, 600s, 600s},
        LengthCase{"clockSetBackPastTheTail", meeting, -1h, 596s, 600s + 1us, refused},
        LengthCase{"clockSetBackWithoutAHeader", meeting, -1h, 0s, 6s, refused},
        // Back half an hour twenty minutes into a meeting of forty.
        LengthCase{"clockSetBackPartWay", meeting, 10min, 2400s, 2400s, 2400s},
        // Back a little: the margin still covers what the header left out.
        LengthCase{"clockSetBackALittle", meeting, -2min, 0s, 60s, 60s},
        // A dictation's header is its writer's word as a meeting's is; what it leaves out is held
        // to the name.
        LengthCase{"dictationWithinItsName", dictation, 1min, 60s, 60s, 60s},
        LengthCase{"dictationAtItsNameAndMargin", dictation, 1min, 360s, 360s, 360s},
        LengthCase{"dictationLongerThanItsName", dictation, 1min, 360s + 1us, 360s + 1us,
                   360s + 1us},
        LengthCase{"killedDictation", dictation, 1min, 0s, 60s, 60s},
        LengthCase{"killedDictationLongerThanItsName", dictation, 1min, 0s, 600s, refused},
        LengthCase{"sparseDictation", dictation, 1h, 0s, kTwoGibibytes, refused},
        // Ten minutes of dictation, the clock set back while it recorded by 0, 3, 7 (more than
        // the margin, less than the recording) and 12 minutes (its start after its end).
        LengthCase{"tenMinuteDictation", dictation, 10min, 600s, 600s, 600s},
        LengthCase{"tenMinuteDictationSetBackThree", dictation, 7min, 600s, 600s, 600s},
        LengthCase{"tenMinuteDictationSetBackSeven", dictation, 3min, 600s, 600s, 600s},
        LengthCase{"tenMinuteDictationSetBackTwelve", dictation, -2min, 600s, 600s, 600s},
        // Killed at its end: the header declares all but the last refresh.
        LengthCase{"killedTenMinuteDictationSetBackSeven", dictation, 3min, 598s, 600s, 600s},
        LengthCase{"sparseDictationSetBackSeven", dictation, 3min, 0s, kTwoGibibytes, refused},
        LengthCase{"clockSetBackDictation", dictation, -1h, 60s, 60s, 60s},
        LengthCase{"clockSetBackKilledDictation", dictation, -1h, 58s, 60s, 60s},
        LengthCase{"clockSetBackDictationWithoutAHeader", dictation, -1h, 0s, 60s, refused}),
    [](const auto& info) { return std::string(info.param.name); });

// What is read of a file: the header's data size and the whole frames behind it, the start in
// the name (none for a merged meeting's), the last write.
TEST(RecordingLengthEvidenceTest, ReadsTheHeaderTheSizeAndTheName) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto write = [&](const QString& name, std::uint64_t declared, qint64 held) {
    const QString path = folder.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(buildWavHeader(kRecordingWavFormat, declared));
    EXPECT_TRUE(out.resize(kWavHeaderBytes + held));  // sparse
    return path;
  };
  const QString killed = write(QStringLiteral("multiSpeaker-1700000000000.wav"), 64000, 96001);
  const QString mix = write(QStringLiteral("multiSpeaker-merged-1700000000000.wav"), 96000, 96000);
  const QString stranger = write(QStringLiteral("notes-1700000000000.wav"), 96000, 96000);

  RecordingLengthEvidence expected;
  expected.mode = RecordingMode::multiSpeaker;
  expected.namedStart = instantFromMicros(1'700'000'000'000'000);
  expected.modified = kModified;
  expected.declared = 2s;
  expected.held = 3s;  // whole frames: the odd byte is no sample
  EXPECT_EQ(readRecordingLengthEvidence(killed, kModified), expected);
  expected.namedStart.reset();
  expected.declared = 3s;
  EXPECT_EQ(readRecordingLengthEvidence(mix, kModified), expected);
  EXPECT_EQ(readRecordingLengthEvidence(stranger, kModified), std::nullopt);
  EXPECT_EQ(
      readRecordingLengthEvidence(folder.filePath(QStringLiteral("multiSpeaker-1.wav")), kModified),
      std::nullopt);
}

}  // namespace
}  // namespace orvane
