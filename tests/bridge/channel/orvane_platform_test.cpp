/*
 * Drives the app's end of the platform channels against a scripted native end in the same process,
 * joined by a messenger pair. A test scripts an answer or an error per method name, awaits a
 * platform call, and compares the value or exception, the calls that reached the host, and the
 * log. Events go the other way: the platform's event stream makes the host keep a sink, and what a
 * test pushes there must come out of the stream decoded, dropped or logged. Delivery needs the
 * event loop, so the tests wait for the host to be listened to before they use its sink. The last
 * tests cover the adapters a platform holds, their disposal, and shortcut ownership.
 */
#include "bridge/src/channel/orvane_platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bridge/src/channel/platform_gates.h"
#include "core/src/ports/orvane_platform_exception.h"
#include "engine/src/event_channel.h"
#include "tests/support/await_task.h"
#include "tests/support/captured_log.h"
#include "tests/support/event_loop.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using orvane::testing::awaitTask;
using orvane::testing::drainEvents;
using orvane::testing::runEventsUntil;

// A number with no integer value: the rows below expect it to be read as version 0 in a contract
// answer, and as no code at all in error details.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A scripted native end: each method answers what the test sets, and the event channel sends
// what the test pushes.
class ScriptedHost {
 public:
  using Answer = std::function<void(const engine::MethodResult&)>;

  // Both channels are built on the native end, so the pair has to exist first. The handlers
  // capture `this`, so a host must stay at one address while its channels live.
  ScriptedHost() {
    std::tie(appEnd_, nativeEnd_) = engine::BinaryMessenger::createPair();
    methods_ =
        std::make_unique<engine::MethodChannel>(*nativeEnd_, OrvanePlatform::kMethodChannelName);
    // The call is noted before its answer is looked up, so `calls` also holds the methods that
    // nothing was scripted for. Those are answered as not implemented, which is how a test plays a
    // host that lacks a method.
    methods_->setMethodCallHandler(
        [this](const engine::MethodCall& call, const engine::MethodResult& result) {
          calls << call.method;
          const auto found = answers_.find(call.method);
          if (found == answers_.end())
            result.notImplemented();
          else
            found->second(result);
        });
    events_ =
        std::make_unique<engine::EventChannel>(*nativeEnd_, OrvanePlatform::kEventChannelName);
    // Each listen is counted and its sink replaces the one before; a cancel empties `sink_`, so
    // `listening()` follows the app's subscription.
    events_->setStreamHandler({[this](const EncodableValue&, engine::EventSink sink) {
                                 ++listens;
                                 sink_ = std::move(sink);
                               },
                               [this](const EncodableValue&) { sink_.reset(); }});
  }

  engine::BinaryMessenger& appEnd() { return *appEnd_; }
  // Scripts a success. The value is copied into the closure, and a later `answer` or `fail` for
  // the same method replaces it, so a test can change the host's mind between two calls.
  void answer(const QString& method, const EncodableValue& value) {
    answers_[method] = [value](const engine::MethodResult& result) { result.success(value); };
  }
  // Scripts an error in the same table. Without `details` the error carries an empty map, hence no
  // platform code.
  void fail(const QString& method, const QString& code, const QString& message,
            const EncodableValue& details = EncodableMap{}) {
    answers_[method] = [=](const engine::MethodResult& result) {
      result.error(code, message, details);
    };
  }
  // Needs a listener: the optional is read unchecked, so wait for `listening()` first.
  engine::EventSink& sink() { return *sink_; }
  bool listening() const { return sink_.has_value(); }

  QStringList calls;
  int listens = 0;

 private:
  // The order of these members matters: they are destroyed from the last to the first, so both
  // channels go before the messenger ends they were built on.
  std::unique_ptr<engine::BinaryMessenger> appEnd_;
  std::unique_ptr<engine::BinaryMessenger> nativeEnd_;
  std::unique_ptr<engine::MethodChannel> methods_;
  std::unique_ptr<engine::EventChannel> events_;
  std::map<QString, Answer> answers_;
  std::optional<engine::EventSink> sink_;
};

