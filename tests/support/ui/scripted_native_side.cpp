/*
 * Stands in for the platform's native code by registering a plug-in on a test engine and answering
 * its method channel from a table of handlers. Calls are logged and looked up by method name;
 * answer, fail, declare and scriptHost all fill the table through handle. Events take the other
 * way, through a sink that exists only while the application listens. The table, the log and the
 * sink live in the plug-in, which the outer class reaches through a plain pointer.
 */
#include "tests/support/ui/scripted_native_side.h"

#include <QDir>
#include <optional>

#include "engine/src/event_channel.h"
#include "engine/src/method_channel.h"
#include "engine/src/plugin.h"
#include "engine/src/plugin_registrar.h"

namespace orvane::test {

namespace {

constexpr const char* kPluginName = "ScriptedPlatformPlugin";
constexpr const char* kMethodChannel = "com.dravik.orvane/platform";
constexpr const char* kEventChannel = "com.dravik.orvane/platform/events";

}  // namespace

// Holds the channels and the state they work on. The channel callbacks capture `this`, so the
// object must stay at one address while they are set.
struct ScriptedNativeSide::Plugin final : engine::Plugin {
  explicit Plugin(engine::BinaryMessenger& messenger)
      : methods(messenger, QString::fromLatin1(kMethodChannel)),
        events(messenger, QString::fromLatin1(kEventChannel)) {
    methods.setMethodCallHandler(
        [this](const engine::MethodCall& call, engine::MethodResult result) {
          // Logged before the lookup, so a call to a method without a row appears in the log too.
          calls.append(call);
          const auto row = rows.constFind(call.method);
          if (row == rows.cend()) {
            result.notImplemented();
            return;
          }
          // A copy: the handler may replace its own row.
          const Handler handler = *row;
          handler(call.arguments, std::move(result));
        });
    events.setStreamHandler(
        engine::StreamHandler{[this](const engine::EncodableValue&, engine::EventSink listening) {
                                // A new listener replaces the former sink; cancelling the stream
                                // empties it.
                                sink.emplace(std::move(listening));
                              },
                              [this](const engine::EncodableValue&) { sink.reset(); }});
  }

  engine::MethodChannel methods;
  engine::EventChannel events;
  QHash<QString, Handler> rows;
  QList<engine::MethodCall> calls;
  std::optional<engine::EventSink> sink;
};

ScriptedNativeSide::ScriptedNativeSide() {
  auto plugin = std::make_unique<Plugin>(engine_.nativeMessenger());
  // The pointer is taken before ownership moves to the registrar. Moving the unique_ptr does not
  // move the object, so it stays valid.
  plugin_ = plugin.get();
  engine_.plugins().registrarFor(QString::fromLatin1(kPluginName)).addPlugin(std::move(plugin));
  // The default rows can be set only now, since handle writes through plugin_.
  answer(QStringLiteral("contractVersion"), 2);
  declare({});
}

ScriptedNativeSide::~ScriptedNativeSide() = default;

// The value is kept in the handler, so each call of the method gets the same answer until the row
// is replaced or removed.
void ScriptedNativeSide::answer(const QString& method, engine::EncodableValue value) {
  handle(method,
         [value = std::move(value)](const engine::EncodableValue&, engine::MethodResult result) {
           result.success(value);
         });
}

void ScriptedNativeSide::fail(const QString& method, const QString& code, const QString& message) {
  handle(method, [code, message](const engine::EncodableValue&, engine::MethodResult result) {
    result.error(code, message);
  });
}

void ScriptedNativeSide::handle(const QString& method, Handler handler) {
  plugin_->rows.insert(method, std::move(handler));
}

// Afterwards the method answers "not implemented" again. Removing a name without a row changes
// nothing.
void ScriptedNativeSide::forget(const QString& method) {
  plugin_->rows.remove(method);
}

// Replaces the whole list: declaring "a" and then "b" leaves only "b". It adds no rows for the
// names, so a declared method still needs answer or handle to be implemented.
void ScriptedNativeSide::declare(const QStringList& methods) {
  engine::EncodableList names;
  for (const QString& name : methods)
    names.emplace_back(name);
  answer(QStringLiteral("capabilities"),
         engine::EncodableMap{{QStringLiteral("methods"), std::move(names)}});
}

// Sets three rows, for "systemInfo", "buildConfig" and "appPaths"; the contract version and the
// declared capabilities stay as they were.
void ScriptedNativeSide::scriptHost(const QString& platform, const QString& root,
                                    bool releaseBuild) {
  answer(QStringLiteral("systemInfo"),
         engine::EncodableMap{{QStringLiteral("platform"), platform},
                              {QStringLiteral("displayName"), QStringLiteral("Test Machine")},
                              {QStringLiteral("osVersion"), QStringLiteral("Debian 12")},
                              {QStringLiteral("hardwareModel"), QString()},
                              {QStringLiteral("launchModifierHeld"), false}});
  answer(QStringLiteral("buildConfig"),
         engine::EncodableMap{{QStringLiteral("apiBaseUrl"), QString()},
                              {QStringLiteral("releaseBuild"), releaseBuild},
                              {QStringLiteral("releaseChannel"), QStringLiteral("stable")},
                              {QStringLiteral("appVersion"), QStringLiteral("3.1.0")},
                              {QStringLiteral("buildNumber"), QStringLiteral("310")}});
  // The order matters, because the reply below picks the folders by index. A root of "/tmp/a"
  // gives "/tmp/a/recordings" at index 1.
  const QStringList folders{root, root + QStringLiteral("/recordings"),
                            root + QStringLiteral("/collection"),
                            root + QStringLiteral("/meeting-upload")};
  // The folders are made on each call, not when the host is scripted, so a test can check that
  // nothing exists before the application asks. The list is captured by copy because the handler
  // outlives this function.
  handle(QStringLiteral("appPaths"), [folders](const engine::EncodableValue&,
                                               engine::MethodResult result) {
    for (const QString& folder : folders)
      QDir().mkpath(folder);
    result.success(engine::EncodableMap{{QStringLiteral("appDataDir"), folders[0]},
                                        {QStringLiteral("recordingsDir"), folders[1]},
                                        {QStringLiteral("collectionTempDir"), folders[2]},
                                        {QStringLiteral("meetingUploadTempDir"), folders[3]}});
  });
}

// Refers to the live log: later calls show up in it, and clearCalls empties it.
const QList<engine::MethodCall>& ScriptedNativeSide::calls() const {
  return plugin_->calls;
}

QStringList ScriptedNativeSide::methodsCalled() const {
  QStringList names;
  for (const engine::MethodCall& call : plugin_->calls)
    names << call.method;
  return names;
}

// One entry per call, so the length also tells how often the method was called.
QList<engine::EncodableValue> ScriptedNativeSide::argumentsOf(const QString& method) const {
  QList<engine::EncodableValue> arguments;
  for (const engine::MethodCall& call : plugin_->calls)
    if (call.method == method)
      arguments << call.arguments;
  return arguments;
}

// Forgets the log only; the rows and a listening sink stay.
void ScriptedNativeSide::clearCalls() {
  plugin_->calls.clear();
}

bool ScriptedNativeSide::sendEvent(const engine::EncodableValue& event) {
  // Without an active listener the event is dropped, not kept for a later one.
  if (!plugin_->sink || !plugin_->sink->isActive())
    return false;
  plugin_->sink->success(event);
  return true;
}

}  // namespace orvane::test
