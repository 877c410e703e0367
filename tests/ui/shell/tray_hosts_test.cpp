// The tray hosts: the status item's whole-item applies and action map, the tray icon's menu
// items, events and icon files, and the icon encoder.
#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "engine/plugins/status_bar/status_bar_protocol.h"
#include "engine/src/event_channel.h"
#include "engine/src/method_channel.h"
#include "tests/support/captured_log.h"
#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/theme.h"
#include "ui/shell/ico_encoding.h"
#include "ui/shell/status_item_shell.h"
#include "ui/shell/status_item_tray_host.h"
#include "ui/shell/tray_icon_renderer.h"
#include "ui/shell/tray_manager_host.h"

namespace orvane {
namespace {

// Tests two tray hosts and the icon code. StatusItemTrayHost talks to a recording shell: setters
// end in whole-item applies, and the shell's command signal comes back to run menu actions.
// TrayManagerHost talks over a messenger pair to a scripted plug-in, which records method calls
// and sends events. Those events take effect through the event loop, so the tests wait for the
// result instead of checking at once. The remaining tests cover icon file names, the icon folder,
// rewriting a removed file and the bytes of the encoded icon. Glyphs are drawn from the symbol
// folder named here.
QString symbolFolder() {
  return defaultAssetFolder() + QStringLiteral("/symbols");
}

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

// The native shell of a test: records every apply and destroy.
class RecordingStatusItemShell final : public StatusItemShell {
 public:
  QCoro::Task<void> statusItemApply(StatusItem item) override {
    // Recorded before the possible throw, so a refused apply can still be inspected.
    applies.append(item);
    if (failApply)
      throw std::runtime_error("refused");
    co_return;
  }
  QCoro::Task<void> statusItemDestroy() override {
    ++destroys;
    co_return;
  }
  QList<StatusItem> applies;
  int destroys = 0;
  bool failApply = false;
};

// Builds a menu entry whose label is its id in upper case, so "showWindow" is labelled
// "SHOWWINDOW" and a test can tell the two apart in what was sent.
TrayMenuEntry entry(const char* id, bool enabled, std::function<void()> action,
                    QList<TrayMenuEntry> children = {}) {
  return TrayMenuEntry{QString::fromLatin1(id),
                       QString::fromLatin1(id).toUpper(),
                       enabled,
                       std::nullopt,
                       std::move(action),
                       std::move(children)};
}

TEST(StatusItemTrayHostTest, NothingIsSentBeforeTheFirstGlyphThenEverythingAtOnce) {
  RecordingStatusItemShell shell;
  StatusItemTrayHost host(shell);
  test::runTask(host.setTooltip(QStringLiteral("ignored")));
  test::runTask(host.setAppearance(true));
  test::runTask(host.setMenu({entry("showWindow", true, [] {}), TrayMenuEntry::separator()}));
  EXPECT_TRUE(shell.applies.isEmpty());

  // The first glyph releases what was held back: one apply carries the glyph together with the
  // earlier tooltip, appearance and menu.
  test::runTask(host.setGlyph(QStringLiteral("waveform"), true));
  ASSERT_EQ(shell.applies.size(), 1);
  // The tooltip reads "Orvane" although "ignored" was passed: the host does not forward the
  // caller's text. A separator travels as an entry with empty id and label, not enabled, with its
  // separator flag set.
  const StatusItem expected{
      QStringLiteral("waveform"),
      QStringLiteral("Orvane"),
      true,
      true,
      {StatusItemMenuEntry{
           QStringLiteral("showWindow"), QStringLiteral("SHOWWINDOW"), true, false, {}},
       StatusItemMenuEntry{QString(), QString(), false, true, {}}},
  };
  EXPECT_EQ(shell.applies.front(), expected);
}

TEST(StatusItemTrayHostTest, TheToolTipIsNullUntilSetAndAFailedApplyIsLogged) {
  RecordingStatusItemShell shell;
  shell.failApply = true;
  StatusItemTrayHost host(shell);
  test::CapturedLog log;
  // The shell throws here, and the host turns the exception into one log record.
  test::runTask(host.setGlyph(QStringLiteral("waveform"), false));
  ASSERT_EQ(shell.applies.size(), 1);
  // No tooltip was set before the glyph, so the field is empty and not "Orvane".
  EXPECT_FALSE(shell.applies.front().tooltip.has_value());
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_TRUE(log.lines().front().contains(
      QStringLiteral("statusItemApply failed; the menu bar item may be missing: ")));
}

TEST(StatusItemTrayHostTest, ActionMapTakesDisabledLeavesNotParentsAndTheLaterOfTwoIds) {
  QStringList ran;
  // Of these, "dictation" stays though disabled, "recent" drops out because it has children,
  // "record-1" stays, the later "dup" replaces the nested one, and "noAction" has nothing to run.
  // That leaves three ids.
  const QList<TrayMenuEntry> menu{
      entry("dictation", false, [&] { ran << "dictation"; }),
      entry("recent", true, [&] { ran << "recent-parent"; },
            {entry("record-1", true, [&] { ran << "record-1"; }),
             entry("dup", true, [&] { ran << "dup-first"; })}),
      TrayMenuEntry::separator(),
      entry("dup", true, [&] { ran << "dup-later"; }),
      entry("noAction", true, {}),
  };
  EXPECT_EQ(StatusItemTrayHost::actionMap(menu).keys().size(), 3);

  RecordingStatusItemShell shell;
  StatusItemTrayHost host(shell);
  // No glyph has been set, yet the actions are already in place: the map does not wait for the
  // first apply.
  test::runTask(host.setMenu(menu));
  // The ids come sorted, not in menu order.
  EXPECT_EQ(host.actionIds(), (QStringList{"dictation", "dup", "record-1"}));

  // Chosen entries arrive as commands; an unknown id does nothing.
  emit shell.statusItemCommand(QStringLiteral("dup"));
  emit shell.statusItemCommand(QStringLiteral("dictation"));
  // A parent has no action in the map, so this command leaves the list of runs unchanged.
  emit shell.statusItemCommand(QStringLiteral("recent"));
  EXPECT_EQ(ran, (QStringList{"dup-later", "dictation"}));

  // After destroy the host no longer acts on commands, so the second "dup" below adds nothing and
  // two runs remain.
  test::runTask(host.destroy());
  EXPECT_EQ(shell.destroys, 1);
  emit shell.statusItemCommand(QStringLiteral("dup"));
  EXPECT_EQ(ran.size(), 2);
}

// The plug-in's end of the status-bar channels, scripted: records the calls and sends events.
class ScriptedStatusBar {
 public:
  // Both handlers are set in the constructor and capture this, so the object must stay where it
  // was built. Each method call is recorded and answered with success.
  explicit ScriptedStatusBar(engine::BinaryMessenger& nativeEnd)
      : methods_(nativeEnd, QString::fromLatin1(engine::status_bar::kMethodChannel)),
        events_(nativeEnd, QString::fromLatin1(engine::status_bar::kEventChannel)) {
    methods_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult r) {
      calls.append(call);
      r.success();
    });
    events_.setStreamHandler(engine::StreamHandler{
        [this](const EncodableValue&, engine::EventSink sink) { sink_ = std::move(sink); }, {}});
  }
  // The sink is kept after a cancel, because no cancel handler is given, so holding one is not
  // enough: it must also be active.
  bool listening() const { return sink_.has_value() && sink_->isActive(); }
  // Needs a sink, so check listening() first; without a listener this would dereference an empty
  // optional.
  void send(const EncodableMap& event) { sink_->success(event); }
  QStringList methods() const {
    QStringList names;
    for (const engine::MethodCall& call : calls)
      names << call.method;
    return names;
  }