class OrvanePlatformTest : public ::testing::Test {
 protected:
  // Runs while `host_` and `platform_` still exist, so that work left in the event loop does not
  // run after they are gone.
  void TearDown() override { drainEvents(); }

  // The exception a task ends with; fails the test when it ends without one.
  template <typename T>
  OrvanePlatformException failureOf(QCoro::Task<T> task) {
    // Another type of exception is not caught here and fails the test by itself.
    try {
      awaitTask(std::move(task));
    } catch (const OrvanePlatformException& failure) {
      return failure;
    }
    // This failure does not stop the test, so an exception must still be returned; its empty code
    // then fails the caller's comparisons too.
    ADD_FAILURE() << "no OrvanePlatformException";
    return OrvanePlatformException("", "");
  }

  // Declared before `platform_`, which is built on its app end and must be destroyed first.
  ScriptedHost host_;
  OrvanePlatform platform_{host_.appEnd()};
};

// One answer to `contractVersion` and the number it must be read as; 0 stands for an answer that
// holds no usable number.
struct ContractRow {
  const char* name;
  EncodableValue answer;
  std::int64_t version;  // accepted when 1 or 2, refused otherwise
};

// Test names show the row, not its bytes.
void PrintTo(const ContractRow& row, std::ostream* out) {
  *out << row.name;
}

// The base fixture is a plain `Test`, so the parameter comes in through the interface class.
class ContractCheck : public OrvanePlatformTest,
                      public ::testing::WithParamInterface<ContractRow> {};

// An accepted version is returned as read. A refused one throws, and the version read also travels
// as the platform code: the answer 3 gives "native contract v3, ..." with platform code 3, while
// NaN gives v0 with code 0. The refusal is logged once, with the same text as the exception.
TEST_P(ContractCheck, AcceptsTheSpokenVersionsAndRefusesTheRest) {
  host_.answer("contractVersion", GetParam().answer);
  const std::int64_t version = GetParam().version;
  if (version == 1 || version == 2) {
    EXPECT_EQ(awaitTask(platform_.ensureContractVersion()), version);
    return;
  }
  test::CapturedLog log(LogLevel::severe);
  const OrvanePlatformException failure = failureOf(platform_.ensureContractVersion());
  EXPECT_EQ(failure.code(), "protocol_violation");
  EXPECT_EQ(failure.method(), "contractVersion");
  EXPECT_EQ(failure.message(),
            QStringLiteral("native contract v%1, this build speaks v1/2 (min v1)").arg(version));
  EXPECT_EQ(failure.platformCode(), version);
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].message, failure.toString());
  EXPECT_EQ(log.records[0].loggerName, "orvane.platform.channel");
}

