// How the menu-bar item looks: its icon reads on light and dark tray panels alike, and the
// disabled entries of its menu are dimmed in either appearance. The menus are kept as
// screenshots (English and Chinese, light and dark), the submenu of permissions open beside.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "platform/src/services/app_shell/orvane_app_shell_adapter.h"
#include "platform/src/services/app_shell/status_item_icons.h"
#include "tests/platform/overlay/pinned_fonts.h"
#include "tests/support/platform/fake_status_tray.h"
#include "tests/support/platform/memory_native_preferences.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;

int luminance(QRgb rgb) {
  return (qRed(rgb) * 299 + qGreen(rgb) * 587 + qBlue(rgb) * 114) / 1000;
}

// The icon as a tray draws it: at `pixels`, over the panel's colour.
QImage onPanel(const QString& symbol, QColor panel, int pixels) {
  QImage image(pixels, pixels, QImage::Format_RGB32);
  image.fill(panel);
  QPainter painter(&image);
  statusSymbolIcon(symbol).paint(&painter, QRect(0, 0, pixels, pixels));
  return image;
}

// The share of the image's pixels that stand out from the panel: a luminance at least a third of
// the scale away from it.
double standingOut(const QImage& image, QColor panel) {
  constexpr int kApart = 85;
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += std::abs(luminance(image.pixel(x, y)) - luminance(panel.rgb())) >= kApart ? 1 : 0;
  return double(count) / (image.width() * image.height());
}

struct PanelRow {
  const char* name;
  QColor panel;
};

void PrintTo(const PanelRow& row, std::ostream* out) {
  *out << row.name;
}

class StatusIconTest : public ::testing::TestWithParam<PanelRow> {};

// Panels of both kinds: the light grey of a GTK panel (trayer's default), white, a dark grey and
// black. Before, the dark appearance drew a white glyph that a light panel swallowed, and the
// light one a black glyph lost on a dark panel.
TEST_P(StatusIconTest, EverySymbolStandsOutOnThePanel) {
  // A tenth of the icon's square, the strokes of a glyph: the five bars of the idle one are
  // thin. A glyph in the panel's own ink has none.
  constexpr double kEnough = 0.1;
  for (const char* symbol : {"waveform", "record.circle.fill", "record.circle"}) {
    for (const int pixels : {16, 22, 32}) {
      const QImage image = onPanel(QString::fromLatin1(symbol), GetParam().panel, pixels);
      EXPECT_GE(standingOut(image, GetParam().panel), kEnough) << symbol << " at " << pixels;
    }
    overlay_test::saveScreenshot(onPanel(QString::fromLatin1(symbol), GetParam().panel, 64),
                                 QStringLiteral("tray-icon-%1-on-%2")
                                     .arg(QString::fromLatin1(symbol).replace(u'.', u'-'),
                                          QString::fromLatin1(GetParam().name)),
                                 QStringLiteral("tray-window"));
  }
}