  QList<engine::MethodCall> calls;

 private:
  engine::MethodChannel methods_;
  engine::EventChannel events_;
  std::optional<engine::EventSink> sink_;
};

// Joins a host to the scripted plug-in through the two ends of one messenger pair. The plug-in is
// built first, so its handlers are ready when the host starts. Members are destroyed in reverse
// order: the host goes first, then the plug-in, then the messengers both use.
class TrayManagerHostTest : public ::testing::Test {
 protected:
  TrayManagerHostTest() {
    auto ends = engine::BinaryMessenger::createPair();
    app = std::move(ends.first);
    native = std::move(ends.second);
    plugin = std::make_unique<ScriptedStatusBar>(*native);
    // The brightness is passed as a callback that reads the fixture's field, so the host can ask
    // for the current value.
    host = std::make_unique<TrayManagerHost>(*app, trayIconDirectoryIn(folder.path() + "/"),
                                             symbolFolder(), [this] { return brightness; });
  }

  QTemporaryDir folder;
  Theme theme{LumethColorScheme::dark, defaultAssetFolder()};
  WindowBrightness brightness = WindowBrightness::dark;
  std::unique_ptr<engine::BinaryMessenger> app;
  std::unique_ptr<engine::BinaryMessenger> native;
  std::unique_ptr<ScriptedStatusBar> plugin;
  std::unique_ptr<TrayManagerHost> host;
};