// A fraction is cut, not rounded: 2.9 is read as 2 and accepted, where 3 would be refused. Text
// counts inside the map, even with spaces around it, but a bare "2" as the whole answer is read as
// 0. So is 1e300, which no 64-bit integer can hold, while -1 keeps its value and is refused as -1.
INSTANTIATE_TEST_SUITE_P(
    Answers, ContractCheck,
    ::testing::Values(ContractRow{"integer", 2, 2}, ContractRow{"double", 2.0, 2},
                      ContractRow{"fraction", 2.9, 2}, ContractRow{"one", 1, 1},
                      ContractRow{"map", EncodableMap{{"version", 2}}, 2},
                      ContractRow{"map_with_text", EncodableMap{{"version", "2"}}, 2},
                      ContractRow{"map_with_padded_text", EncodableMap{{"version", " 2 "}}, 2},
                      ContractRow{"zero", 0, 0}, ContractRow{"three", 3, 3},
                      ContractRow{"negative", -1, -1}, ContractRow{"empty_map", EncodableMap{}, 0},
                      ContractRow{"nan", kNaN, 0}, ContractRow{"huge", 1e300, 0},
                      ContractRow{"map_with_nan", EncodableMap{{"version", kNaN}}, 0},
                      ContractRow{"text_answer", "2", 0}, ContractRow{"null", EncodableValue(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrvanePlatformTest, AMissingPlugInIsNotSupported) {
  // A pair of its own, whose native end has no handler for any channel. `nativeEnd` is held to the
  // end of the test, so the other end is present and simply does not know the method.
  auto [appEnd, nativeEnd] = engine::BinaryMessenger::createPair();
  OrvanePlatform lonely(*appEnd);
  test::CapturedLog log;
  const OrvanePlatformException failure = failureOf(lonely.contractVersion());
  EXPECT_EQ(failure.code(), "not_supported");
  EXPECT_EQ(failure.method(), "contractVersion");
  EXPECT_FALSE(failure.message().isEmpty());
  // The error is made on the app's side, so there is no native code to report.
  EXPECT_EQ(failure.platformCode(), std::nullopt);
  EXPECT_EQ(failureOf(lonely.loadCapabilities()).code(), "not_supported");
  ASSERT_FALSE(log.records.empty());
  EXPECT_TRUE(log.records[0].message.startsWith("channel call unavailable: "));
}

// Error details and the code to be read from them; `std::nullopt` means that they hold none.
struct DetailsRow {
  const char* name;
  EncodableValue details;
  std::optional<qint64> platformCode;
};

// Test names show the row, not its bytes.
void PrintTo(const DetailsRow& row, std::ostream* out) {
  *out << row.name;
}

class PlatformCodes : public ::testing::TestWithParam<DetailsRow> {};

TEST_P(PlatformCodes, AreReadFromTheDetails) {
  EXPECT_EQ(platformCodeFromDetails(GetParam().details), GetParam().platformCode);
}

// Unlike a contract version, a number that cannot be read gives no code instead of 0, as NaN and
// -1e300 show. Doubles are cut (12.9 gives 12), and text is parsed both in the map and as the
// whole details. A bool is not taken for 1, nor is a list searched for a number.
INSTANTIATE_TEST_SUITE_P(
    Details, PlatformCodes,
    ::testing::Values(DetailsRow{"map_integer", EncodableMap{{"platformCode", 13}}, 13},
                      DetailsRow{"map_double", EncodableMap{{"platformCode", 12.9}}, 12},
                      DetailsRow{"map_text", EncodableMap{{"platformCode", "-3"}}, -3},
                      DetailsRow{"map_nan", EncodableMap{{"platformCode", kNaN}}, std::nullopt},
                      DetailsRow{"map_huge", EncodableMap{{"platformCode", -1e300}}, std::nullopt},
                      DetailsRow{"map_without_code", EncodableMap{{"code", 1}}, std::nullopt},
                      DetailsRow{"padded_text", " 42 ", 42},
                      DetailsRow{"text_without_number", "disk full", std::nullopt},
                      DetailsRow{"integer", 7, 7}, DetailsRow{"bool", true, std::nullopt},
                      DetailsRow{"null", EncodableValue(), std::nullopt},
                      DetailsRow{"list", EncodableList{1}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrvanePlatformTest, ErrorAnswersBecomePlatformExceptions) {
  // The code goes in as 12.9 and must appear as 12 in the text below, so the details are read on
  // the way into the exception.
  host_.fail("appPaths", "io_failed", "cannot create folder", EncodableMap{{"platformCode", 12.9}});
  test::CapturedLog log;
  const OrvanePlatformException failure = failureOf(platform_.invokeMap("appPaths"));
  EXPECT_EQ(
      failure.toString(),
      "OrvanePlatformException(io_failed) in appPaths: cannot create folder [platformCode=12]");
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].message, "channel call failed: " + failure.toString());
}

// Answers of the wrong shape become empty results, not exceptions: text where a map is expected
// gives an empty map, null gives no map, and an empty path counts as no file saved.
TEST_F(OrvanePlatformTest, AnswersAreReadLeniently) {
  host_.answer("systemInfo", "not a map");
  host_.answer("foregroundApp", EncodableValue());
  host_.answer("saveTextFile", EncodableMap{{"path", ""}});
  EXPECT_EQ(awaitTask(platform_.invokeMap("systemInfo")), EncodableMap{});
  EXPECT_EQ(awaitTask(platform_.invokeNullableMap("foregroundApp")), std::nullopt);
  EXPECT_EQ(awaitTask(platform_.saveTextFile("a.txt", "x")), std::nullopt);
  host_.answer("saveTextFile", EncodableMap{{"path", "/home/u/a.txt"}});
  EXPECT_EQ(awaitTask(platform_.saveTextFile("a.txt", "x")), QStringLiteral("/home/u/a.txt"));
  // For a call without a result, a null answer is a success; the await would throw otherwise.
  host_.answer("openUrl", EncodableValue());
  awaitTask(platform_.openUrl("https://example.com"));
  EXPECT_EQ(host_.calls.last(), "openUrl");
}

// Loading asks for the version first and then for the methods, and keeps both. The entry 4 is not
// text, yet it is kept as "4" and counted, hence "2 methods" in the log.
TEST_F(OrvanePlatformTest, ADeclaredListIsCachedAndLogged) {
  host_.answer("contractVersion", EncodableMap{{"version", 2}});
  host_.answer("capabilities", EncodableMap{{"methods", EncodableList{"settingsSet", 4}}});
  test::CapturedLog log(LogLevel::info);
  const PlatformCapabilities capabilities = awaitTask(platform_.loadCapabilities());
  EXPECT_EQ(capabilities, (PlatformCapabilities{2, {"settingsSet", "4"}, true}));
  EXPECT_TRUE(capabilities.supportsAll({}));
  EXPECT_TRUE(capabilities.supports("settingsSet"));
  EXPECT_FALSE(capabilities.supports("settingsSnapshot"));
  EXPECT_EQ(awaitTask(platform_.loadCapabilities()), capabilities);
  EXPECT_EQ(awaitTask(platform_.loadCapabilities()), capabilities);
  // Three loads, but each method reached the host once: the second and third were answered from
  // the cache.
  EXPECT_EQ(host_.calls, (QStringList{"contractVersion", "capabilities"}));
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].message, "platform capabilities: PlatformCapabilities(v2, 2 methods)");
}

// An empty list is treated as no declaration at all. Nothing is then supported, not even
// `contractVersion`, which this host has just answered, and `supportsAll({})` is false although it
// asks for nothing; with a declared list it is true.
TEST_F(OrvanePlatformTest, AnEmptyListIsUndeclaredWithAWarning) {
  host_.answer("contractVersion", 2);
  host_.answer("capabilities", EncodableMap{{"methods", EncodableList{}}});
  test::CapturedLog log;
  const PlatformCapabilities capabilities = awaitTask(platform_.loadCapabilities());
  EXPECT_FALSE(capabilities.declared);
  EXPECT_FALSE(capabilities.supports("contractVersion"));
  EXPECT_FALSE(capabilities.supportsAll({}));
  EXPECT_EQ(capabilities.toString(), "PlatformCapabilities(v2, undeclared/v1-baseline)");
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].message,
            "capabilities answered an empty method list; treating the host as v1 baseline");
}

