/*
 * Handlers for system information, files and links, permissions, the foreground application, the
 * clipboard and text delivery. Most finish before they return; saving a file, requesting a
 * permission, writing the clipboard and pasting hand the service a callback that answers. Those
 * callbacks capture the result by value, because they may run after the handler's own references
 * are gone. The foreground and delivery services may be null, and each handler using them decides
 * what that means for its answer.
 */
#include <algorithm>

#include "platform/src/plugin/method_handlers.h"

namespace orvane::platform::methods {

namespace {

using engine::EncodableMap;

const QString kText = QStringLiteral("text");
// Applies only when the request names no delay. It does not pass through the clamp, so it has to
// stay within 0 and the longest delay itself.
constexpr qint64 kDefaultSettleDelayMs = 120;
// Deliveries run one after another: a settle delay of days would hold every later paste and
// clipboard write, so a longer one is cut to this.
constexpr qint64 kLongestSettleDelayMs = 10'000;

// The kind named exactly by "kind", or none.
std::optional<QString> permissionKind(const OrvaneArgs& args) {
  // Both handlers that take a kind from the caller go through this check, so the permission
  // service is not asked about a word outside kPermissionKinds.
  const std::optional<QString> kind = args.string(QStringLiteral("kind"));
  if (!kind ||
      std::find(kPermissionKinds.begin(), kPermissionKinds.end(), *kind) == kPermissionKinds.end())
    return std::nullopt;
  return kind;
}

// Runs a service action that answers {} or, when it throws, the wrapped error.
template <typename Action>
void answerAction(const engine::MethodResult& result, const QString& code, Action action) {
  try {
    action();
  } catch (...) {
    OrvaneChannelError::wrap(std::current_exception(), code).answer(result);
    // Without this return the error would be followed by a second answer, the {} below.
    return;
  }
  answerEmpty(result);
}

}  // namespace

void systemInfo(PluginServices& services, const OrvaneArgs&, const engine::MethodResult& result) {
  result.success(services.system().systemInfo());
}

void buildConfig(PluginServices& services, const OrvaneArgs&, const engine::MethodResult& result) {
  result.success(services.system().buildConfig());
}

void appPaths(PluginServices& services, const OrvaneArgs&, const engine::MethodResult& result) {
  // Declared outside the try block so that only the service call is guarded and the answer is sent
  // after it. answerAction does not fit here, because it can answer only {}.
  EncodableMap paths;
  try {
    paths = services.system().appPaths();
  } catch (...) {
    OrvaneChannelError::wrap(std::current_exception(), channel_code::ioFailed).answer(result);
    return;
  }
  result.success(paths);
}

void revealInFileManager(PluginServices& services, const OrvaneArgs& args,
                         const engine::MethodResult& result) {
  const std::optional<QString> path = args.requiredString(QStringLiteral("path"));
  if (!path) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("path is required"));
    return;
  }
  // The path is captured by reference, which holds only because answerAction runs the action at
  // once. An action that is stored or deferred would need its own copy.
  answerAction(result, channel_code::ioFailed, [&] { services.system().reveal(*path); });
}

void openUrl(PluginServices& services, const OrvaneArgs& args, const engine::MethodResult& result) {
  const std::optional<QString> url = args.requiredString(QStringLiteral("url"));
  if (!url) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("url is required"));
    return;
  }
  answerAction(result, channel_code::ioFailed, [&] { services.system().openUrl(*url); });
}

void saveTextFile(PluginServices& services, const OrvaneArgs& args,
                  const engine::MethodResult& result) {
  const std::optional<QString> name = args.requiredString(QStringLiteral("suggestedName"));
  if (!name) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("suggestedName is required"));
    return;
  }
  const std::optional<QString> text = args.string(kText);
  if (!text) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("text is required"));
    return;
  }
  services.system().saveTextFile(
      *name, *text, [result](const Outcome<std::optional<QString>>& outcome) {
        // The error alternative is tested first and leaves the callback, so the std::get below
        // finds the path alternative and does not throw.
        if (const auto* error = std::get_if<OrvaneChannelError>(&outcome)) {
          error->answer(result);
          return;
        }
        const std::optional<QString>& path = std::get<std::optional<QString>>(outcome);
        // An outcome without a path is still a success: the caller receives {"path": null}, with
        // the key present, and has to test the value.
        result.success(EncodableMap{{QStringLiteral("path"), path ? engine::EncodableValue(*path)
                                                                  : engine::EncodableValue()}});
      });
}