TEST_F(TrayManagerHostTest, MenuItemsKeepTheirNumbersAndOnlyEnabledEntriesAct) {
  QStringList ran;
  const QList<TrayMenuEntry> menu{
      entry("showWindow", true, [&] { ran << "show"; }),
      entry("dictation", false, [&] { ran << "dictation"; }),
      TrayMenuEntry::separator(),
      entry("quit", true, [&] { ran << "quit"; }),
  };
  test::runTask(host->setMenu(menu));
  // Unlike the action map of StatusItemTrayHost, this one leaves out the disabled "dictation".
  EXPECT_EQ(host->actionIds(), (QStringList{"quit", "showWindow"}));
  ASSERT_EQ(plugin->methods(), QStringList{"setContextMenu"});
  const EncodableList items =
      plugin->calls.back().arguments.toMap().value(QStringLiteral("items")).toList();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].toMap().value(QStringLiteral("disabled")), EncodableValue(true));
  EXPECT_EQ(items[2].toMap().value(QStringLiteral("type")), EncodableValue("separator"));
  const EncodableValue quitId = items[3].toMap().value(QStringLiteral("id"));

  // A rebuilt menu reuses the numbers.
  test::runTask(host->setMenu({entry("quit", true, [&] { ran << "quit"; })}));
  const EncodableList rebuilt =
      plugin->calls.back().arguments.toMap().value(QStringLiteral("items")).toList();
  // "quit" was fourth and is now first, yet has the same number, so the number belongs to the
  // entry's id and not its position.
  EXPECT_EQ(rebuilt[0].toMap().value(QStringLiteral("id")), quitId);

  // Events: a choice runs its action, a left press shows the window (not in this menu now),
  // a right press opens the menu.
  ASSERT_TRUE(plugin->listening());
  plugin->send({{QStringLiteral("type"), "menuItemClick"}, {QStringLiteral("id"), quitId}});
  test::runTask(test::waitUntil([&] { return ran.size() == 1; }));
  EXPECT_EQ(ran, QStringList{"quit"});
  plugin->send({{QStringLiteral("type"), "mouseDown"}, {QStringLiteral("button"), "right"}});
  test::runTask(test::waitUntil([&] { return plugin->methods().contains("popUpContextMenu"); }));
  // The full menu is put back because a left press runs the "showWindow" entry, which the rebuilt
  // menu lacked.
  test::runTask(host->setMenu(menu));
  plugin->send({{QStringLiteral("type"), "mouseDown"}, {QStringLiteral("button"), "left"}});
  test::runTask(test::waitUntil([&] { return ran.size() == 2; }));
  EXPECT_EQ(ran.back(), QStringLiteral("show"));
}

TEST_F(TrayManagerHostTest, TheGlyphBecomesAnIconFileInTheCacheFolder) {
  test::runTask(host->setGlyph(QStringLiteral("record.circle.fill"), true));
  ASSERT_EQ(plugin->methods(), QStringList{"setIcon"});
  const QString path =
      plugin->calls.back().arguments.toMap().value(QStringLiteral("path")).toString();
  // The dots of the symbol name become hyphens, and "dark" comes from the fixture's brightness.
  EXPECT_EQ(path, folder.path() + "/cache/tray/tray-record-circle-fill-dark-32.ico");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.size(), kTrayIconFileBytes);
  // Qt reads the file back as a 32 x 32 image with some opaque white pixels.
  const QImage read(path);
  ASSERT_EQ(read.size(), QSize(32, 32));
  int opaqueWhite = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      opaqueWhite += read.pixel(x, y) == qRgba(255, 255, 255, 255) ? 1 : 0;
  // The exact shape is left open: more than 50 of the 1024 pixels must be solid white, and the
  // corner must be fully transparent.
  EXPECT_GT(opaqueWhite, 50);
  EXPECT_EQ(qAlpha(read.pixel(0, 0)), 0);

  test::runTask(host->setTooltip(QStringLiteral("ignored")));
  // Here too the caller's text is replaced by the fixed name.
  EXPECT_EQ(plugin->calls.back().arguments.toMap().value(QStringLiteral("text")),
            EncodableValue("Orvane"));
  test::runTask(host->destroy());
  EXPECT_EQ(plugin->methods().back(), QStringLiteral("destroy"));
}