// `capabilities` is left unscripted, so the host answers not implemented. That ends in an
// undeclared result with the version kept, where other errors are thrown.
TEST_F(OrvanePlatformTest, AHostWithoutTheMethodIsUndeclaredQuietly) {
  host_.answer("contractVersion", 1);
  test::CapturedLog log(LogLevel::warning);
  const PlatformCapabilities capabilities = awaitTask(platform_.loadCapabilities());
  EXPECT_EQ(capabilities, (PlatformCapabilities{1, {}, false}));
  // The not-implemented answer itself is logged by the call; no baseline warning follows.
  for (const LogRecord& record : log.records)
    EXPECT_FALSE(record.message.startsWith("capabilities answered"));
}

// A passing failure must not settle what the host can do: the error reaches the caller and the
// cache stays empty, so the next load asks again and gets the declared list. That makes two calls
// of `capabilities`.
TEST_F(OrvanePlatformTest, AnotherFailureIsNotCachedAndAskedAgain) {
  host_.answer("contractVersion", 2);
  host_.fail("capabilities", "io_failed", "busy");
  EXPECT_EQ(failureOf(platform_.loadCapabilities()).code(), "io_failed");
  EXPECT_EQ(platform_.cachedCapabilities(), std::nullopt);
  host_.answer("capabilities", EncodableMap{{"methods", EncodableList{"transcodeToFlac"}}});
  EXPECT_TRUE(awaitTask(platform_.loadCapabilities()).declared);
  EXPECT_EQ(host_.calls.count("capabilities"), 2);

  host_.fail("contractVersion", "io_failed", "busy");
  // `platform_` has its capabilities cached by now and would not ask again, so a new platform on
  // the same end meets the failing version call. The exception names that call, as it comes before
  // `capabilities`.
  OrvanePlatform other(host_.appEnd());
  EXPECT_EQ(failureOf(other.loadCapabilities()).method(), "contractVersion");
  EXPECT_EQ(other.cachedCapabilities(), std::nullopt);
}