INSTANTIATE_TEST_SUITE_P(Panels, StatusIconTest,
                         ::testing::Values(PanelRow{"lightGrey", QColor(0xed, 0xed, 0xed)},
                                           PanelRow{"white", QColor(0xff, 0xff, 0xff)},
                                           PanelRow{"darkGrey", QColor(0x2b, 0x2b, 0x2b)},
                                           PanelRow{"black", QColor(0x00, 0x00, 0x00)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu the application sends on Linux while idle, in one language.
struct MenuTexts {
  const char* ready;
  const char* show;
  const char* startDictation;
  const char* startMeeting;
  const char* permissions;
  QList<const char*> permissionEntries;
  const char* recent;
  const char* noRecordings;
  const char* settings;
  const char* checkForUpdates;
  const char* quit;
};

const MenuTexts kEnglish{
    "Ready",
    "Show Orvane",
    "Start voice typing",
    "Start meeting",
    "Permissions",
    {"Microphone · Allowed", "Automatic Paste · Allowed", "Global Shortcuts · Allowed"},
    "Recent Activity",
    "No recordings yet.",
    "Settings…",
    "Check for Updates…",
    "Quit Orvane"};
const MenuTexts kChinese{
    "就绪",         "显示 Orvane",
    "开始语音输入", "开始会议",
    "权限",         {"麦克风 · 已允许", "自动粘贴 · 已允许", "全局快捷键 · 已允许"},
    "最近记录",     "还没有录音记录。",
    "设置…",        "检查更新…",
    "退出 Orvane"};

EncodableMap entry(const char* id, const char* title, bool enabled = true) {
  return EncodableMap{{"id", id}, {"title", QString::fromUtf8(title)}, {"enabled", enabled}};
}

QList<EncodableMap> menuOf(const MenuTexts& texts) {
  EncodableList permissions;
  const char* ids[] = {"permission:microphone", "permission:inputInjection",
                       "permission:globalKeyObservation"};
  for (int i = 0; i < texts.permissionEntries.size(); ++i)
    permissions.push_back(entry(ids[i], texts.permissionEntries[i], false));
  EncodableMap permissionsEntry = entry("permissions", texts.permissions);
  permissionsEntry.insert("submenu", permissions);
  EncodableMap recentEntry = entry("recent", texts.recent);
  recentEntry.insert("submenu", EncodableList{entry("recent:empty", texts.noRecordings, false)});
  const EncodableMap separator{{"separator", true}};
  return {entry("status", texts.ready, false),
          separator,
          entry("showWindow", texts.show),
          separator,
          entry("voiceInput", texts.startDictation),
          entry("meeting", texts.startMeeting),
          separator,
          permissionsEntry,
          recentEntry,
          separator,
          entry("settings", texts.settings),
          entry("checkForUpdates", texts.checkForUpdates, false),
          separator,
          entry("quit", texts.quit)};
}

// How far the text of an entry stands out: the largest luminance distance of a pixel in the
// entry's row from the menu's background.
int textContrast(const QImage& image, const QRect& row, QRgb background) {
  int most = 0;
  for (int y = row.top(); y <= row.bottom(); ++y)
    for (int x = row.left(); x <= row.right(); ++x)
      most = std::max(most, std::abs(luminance(image.pixel(x, y)) - luminance(background)));
  return most;
}

struct MenuRow {
  const char* name;
  bool dark;
  const MenuTexts* texts;
};

void PrintTo(const MenuRow& row, std::ostream* out) {
  *out << row.name;
}

class StatusMenuLookTest : public ::testing::TestWithParam<MenuRow> {};

// A disabled entry is drawn dimmer than an enabled one, in the dark appearance as in the light
// one: before, the dark menu etched its disabled texts with a bright copy, so that "Ready" and a
// "Check for Updates…" without a feed looked as if they could be chosen.
TEST_P(StatusMenuLookTest, DisabledEntriesAreDimmed) {
  ASSERT_TRUE(overlay_test::pinFonts());
  const MenuRow& row = GetParam();
  MemoryNativePreferences defaults;
  OrvaneAppShellAdapter::Dependencies dependencies;
  dependencies.makeTray = [] { return std::make_unique<FakeStatusTray>(); };
  OrvaneAppShellAdapter shell(defaults, std::move(dependencies));
  StatusItemRequest request;
  request.symbolName = QStringLiteral("waveform");
  request.tooltip = QStringLiteral("Orvane");
  request.dark = row.dark;
  request.menu = menuOf(*row.texts);
  shell.statusItemApply(request);
  QCoreApplication::processEvents();
  QMenu* menu = shell.statusMenu();
  ASSERT_NE(menu, nullptr);
  menu->popup(QPoint(0, 0));
  QMenu* permissions = menu->actions()[7]->menu();
  ASSERT_NE(permissions, nullptr);
  permissions->popup(QPoint(menu->width(), menu->actionGeometry(menu->actions()[7]).top()));
  QCoreApplication::processEvents();

  const QImage image = menu->grab().toImage();
  const QImage submenu = permissions->grab().toImage();
  const QRgb background = menu->palette().color(QPalette::Window).rgb();
  const auto contrastOf = [&](const QMenu& of, const QImage& pixels, int index) {
    return textContrast(pixels, of.actionGeometry(of.actions()[index]).adjusted(2, 1, -2, -1),
                        background);
  };
  const int enabled = contrastOf(*menu, image, 2);  // "Show Orvane"
  // The status line, "Check for Updates…" and the three permissions.
  for (const int disabled :
       {contrastOf(*menu, image, 0), contrastOf(*menu, image, 11),
        contrastOf(*permissions, submenu, 0), contrastOf(*permissions, submenu, 1),
        contrastOf(*permissions, submenu, 2)}) {
    EXPECT_LT(disabled * 4, enabled * 3)
        << "a disabled entry stands out " << disabled << ", an enabled one " << enabled;
  }

  const QString suffix = QStringLiteral("%1-%2").arg(row.dark ? "dark" : "light",
                                                     row.texts == &kChinese ? "zh" : "en");
  overlay_test::saveScreenshot(image, QStringLiteral("tray-menu-") + suffix,
                               QStringLiteral("tray-window"));
  overlay_test::saveScreenshot(submenu, QStringLiteral("tray-menu-permissions-") + suffix,
                               QStringLiteral("tray-window"));
  permissions->hide();
  menu->hide();
}

INSTANTIATE_TEST_SUITE_P(Appearances, StatusMenuLookTest,
                         ::testing::Values(MenuRow{"lightEnglish", false, &kEnglish},
                                           MenuRow{"darkEnglish", true, &kEnglish},
                                           MenuRow{"lightChinese", false, &kChinese},
                                           MenuRow{"darkChinese", true, &kChinese}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::platform