void permissionSnapshot(PluginServices& services, const OrvaneArgs&,
                        const engine::MethodResult& result) {
  // Holds one entry for each of kPermissionKinds, keyed by the kind itself, so a kind added to
  // that list appears in the answer without a change here.
  EncodableMap snapshot;
  for (const QLatin1String kind : kPermissionKinds)
    snapshot.insert(kind, services.permissions().status(kind));
  // Which of the machine's reasons keeps the microphone from recording, for words that fit it.
  const QString microphoneReason = services.permissions().reason(QStringLiteral("microphone"));
  // The key is left out when there is no reason, so the receiver has to treat its absence as
  // normal.
  if (!microphoneReason.isEmpty())
    snapshot.insert(QStringLiteral("microphoneReason"), microphoneReason);
  result.success(snapshot);
}

void requestPermission(PluginServices& services, const OrvaneArgs& args,
                       const engine::MethodResult& result) {
  const std::optional<QString> kind = permissionKind(args);
  if (!kind) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("unknown permission kind"));
    return;
  }
  // The call stays open until the service reports. Whatever status it reports is sent as a
  // success, so a refusal by the user reaches the caller as a status and not as a channel error.
  services.permissions().request(*kind, [result](const QString& status) {
    result.success(EncodableMap{{QStringLiteral("status"), status}});
  });
}

void openPermissionSettings(PluginServices& services, const OrvaneArgs& args,
                            const engine::MethodResult& result) {
  const std::optional<QString> kind = permissionKind(args);
  if (!kind) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("unknown permission kind"));
    return;
  }
  answerAction(result, channel_code::ioFailed, [&] { services.permissions().openSettings(*kind); });
}

void foregroundApp(PluginServices& services, const OrvaneArgs&,
                   const engine::MethodResult& result) {
  ForegroundService* foreground = services.foreground();
  // A null service and a service that finds no frontmost application both become none, and both
  // are answered with an empty success, so the caller cannot tell them apart.
  const std::optional<ForegroundApplication> app =
      foreground == nullptr ? std::nullopt : foreground->frontmost();
  if (!app) {
    result.success();
    return;
  }
  result.success(describeForegroundApplication(*app));
}

void clipboardWrite(PluginServices& services, const OrvaneArgs& args,
                    const engine::MethodResult& result) {
  const std::optional<QString> text = args.string(kText);
  if (!text) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("text is required"));
    return;
  }
  DeliveryService* delivery = services.delivery();
  if (delivery == nullptr) {
    // Uses the same code and words as a failed write below, so the caller has one clipboard
    // failure to handle whether the service is absent or the write did not succeed.
    refuse(result, channel_code::clipboardFailed, QStringLiteral("pasteboard rejected the string"));
    return;
  }
  delivery->writeClipboard(*text, [result](bool written) {
    if (!written) {
      refuse(result, channel_code::clipboardFailed,
             QStringLiteral("pasteboard rejected the string"));
      return;
    }
    answerEmpty(result);
  });
}

void pasteIntoForeground(PluginServices& services, const OrvaneArgs& args,
                         const engine::MethodResult& result) {
  const std::optional<QString> text = args.string(kText);
  if (!text) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("text is required"));
    return;
  }
  // Looked up after the text check, so a request without text is "invalid_argument" even where no
  // delivery service exists.
  DeliveryService* delivery = services.delivery();
  if (delivery == nullptr) {
    refuse(result, channel_code::injectFailed, QStringLiteral("delivery service unavailable"));
    return;
  }
  const std::optional<qint64> settle = args.intValue(QStringLiteral("settleDelayMs"));
  TextDeliveryRequest request;
  request.text = *text;
  request.expectedAppId = args.string(QStringLiteral("expectedAppId"));
  // A delay of -5 becomes 0, 500 stays 500, 60000 becomes 10000, and a missing one becomes 120.
  // Out-of-range values are adjusted rather than refused, so the text is still delivered.
  request.settleDelayMs =
      settle ? std::clamp<qint64>(*settle, 0, kLongestSettleDelayMs) : kDefaultSettleDelayMs;
  // Set for every paste from this handler; the request has no argument that changes it.
  request.releasesHeldModifiers = true;
  // Once delivery has started, its result is always sent as a success with "outcome" and "detail".
  // The caller must read the outcome, because channel errors cover only the checks made before
  // this point.
  delivery->deliver(request, [result](const TextDeliveryOutcome& outcome) {
    result.success(EncodableMap{{QStringLiteral("outcome"), outcome.outcome},
                                {QStringLiteral("detail"), outcome.detail}});
  });
}

void canDeliverText(PluginServices& services, const OrvaneArgs&,
                    const engine::MethodResult& result) {
  DeliveryService* delivery = services.delivery();
  // The null test has to come first, as the second condition calls through the pointer. With no
  // service the answer is "unknown" rather than "denied", since nothing could be asked.
  const QString status = delivery == nullptr          ? QStringLiteral("unknown")
                         : delivery->canInjectInput() ? QStringLiteral("authorized")
                                                      : QStringLiteral("denied");
  result.success(EncodableMap{{QStringLiteral("status"), status}});
}

}  // namespace orvane::platform::methods