TEST_F(OrvanePlatformTest, GatesOpenOnlyWhenEveryMethodIsDeclared) {
  const std::vector<std::pair<bool (*)(const PlatformCapabilities&), QStringList>> gates = {
      {platform_gates::settingsStore, platform_gates::settingsStoreMethods()},
      {platform_gates::appShell, platform_gates::appShellMethods()},
      {platform_gates::updater, platform_gates::updaterMethods()},
      {platform_gates::audioTranscoder, platform_gates::audioTranscoderMethods()},
      {platform_gates::nativeShortcutTable, platform_gates::nativeShortcutTableMethods()},
      {platform_gates::systemAudioRecorder, platform_gates::systemAudioRecorderMethods()},
      {platform_gates::overlayCapsule, platform_gates::overlayCapsuleMethods()},
      {platform_gates::reminders, platform_gates::remindersMethods()},
      {platform_gates::saveDialog, platform_gates::saveDialogMethods()},
  };
  // The sizes are pinned, as the loop below takes its lists from the gates' own code and would not
  // notice a method dropped from one.
  EXPECT_EQ(platform_gates::nativeShortcutTableMethods().size(), 7);
  EXPECT_EQ(platform_gates::settingsStoreMethods().size(), 5);
  for (const auto& [gate, methods] : gates) {
    // Names the gate's methods in a failure, since all gates share the same lines.
    SCOPED_TRACE(methods.join(",").toStdString());
    const QSet<QString> all(methods.begin(), methods.end());
    EXPECT_TRUE(gate({2, all, true}));
    // The names alone do not open a gate: the same set, undeclared, keeps it shut.
    EXPECT_FALSE(gate({2, all, false}));
    QSet<QString> missingOne = all;
    missingOne.remove(methods.last());
    // Another name takes the place of the removed one, so a gate has to look for its methods and
    // not just count them.
    missingOne.insert("contractVersion");
    EXPECT_FALSE(gate({2, missingOne, true}));
  }
}

