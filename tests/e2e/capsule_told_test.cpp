// What the capsule tells a person when the machine changes a recording under them, read frame
// by frame as a screen reader reads it, through the whole program as a user has it (bin/Orvane
// on a private X server with a window manager, D-Bus with a keyring and an accessibility bus,
// PulseAudio with pipe sources as microphones, the service double): a signed-in dictation whose
// only microphone is unplugged says so and then that its text went in cut short, and the next
// dictation, with no microphone left, says so and records nothing (not the speakers' monitor);
// a meeting that moves to another microphone names it, a name as long as sound servers give
// (the capsule draws it shortened inside the whole sentence; a screen reader hears it whole).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "core/src/orchestration/microphone_change_notice.h"
#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;
using Frame = RoadHarness::CapsuleFrame;

// When the microphone is pulled out, into a dictation or a meeting.
constexpr qint64 kUnplugMs = 3000;
// Hang guards of the waits below, not timings.
constexpr int kRunGuardMs = 60'000;
constexpr int kNoticeGuardMs = 20'000;
// As long as sound servers often name a microphone: too long for the meeting capsule's line.
const QString kSecondMicrophone =
    QStringLiteral("Conference Room USB Microphone Array with Echo Cancellation - Analog Stereo");
// The name as the capsule's line holds it, set apart from the sentence.
const QString kSecondMicrophoneInLine = QChar(0x2068) + kSecondMicrophone + QChar(0x2069);

// The capsule's texts a run reads, in the run's language.
struct CapsuleTexts {
  const char* name;
  const char* language;
  const char* appearance;
  QString microphoneStopped;
  QString cutShortFinish;
  QString plainFinish;
  QString polishing;
  // The capsule's line when a dictation finds no microphone: as the sound server's devices
  // read (the monitor of an output is none), or as the capture found it.
  QStringList noMicrophone;
  QString movedToSecond;
};

void PrintTo(const CapsuleTexts& texts, std::ostream* out) {
  *out << texts.name;
}

const CapsuleTexts kEnglish{
    "en",
    "en",
    "light",
    QStringLiteral("The microphone stopped. What was recorded is kept."),
    QStringLiteral("Text inserted. The recording was cut short, so check the end of it."),
    QStringLiteral("Text inserted"),
    QStringLiteral("Polishing draft..."),
    {QStringLiteral("No microphone found"),
     QStringLiteral("No microphone was found. Connect one or choose it in the sound settings, "
                    "then try again.")},
    QStringLiteral("Recording from ") + kSecondMicrophoneInLine + QStringLiteral(" now.")};
const CapsuleTexts kChinese{
    "zh",
    "zh-Hans",
    "dark",
    QStringLiteral("麦克风已停止。已录下的内容已保留。"),
    QStringLiteral("文本已插入。录音被提前中断，请检查结尾部分。"),
    QStringLiteral("文本已插入"),
    QStringLiteral("正在润色草稿…"),
    {QStringLiteral("未找到麦克风"),
     QStringLiteral("未找到麦克风。请连接麦克风或在声音设置中选择它，然后重试。")},
    QStringLiteral("现在使用“") + kSecondMicrophoneInLine + QStringLiteral("”录音。")};

// How often, and over how long, the capsule's second line said `line`.
struct Said {
  qsizetype frames = 0;
  qint64 firstMs = -1;
  qint64 lastMs = -1;
  qint64 spanMs() const { return frames == 0 ? 0 : lastMs - firstMs; }
};

Said said(const QList<Frame>& frames, const QString& line) {
  Said out;
  for (const Frame& frame : frames) {
    if (frame.line != line)
      continue;
    if (out.frames++ == 0)
      out.firstMs = frame.atMs;
    out.lastMs = frame.atMs;
  }
  return out;
}

qsizetype framesSaying(const QList<Frame>& frames, const QStringList& lines) {
  return std::count_if(frames.begin(), frames.end(),
                       [&](const Frame& frame) { return lines.contains(frame.line); });
}

bool lastSays(const RoadHarness& harness, const QStringList& lines) {
  const QList<Frame>& frames = harness.capsuleFrames();
  return !frames.isEmpty() && lines.contains(frames.last().line);
}

bool lastSays(const RoadHarness& harness, const QString& line) {
  return lastSays(harness, QStringList{line});
}

