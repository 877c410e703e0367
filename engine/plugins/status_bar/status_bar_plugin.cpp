/*
 * Shows one tray icon and its menu as method calls direct, and reports clicks as events. Requests
 * enter through handle; those that need the icon get it from ensureIcon, and a menu is built
 * completely by buildMenu before it replaces the current one. The menu is never attached to the
 * icon: a right press is only reported, and the application answers it with a request to pop the
 * menu up. Events pass through send, which drops them while nobody listens.
 */
#include "engine/plugins/status_bar/status_bar_plugin.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include "engine/plugins/status_bar/status_bar_protocol.h"
#include "engine/src/engine.h"
#include "engine/src/engine_log.h"
#include "engine/src/method_call.h"
#include "engine/src/method_result.h"

namespace orvane::engine {

namespace {

using namespace status_bar;

// Menu items nest at most this deep; deeper lists are refused rather than recursed into.
constexpr int kMaxMenuDepth = 8;

// Serves both call arguments and menu items; a missing, null or non-string value, such as a null
// tool tip, reads as empty text.
QString stringArg(const EncodableValue& arguments, const char* key) {
  if (!arguments.isMap())
    return {};
  const EncodableValue* value = arguments.toMap().find(QString::fromLatin1(key));
  return value && value->isString() ? value->toString() : QString();
}

// Thrown at any depth of buildMenu and caught in handle, which turns it into an error reply.
class MenuError : public std::exception {
 public:
  const char* what() const noexcept override { return "malformed menu item"; }
};

}  // namespace

StatusBarPlugin::StatusBarPlugin(BinaryMessenger& messenger)
    : methods_(messenger, QString::fromLatin1(kMethodChannel)),
      events_(messenger, QString::fromLatin1(kEventChannel)) {
  methods_.setMethodCallHandler(
      [this](const MethodCall& call, MethodResult result) { handle(call, std::move(result)); });
  // Listening stores the sink and cancelling clears it, so sink_ is set only while the application
  // listens.
  events_.setStreamHandler(
      StreamHandler{[this](const EncodableValue&, EventSink sink) { sink_ = std::move(sink); },
                    [this](const EncodableValue&) { sink_.reset(); }});
}

StatusBarPlugin::~StatusBarPlugin() {
  // The handlers go first, so that no late request can create the icon again during teardown.
  methods_.setMethodCallHandler({});
  events_.setStreamHandler({});
  destroyIcon();
}

// A new icon stays hidden until setIcon gives it an image and shows it. A tool tip set earlier is
// kept on the hidden icon.
QSystemTrayIcon& StatusBarPlugin::ensureIcon() {
  if (!icon_) {
    icon_ = std::make_unique<QSystemTrayIcon>();
    connect(icon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
              // The context menu is opened by the application on a right press, so the icon
              // carries none of its own (it would open twice).
              if (reason == QSystemTrayIcon::Trigger)
                send({{"type", kEventMouseDown}, {"button", "left"}});
              else if (reason == QSystemTrayIcon::Context)
                send({{"type", kEventMouseDown}, {"button", "right"}});
            });
  }
  return *icon_;
}

// Events are not queued: a click without an active listener is lost.
void StatusBarPlugin::send(const EncodableMap& event) {
  if (sink_ && sink_->isActive())
    sink_->success(event);
}