TEST_F(OrvanePlatformTest, TheEventStreamIsSharedAndListensOnce) {
  PlatformEventStream& first = platform_.events();
  EXPECT_EQ(&platform_.events(), &first);
  // The listen reaches the host through the event loop, and the sink does not exist before it.
  ASSERT_TRUE(runEventsUntil([&] { return host_.listening(); }));
  EXPECT_EQ(host_.listens, 1);

  QList<PlatformEvent> a;
  QList<PlatformEvent> b;
  QObject::connect(&first, &PlatformEventStream::eventReceived, &first,
                   [&](const PlatformEvent& event) { a << event; });
  // A second listener on the same stream: both must get every event, while the host still sees a
  // single listen.
  QObject::connect(&first, &PlatformEventStream::eventReceived, &first,
                   [&](const PlatformEvent& event) { b << event; });
  QList<OverlayFinishEvent> finishes;
  platform_.onEvent<OverlayFinishEvent>(
      &first, [&](const OverlayFinishEvent& event) { finishes << event; });
  host_.sink().success(EncodableMap{{"type", "overlayFinish"}});
  // This one is for the two plain listeners; the typed listener takes `OverlayFinishEvent` alone
  // and must stay at one.
  host_.sink().success(EncodableMap{{"type", "displayChanged"}});
  // `b` was connected after `a`, so when it has both events `a` has them too.
  ASSERT_TRUE(runEventsUntil([&] { return b.size() == 2; }));
  EXPECT_EQ(a, (QList<PlatformEvent>{OverlayFinishEvent{}, DisplayChangedEvent{}}));
  EXPECT_EQ(b, a);
  EXPECT_EQ(finishes.size(), 1);
}

// Four items are sent and one arrives. Bare text and a map without a type are dropped with a
// warning, and an error is logged as an exception in `events`. A type that is not known is still
// delivered, as `UnknownPlatformEvent` with its name.
TEST_F(OrvanePlatformTest, UndecodableItemsAndErrorsNeverReachAListener) {
  QList<PlatformEvent> received;
  QObject::connect(&platform_.events(), &PlatformEventStream::eventReceived, &platform_,
                   [&](const PlatformEvent& event) { received << event; });
  ASSERT_TRUE(runEventsUntil([&] { return host_.listening(); }));
  test::CapturedLog log(LogLevel::info);
  host_.sink().success("overlayFinish");
  host_.sink().success(EncodableMap{{"id", "x"}});
  host_.sink().error("boom", "bad", EncodableMap{{"platformCode", 5}});
  // Sent last on purpose: items arrive in order, so once this one is received the three before it
  // have been handled.
  host_.sink().success(EncodableMap{{"type", "showMainWindow"}});
  ASSERT_TRUE(runEventsUntil([&] { return !received.isEmpty(); }));
  drainEvents();
  EXPECT_EQ(received, QList<PlatformEvent>{UnknownPlatformEvent{"showMainWindow"}});
  EXPECT_EQ(
      log.lines(),
      (QStringList{
          "[WARNING] orvane.platform.channel: dropped undecodable platform event: overlayFinish",
          "[WARNING] orvane.platform.channel: dropped undecodable platform event: {id: x}",
          "[SEVERE] orvane.platform.channel: platform event error: "
          "OrvanePlatformException(boom) in events: bad [platformCode=5]",
          "[INFO] orvane.platform.channel: unknown platform event type: showMainWindow"}));
}

// The end of the native stream reaches the listeners as `closed` and leaves one severe record, as
// no more events will come.
TEST_F(OrvanePlatformTest, TheEndOfTheNativeStreamClosesTheStream) {
  bool closed = false;
  QObject::connect(&platform_.events(), &PlatformEventStream::closed, &platform_,
                   [&] { closed = true; });
  ASSERT_TRUE(runEventsUntil([&] { return host_.listening(); }));
  test::CapturedLog log(LogLevel::severe);
  host_.sink().endOfStream();
  ASSERT_TRUE(runEventsUntil([&] { return closed; }));
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].message, "platform event channel closed; no further native events");
}

