#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "engine/src/encodable_value.h"
#include "engine/src/engine.h"
#include "engine/src/event_sink.h"
#include "engine/src/method_call.h"
#include "engine/src/method_result.h"

namespace orvane::test {

// A native side for tests of the application layers: a test engine whose platform plug-in
// answers every call of the platform method channel from a table, records each call in order
// and sends events on the platform event channel. A method without a row answers "not
// implemented", as an old host would. "contractVersion" answers 2 and "capabilities" the names
// (under "methods") given to declare() until a test says otherwise.
class ScriptedNativeSide {
 public:
  using Handler =
      std::function<void(const engine::EncodableValue& arguments, engine::MethodResult result)>;

  ScriptedNativeSide();
  ~ScriptedNativeSide();
  ScriptedNativeSide(const ScriptedNativeSide&) = delete;
  ScriptedNativeSide& operator=(const ScriptedNativeSide&) = delete;

  engine::Engine& engine() { return engine_; }
  engine::BinaryMessenger& applicationMessenger() { return engine_.applicationMessenger(); }

  // Rows of the table; a new row for a method replaces its old one.
  void answer(const QString& method, engine::EncodableValue value);
  void fail(const QString& method, const QString& code, const QString& message = {});
  void handle(const QString& method, Handler handler);
  void forget(const QString& method);
  // The answer of "capabilities".
  void declare(const QStringList& methods);
  // A host on `platform` whose folders lie in `root` (created, like the native side does, when
  // "appPaths" is answered), with a build of version 3.1.0, a release build or not.
  void scriptHost(const QString& platform, const QString& root, bool releaseBuild = false);

  // Every call received, in order.
  const QList<engine::MethodCall>& calls() const;
  QStringList methodsCalled() const;
  // The arguments of the calls of one method, in order.
  QList<engine::EncodableValue> argumentsOf(const QString& method) const;
  void clearCalls();

  // Sends an event to the application when it listens; false when nobody listens.
  bool sendEvent(const engine::EncodableValue& event);

 private:
  struct Plugin;

  engine::Engine engine_;
  Plugin* plugin_ = nullptr;  // owned by the engine's registrar
};

}  // namespace orvane::test