class CapsuleToldTest : public RoadFixture, public ::testing::WithParamInterface<CapsuleTexts> {
 protected:
  void launch(bool meeting) {
    RoadSetup setup;
    setup.accessible = true;
    setup.language = QString::fromLatin1(GetParam().language);
    // The meeting takes the other scheme, so that each language is seen in both.
    const bool light = QByteArray(GetParam().appearance) == "light";
    setup.appearance = light != meeting ? QStringLiteral("light") : QStringLiteral("dark");
    prepareHarness(std::move(setup));
    if (HasFatalFailure() || IsSkipped())
      return;
    const std::optional<QString> failure = harness->startReadyForKeys();
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  }
  QString shot(const char* what) const {
    return QStringLiteral("capsule-told-%1-%2").arg(GetParam().name, what);
  }
  // Starts a recording by its shortcut, reads the capsule from when it shows, speaks, and pulls
  // the microphone out kUnplugMs into the recording; how much the program had logged by then.
  qsizetype recordThenUnplug(bool meeting) {
    if (meeting)
      harness->chord(kMeetingModifier, kMeetingKey);
    else
      harness->tap(kDictationKey);
    QElapsedTimer recording;
    recording.start();
    EXPECT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
    EXPECT_TRUE(harness->startCapsuleSampling()) << "the capsule is not on the accessibility bus";
    EXPECT_TRUE(harness->speak());
    pollUntil([&] { return recording.hasExpired(kUnplugMs); });
    const qsizetype logAtUnplug = harness->log().size();
    EXPECT_TRUE(harness->unplugMicrophone());
    return logAtUnplug;
  }
};