// An adapter that writes its disposal into a shared list.
template <PlatformAdapterSlot Slot>
class RecordingAdapter : public PlatformAdapter {
 public:
  // The slot this adapter takes in the platform; `hasAdapter` is asked with the same value.
  static constexpr PlatformAdapterSlot kSlot = Slot;
  // Each slot is a class of its own, with its own copy of this pointer and of the flag below. It
  // starts null and `dispose()` reads it unchecked, so `createAll` sets it before it makes the
  // adapter.
  static inline QStringList* disposals = nullptr;
  static inline bool failDisposal = false;

  explicit RecordingAdapter(OrvanePlatform& platform) : platform(platform) {}
  // The slot is written down before the throw, so a disposal that fails shows in the list as well.
  // As this is a coroutine, the exception is kept in the task and reaches whoever awaits it.
  QCoro::Task<void> dispose() override {
    disposals->append(QString::number(static_cast<int>(Slot)));
    if (failDisposal)
      throw std::runtime_error("stuck");
    co_return;
  }
  OrvanePlatform& platform;
};

// Goes through the slots in the order given, and for each sets the list and then asks the platform
// for the adapter, which makes it.
template <PlatformAdapterSlot... Slots>
void createAll(OrvanePlatform& platform, QStringList& disposals) {
  ((RecordingAdapter<Slots>::disposals = &disposals, platform.adapter<RecordingAdapter<Slots>>()),
   ...);
}

// Ten adapters are made. Six are disposed, in the reverse of the order they were made here;
// permissions and text delivery are let go without a call of `dispose()`, and the two audio
// adapters stay.
TEST_F(OrvanePlatformTest, AdaptersAreMadeOnceAndDisposedInOrder) {
  using S = PlatformAdapterSlot;
  QStringList disposals;
  createAll<S::appShell, S::updater, S::nativeShortcutTable, S::hotkeys, S::overlay,
            S::foregroundContext, S::permissions, S::textDelivery, S::audioTranscoder,
            S::systemAudioRecorder>(platform_, disposals);
  auto& overlay = platform_.adapter<RecordingAdapter<S::overlay>>();
  EXPECT_EQ(&platform_.adapter<RecordingAdapter<S::overlay>>(), &overlay);
  EXPECT_EQ(&overlay.platform, &platform_);

  test::CapturedLog log(LogLevel::severe);
  // Hotkeys is the third of the six, so the three entries after it show that one failed disposal
  // does not stop the rest.
  RecordingAdapter<S::hotkeys>::failDisposal = true;
  awaitTask(platform_.dispose());
  // The flag is static and would outlive this test, so it is set back.
  RecordingAdapter<S::hotkeys>::failDisposal = false;

  const auto slot = [](S s) { return QString::number(static_cast<int>(s)); };
  EXPECT_EQ(disposals,
            (QStringList{slot(S::foregroundContext), slot(S::overlay), slot(S::hotkeys),
                         slot(S::nativeShortcutTable), slot(S::updater), slot(S::appShell)}));
  // The failed disposal is logged and not thrown: the await above went through.
  EXPECT_EQ(log.records.size(), 1u);
  // The slot of the failed adapter is emptied like the others.
  for (const S emptied : {S::foregroundContext, S::overlay, S::hotkeys, S::nativeShortcutTable,
                          S::updater, S::appShell, S::permissions, S::textDelivery})
    EXPECT_FALSE(platform_.hasAdapter(emptied));
  EXPECT_TRUE(platform_.hasAdapter(S::audioTranscoder));
  EXPECT_TRUE(platform_.hasAdapter(S::systemAudioRecorder));
}

// A new platform has declared nothing. The declaration gives its result at once, with no answer
// scripted and no task to await, and the platform remembers it.
TEST_F(OrvanePlatformTest, OwnershipIsDeclaredOnlyWhenAsked) {
  EXPECT_FALSE(platform_.nativeShortcutOwnershipDeclared());
  EXPECT_TRUE(platform_.declareNativeShortcutOwnership());
  EXPECT_TRUE(platform_.nativeShortcutOwnershipDeclared());
}

}  // namespace
}  // namespace orvane
