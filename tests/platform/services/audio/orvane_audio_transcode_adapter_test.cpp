/*
 * Checks an audio transcode adapter through its callback: refused requests must be answered before
 * the call returns, accepted ones from another thread with a map holding the FLAC path and the
 * duration. A helper turns the callback into a plain return value by waiting on a future, and
 * notes the thread that answered. A table of path pairs feeds most of the refusals. Each test
 * writes its own tone file into a temporary folder, so no files pass from one test to another.
 */
#include "platform/src/services/audio/orvane_audio_transcode_adapter.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QTemporaryDir>
#include <future>
#include <thread>

#include "tests/platform/services/audio/audio_fixtures.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

struct Answered {
  Outcome<engine::EncodableMap> outcome;
  std::thread::id thread;
};

// Asks once; `synchronous` tells whether the answer came before the call returned.
Answered ask(OrvaneAudioTranscodeAdapter& adapter, const QString& source, const QString& target,
             bool* synchronous = nullptr) {
  // The callback refers to this local promise, so the function must not return before the answer
  // comes: get() below waits for it without a time limit.
  std::promise<Answered> promise;
  auto future = promise.get_future();
  adapter.transcodeToFlac(source, target, [&promise](Outcome<engine::EncodableMap> outcome) {
    promise.set_value({std::move(outcome), std::this_thread::get_id()});
  });
  // A zero wait only polls. It has to come before get(), which waits for the answer and leaves the
  // future without a state to ask.
  if (synchronous)
    *synchronous = future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  return future.get();
}

struct RefusalRow {
  const char* name;
  QString source;       // relative to the fixture folder; "" stays empty
  QString target;       // relative to the fixture folder; "" stays empty
  const char* message;  // followed by the source path or by the target as written
  // Chooses the path that the expected message ends with: the source where the source is at fault,
  // the target otherwise.
  bool namesSource = false;
};

class TranscodeRefusals : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(TranscodeRefusals, AnswerAtOnceBeforeAnyWork) {
  QTemporaryDir folder;
  const QString dir = folder.path();
  testing::writeToneFile(dir + "/in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1, 1600);
  const RefusalRow& row = GetParam();
  // The parts are joined as plain text and not normalised, so each odd spelling reaches the
  // adapter as written. "/sub/.." names the fixture folder itself, although no "sub" is created
  // here.
  const QString source = row.source.isEmpty() ? QString() : dir + row.source;
  const QString target = row.target.isEmpty() ? QString() : dir + row.target;
  OrvaneAudioTranscodeAdapter adapter;
  bool synchronous = false;
  const Answered answered = ask(adapter, source, target, &synchronous);
  EXPECT_TRUE(synchronous);
  EXPECT_EQ(answered.outcome, (Outcome<engine::EncodableMap>(OrvaneChannelError(
                                  "invalid_argument", QString::fromUtf8(row.message) +
                                                          (row.namesSource ? source : target)))));
  // "in.flac" is the name a transcode of "in.wav" gets, so in the rows whose target is the source
  // folder the output would land exactly here.
  EXPECT_FALSE(QFile::exists(dir + "/in.flac"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TranscodeRefusals,
    ::testing::Values(RefusalRow{"SourceMissing", "/none.wav", "/out",
                                 "source file does not exist: ", true},
                      RefusalRow{"TargetIsTheSourceFolder", "/in.wav", "/.",
                                 "targetDirectory must differ from the source directory: "},
                      RefusalRow{"TargetWithTrailingSlash", "/in.wav", "/",
                                 "targetDirectory must differ from the source directory: "},
                      RefusalRow{"TargetWithDotComponent", "/in.wav", "/./",
                                 "targetDirectory must differ from the source directory: "},
                      RefusalRow{"TargetThroughParent", "/in.wav", "/sub/..",
                                 "targetDirectory must differ from the source directory: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OrvaneAudioTranscodeAdapter, AnEmptyTargetIsRequired) {
  QTemporaryDir folder;
  testing::writeToneFile(folder.filePath("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1,
                         1600);
  OrvaneAudioTranscodeAdapter adapter;
  EXPECT_EQ(ask(adapter, folder.filePath("in.wav"), QString()).outcome,
            (Outcome<engine::EncodableMap>(
                OrvaneChannelError("invalid_argument", "targetDirectory is required"))));
}

TEST(OrvaneAudioTranscodeAdapter, TranscodesOnItsWorkerAndAnswersFromThere) {
  QTemporaryDir folder;
  // 48000 frames at 48000 Hz last one second, hence the 1000 ms expected below; the second channel
  // does not lengthen it.
  testing::writeToneFile(folder.filePath("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2,
                         48000);
  OrvaneAudioTranscodeAdapter adapter;
  const Answered answered = ask(adapter, folder.filePath("in.wav"), folder.filePath("out"));
  ASSERT_TRUE(std::holds_alternative<engine::EncodableMap>(answered.outcome));
  const auto& map = std::get<engine::EncodableMap>(answered.outcome);
  EXPECT_EQ(map.value("filePath"), engine::EncodableValue(folder.filePath("out/in.flac")));
  EXPECT_EQ(map.value("durationMs"), engine::EncodableValue(std::int64_t{1000}));
  EXPECT_NE(answered.thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace orvane::platform