// Signed in, the only microphone is unplugged 3 s into a dictation while the speakers play. The
// text up to then is pasted; the capsule says that the microphone stopped for as long as a
// finished state stands, then that the text went in cut short. The person's next dictation,
// with only the speakers' monitor left, says that there is no microphone and records nothing.
TEST_P(CapsuleToldTest, ADictationWhoseOnlyMicrophoneGoesSaysSoAndTheNextRecordsNothing) {
  const CapsuleTexts& texts = GetParam();
  launch(false);
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_TRUE(harness->playTone(120));
  recordThenUnplug(false);
  if (HasFailure())
    return;
  pollUntil([&] { return lastSays(*harness, texts.microphoneStopped); }, kNoticeGuardMs);
  harness->screenshot(shot("stopped"));
  ASSERT_TRUE(pollUntil([&] { return harness->history().size() == 1; }, kRunGuardMs))
      << harness->log().toStdString();
  pollUntil([&] { return lastSays(*harness, texts.cutShortFinish); }, kNoticeGuardMs);
  harness->screenshot(shot("finish"));
  ASSERT_TRUE(harness->waitForOverlayHidden());
  const QList<Frame> run = harness->stopCapsuleSampling();

  const Said stopped = said(run, texts.microphoneStopped);
  const Said cutShort = said(run, texts.cutShortFinish);
  const Said plain = said(run, texts.plainFinish);
  const Said polishing = said(run, texts.polishing);
  std::printf(
      "[ capsule ] %s dictation: %lld frames; \"microphone stopped\" in %lld (over %.2f s), "
      "cut-short finish in %lld (over %.2f s), plain finish in %lld, polishing in %lld\n",
      texts.name, static_cast<long long>(run.size()), static_cast<long long>(stopped.frames),
      stopped.spanMs() / 1000.0, static_cast<long long>(cutShort.frames),
      cutShort.spanMs() / 1000.0, static_cast<long long>(plain.frames),
      static_cast<long long>(polishing.frames));
  EXPECT_GT(stopped.frames, 0);
  EXPECT_GT(cutShort.frames, 0);
  EXPECT_EQ(plain.frames, 0);
  // Said first, and nothing came between: the loss stood until the finish took its place.
  if (stopped.frames > 0 && cutShort.frames > 0) {
    EXPECT_LT(stopped.lastMs, cutShort.firstMs);
    EXPECT_TRUE(std::none_of(run.begin(), run.end(), [&](const Frame& frame) {
      return frame.atMs > stopped.firstMs && frame.atMs < cutShort.firstMs &&
             frame.line != texts.microphoneStopped;
    }));
  }

  // The person goes on, and dictates again: only the speakers' monitor is left.
  const QStringList recordingsBefore = harness->recordings();
  const qsizetype logBefore = harness->log().size();
  harness->tap(kDictationKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  ASSERT_TRUE(harness->startCapsuleSampling());
  const bool refused =
      pollUntil([&] { return harness->log().mid(logBefore).contains("overlay shows a failure:"); },
                kNoticeGuardMs);
  pollUntil([&] { return lastSays(*harness, texts.noMicrophone); }, kNoticeGuardMs);
  harness->screenshot(shot("no-microphone"));
  const QList<Frame> again = harness->stopCapsuleSampling();
  const QByteArray told = harness->log().mid(logBefore);
  std::printf(
      "[ capsule ] %s next dictation: refused %s; \"no microphone\" in %lld of %lld frames; "
      "recordings %lld before, %lld after\n",
      texts.name, refused ? "yes" : "no",
      static_cast<long long>(framesSaying(again, texts.noMicrophone)),
      static_cast<long long>(again.size()), static_cast<long long>(recordingsBefore.size()),
      static_cast<long long>(harness->recordings().size()));
  EXPECT_TRUE(told.contains("overlay shows a failure: uiNoMicrophoneFound") ||
              told.contains("overlay shows a failure: errorNoMicrophone"))
      << told.toStdString();
  EXPECT_GT(framesSaying(again, texts.noMicrophone), 0);
  EXPECT_EQ(harness->recordings(), recordingsBefore);
  EXPECT_EQ(harness->history().size(), 1);
  EXPECT_EQ(harness->terminate(), 0);
}

// A meeting's microphone is unplugged while another of a long name is there: the recording goes
// on from it, and the meeting's capsule names it, then shows its time again.
TEST_P(CapsuleToldTest, AMeetingThatMovesToAnotherMicrophoneNamesIt) {
  const CapsuleTexts& texts = GetParam();
  launch(true);
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_TRUE(harness->addMicrophone(kSecondMicrophone));
  const qsizetype logAtUnplug = recordThenUnplug(true);
  if (HasFailure())
    return;
  ASSERT_TRUE(pollUntil(
      [&] { return harness->log().mid(logAtUnplug).contains("records from another microphone"); },
      kNoticeGuardMs))
      << harness->log().mid(logAtUnplug).toStdString();
  const qint64 movedAtMs =
      harness->capsuleFrames().isEmpty() ? 0 : harness->capsuleFrames().last().atMs;
  pollUntil([&] { return lastSays(*harness, texts.movedToSecond); }, kNoticeGuardMs);
  harness->screenshot(shot("meeting-moved"));
  // Back to its time once the notice was read (or, before, never away from it).
  pollUntil(
      [&] {
        const Said moved = said(harness->capsuleFrames(), texts.movedToSecond);
        return moved.frames > 0 && !lastSays(*harness, texts.movedToSecond);
      },
      kNoticeGuardMs);
  harness->screenshot(shot("meeting-after"));
  const QList<Frame> frames = harness->stopCapsuleSampling();
  const Said moved = said(frames, texts.movedToSecond);
  // The frames of the time the notice is meant to stand, from when the move was told.
  const auto whileTold = std::count_if(frames.begin(), frames.end(), [&](const Frame& frame) {
    return frame.atMs >= movedAtMs &&
           frame.atMs < movedAtMs + MicrophoneChangeNotice::kShowTime.count();
  });
  std::printf(
      "[ capsule ] %s meeting: \"%s\" in %lld of %lld frames (over %.2f s); %lld frames in the "
      "%lld ms after the move was told\n",
      texts.name, qPrintable(texts.movedToSecond), static_cast<long long>(moved.frames),
      static_cast<long long>(frames.size()), moved.spanMs() / 1000.0,
      static_cast<long long>(whileTold),
      static_cast<long long>(MicrophoneChangeNotice::kShowTime.count()));
  EXPECT_GT(moved.frames, 0);
  // The meeting goes on and is kept.
  harness->chord(kMeetingModifier, kMeetingKey);
  ASSERT_TRUE(pollUntil([&] { return harness->history().size() == 1; }, kRunGuardMs))
      << harness->log().toStdString();
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, CapsuleToldTest, ::testing::Values(kEnglish, kChinese),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test::e2e