TEST(TrayIconRendererTest, FileNamesAndTheFolder) {
  EXPECT_EQ(
      TrayIconRenderer::fileNameFor(QStringLiteral("record.circle.fill"), WindowBrightness::dark),
      QStringLiteral("tray-record-circle-fill-dark-32.ico"));
  // The two dots in a row give a single hyphen, and the space gives another.
  EXPECT_EQ(TrayIconRenderer::fileNameFor(QStringLiteral("a..b c"), WindowBrightness::light),
            QStringLiteral("tray-a-b-c-light-32.ico"));
  EXPECT_EQ(trayIconDirectoryIn(QStringLiteral("/data/")), QStringLiteral("/data/cache/tray"));
  EXPECT_EQ(trayIconDirectoryIn(QStringLiteral("/data")), QStringLiteral("/data/cache/tray"));
}

TEST(TrayIconRendererTest, AFileRemovedFromTheCacheIsWrittenAgain) {
  QTemporaryDir folder;
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  TrayIconRenderer renderer(folder.path() + "/tray", theme.symbols());
  const std::optional<QString> first =
      test::runTask(renderer.pathFor(QStringLiteral("waveform"), WindowBrightness::light));
  ASSERT_TRUE(first);
  // Removing the file between two requests for the same glyph shows that the renderer cannot
  // answer from memory alone: the path must lead to an existing file.
  ASSERT_TRUE(QFile::remove(*first));
  const std::optional<QString> second =
      test::runTask(renderer.pathFor(QStringLiteral("waveform"), WindowBrightness::light));
  EXPECT_EQ(second, first);
  EXPECT_TRUE(QFileInfo::exists(*first));
}

TEST(EncodeIcoTest, HeaderSizeAndTheTopLeftPixelInTheLastStoredRow) {
  QByteArray rgba(kTrayIconRgbaBytes, '\0');
  rgba[0] = char(255);  // red
  rgba[3] = char(255);  // opaque
  const QByteArray ico = encodeIco(rgba);
  // 22 bytes of icon header and directory entry, 40 of bitmap header, 4096 of pixels (32 x 32 x 4)
  // and 128 of mask make 4286.
  ASSERT_EQ(ico.size(), 4286);
  // The file's numbers are little-endian: the low byte comes first.
  const auto u16 = [&](int at) { return quint8(ico[at]) | (quint8(ico[at + 1]) << 8); };
  const auto u32 = [&](int at) { return quint32(u16(at)) | (quint32(u16(at + 2)) << 16); };
  EXPECT_EQ(u16(0), 0);
  EXPECT_EQ(u16(2), 1);
  EXPECT_EQ(u16(4), 1);
  EXPECT_EQ(quint8(ico[6]), 32);
  EXPECT_EQ(quint8(ico[7]), 32);
  EXPECT_EQ(u16(12), 32);
  // The image data after the 22 leading bytes: 40 + 4096 + 128 = 4264.
  EXPECT_EQ(u32(14), 4264u);
  EXPECT_EQ(u32(18), 22u);
  EXPECT_EQ(u32(22), 40u);
  // An icon's bitmap header gives twice the height, 2 x 32, because it counts the colour rows and
  // the mask rows.
  EXPECT_EQ(u32(30), 64u);
  EXPECT_EQ(u32(42), 4224u);
  // Rows are stored bottom-up, 128 bytes each, so the top row is the last: 62 + 31 x 128 = 4030.
  // The red pixel is stored there as blue, green, red, alpha: 00 00 ff ff.
  const int at = 62 + 31 * 128;
  EXPECT_EQ(ico.mid(at, 4), QByteArray::fromHex("0000ffff"));
  // The mask starts at 62 + 4096 = 4158 and is all zero, even for the transparent pixels; the
  // alpha bytes carry the transparency.
  EXPECT_EQ(ico.mid(4158, 128), QByteArray(128, '\0'));
}

TEST(EncodeIcoTest, AWrongLengthIsAnArgumentErrorNamingRgba) {
  // Empty, one byte short and one byte over: the length must be exactly 4096.
  for (int size : {0, 4095, 4097}) {
    try {
      encodeIco(QByteArray(size, '\0'));
      ADD_FAILURE() << "no error for " << size << " bytes";
    } catch (const IcoArgumentException& error) {
      EXPECT_EQ(error.argument(), QStringLiteral("rgba"));
      EXPECT_EQ(error.message(), QStringLiteral("expected 4096 bytes for a 32×32 RGBA image"));
    }
  }
}

}  // namespace
}  // namespace orvane