void StatusBarPlugin::buildMenu(QMenu& menu, const EncodableList& items) {
  // The top menu has no "depth" property, which reads as 0, and each submenu gets its parent's
  // depth plus 1. Depth 8 is still built; a submenu at depth 9 throws here before its items are
  // read.
  if (menu.property("depth").toInt() > kMaxMenuDepth)
    throw MenuError();
  for (const EncodableValue& value : items) {
    if (!value.isMap())
      throw MenuError();
    const EncodableMap& item = value.toMap();
    if (item.value(QStringLiteral("type")) == EncodableValue(kItemSeparator)) {
      menu.addSeparator();
      continue;
    }
    // Separators are handled above because they need no id. Other items must have one, even the
    // parent of a submenu, whose id is not sent in any event.
    const EncodableValue id = item.value(QStringLiteral("id"));
    if (!id.isInt())
      throw MenuError();
    const QString label = stringArg(value, "label");
    const EncodableValue submenu = item.value(QStringLiteral("submenu"));
    QAction* action = nullptr;
    // An empty submenu list makes an ordinary item that can be clicked. A child menu belongs to
    // its parent, so a throw further down leaks nothing: the whole tree goes with the top menu.
    if (submenu.isList() && !submenu.toList().empty()) {
      QMenu* child = menu.addMenu(label);
      child->setProperty("depth", menu.property("depth").toInt() + 1);
      buildMenu(*child, submenu.toList());
      action = child->menuAction();
    } else {
      action = menu.addAction(label);
      // Copied into the lambda, since the decoded items are gone by the time the user clicks.
      const std::int64_t itemId = id.toInt();
      connect(action, &QAction::triggered, this, [this, itemId] {
        send({{"type", kEventMenuItemClick}, {"id", itemId}});
      });
    }
    action->setObjectName(stringArg(value, "key"));
    action->setToolTip(stringArg(value, "toolTip"));
    const EncodableValue disabled = item.value(QStringLiteral("disabled"));
    // Only an explicit true disables the item; a missing or non-boolean value leaves it enabled.
    action->setEnabled(!(disabled.isBool() && disabled.toBool()));
  }
  // QMenu does not show the tool tips of its actions by default, and each level needs its own
  // setting.
  menu.setToolTipsVisible(true);
}

// Also fine to call with no icon or menu. The channels stay connected, so a later request can
// create a new icon, without the old image or tool tip.
void StatusBarPlugin::destroyIcon() {
  if (icon_)
    icon_->hide();
  icon_.reset();
  menu_.reset();
}

void StatusBarPlugin::handle(const MethodCall& call, MethodResult result) {
  const QString& method = call.method;
  if (method == QLatin1String(kSetIcon)) {
    const QString path = stringArg(call.arguments, "path");
    const QIcon image(path);
    // Checked before ensureIcon, so a bad path leaves the present icon as it is and creates none.
    if (path.isEmpty() || image.isNull() || image.availableSizes().isEmpty()) {
      result.error(QString::fromLatin1(kErrorCode),
                   QStringLiteral("no icon image at \"%1\"").arg(path));
      return;
    }
    QSystemTrayIcon& icon = ensureIcon();
    icon.setIcon(image);
    icon.show();
    result.success();
  } else if (method == QLatin1String(kSetToolTip)) {
    ensureIcon().setToolTip(stringArg(call.arguments, "text"));
    result.success();
  } else if (method == QLatin1String(kSetContextMenu)) {
    const EncodableValue items = call.arguments.isMap()
                                     ? call.arguments.toMap().value(QStringLiteral("items"))
                                     : EncodableValue();
    if (!items.isList()) {
      result.error(QString::fromLatin1(kErrorCode), QStringLiteral("no menu items"));
      return;
    }
    // Built aside: on a malformed item the new menu is discarded and the one in use stays in
    // place.
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("status-bar-menu"));
    try {
      buildMenu(*menu, items.toList());
    } catch (const MenuError& error) {
      result.error(QString::fromLatin1(kErrorCode), QString::fromLatin1(error.what()));
      return;
    }
    ensureIcon();
    menu_ = std::move(menu);
    result.success();
  } else if (method == QLatin1String(kPopUpContextMenu)) {
    // popup returns without waiting for a choice, so the reply goes out while the menu is open.
    // Without a menu the request still succeeds.
    if (menu_)
      menu_->popup(QCursor::pos());
    result.success();
  } else if (method == QLatin1String(kDestroy)) {
    destroyIcon();
    result.success();
  } else {
    result.notImplemented();
  }
}

}  // namespace orvane::engine

// Adds the plug-in only; no icon exists until a request needs one. A null engine is ignored.
void orvaneStatusBarPluginRegister(orvane::engine::Engine* engine) {
  if (engine == nullptr)
    return;
  orvane::engine::PluginRegistrar& registrar = engine->plugins().registrarFor(
      QString::fromLatin1(orvane::engine::StatusBarPlugin::kPluginName));
  registrar.addPlugin(std::make_unique<orvane::engine::StatusBarPlugin>(registrar.messenger()));
}
