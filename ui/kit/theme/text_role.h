#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "core/src/util/wire_enum.h"

namespace orvane {

// The three font families of the interface.
enum class FontFamily {
  system,   // the desktop's default interface font
  display,  // "Space Grotesk"
  mono,     // "Geist Mono"
};

// A text style without its colour: what a text role is, and what views derive from one.
struct TextSpec {
  FontFamily family = FontFamily::system;
  qreal size = 13;  // logical pixels at text scale 1
  int weight = 400;
  qreal lineHeight = 1.0;  // multiple of the size
  qreal tracking = 0;      // letter spacing in logical pixels
  bool tabularFigures = false;

  bool operator==(const TextSpec&) const = default;

  TextSpec withSize(qreal value) const;
  TextSpec withWeight(int value) const;
  TextSpec withLineHeight(qreal value) const;
  TextSpec withTracking(qreal value) const;
};

// The typographic roles, in declaration order.
enum class OrvaneTextRole {
  caption,
  captionStrong,
  body,
  subhead,
  display,
  overlayTitle,
  overlaySubtitle,
  pageTitle,
  sheetTitle,
  sheetTitleSmall,
  statNumber,
  usageNumber,
  avatarInitial,
  greeting,
  subtitle,
  subtitleCompact,
  rowTitle,
  rowDetail,
  nav,
  navSelected,
  button,
  buttonPrimary,
  segment,
  bodyReading,
  transcript,
  toast,
  timer,
  eyebrow,
  heroEyebrow,
  heroStatus,
  heroMeta,
  metaMono,
  metaMonoSmall,
  pill,
  keycapHero,
  keycapSetting,
};

template <>
struct WireNames<OrvaneTextRole> {
  static constexpr std::string_view type = "OrvaneTextRole";
  static constexpr auto table = std::to_array<WireName<OrvaneTextRole>>({
      {OrvaneTextRole::caption, "caption"},
      {OrvaneTextRole::captionStrong, "captionStrong"},
      {OrvaneTextRole::body, "body"},
      {OrvaneTextRole::subhead, "subhead"},
      {OrvaneTextRole::display, "display"},
      {OrvaneTextRole::overlayTitle, "overlayTitle"},
      {OrvaneTextRole::overlaySubtitle, "overlaySubtitle"},
      {OrvaneTextRole::pageTitle, "pageTitle"},
      {OrvaneTextRole::sheetTitle, "sheetTitle"},
      {OrvaneTextRole::sheetTitleSmall, "sheetTitleSmall"},
      {OrvaneTextRole::statNumber, "statNumber"},
      {OrvaneTextRole::usageNumber, "usageNumber"},
      {OrvaneTextRole::avatarInitial, "avatarInitial"},
      {OrvaneTextRole::greeting, "greeting"},
      {OrvaneTextRole::subtitle, "subtitle"},
      {OrvaneTextRole::subtitleCompact, "subtitleCompact"},
      {OrvaneTextRole::rowTitle, "rowTitle"},
      {OrvaneTextRole::rowDetail, "rowDetail"},
      {OrvaneTextRole::nav, "nav"},
      {OrvaneTextRole::navSelected, "navSelected"},
      {OrvaneTextRole::button, "button"},
      {OrvaneTextRole::buttonPrimary, "buttonPrimary"},
      {OrvaneTextRole::segment, "segment"},
      {OrvaneTextRole::bodyReading, "bodyReading"},
      {OrvaneTextRole::transcript, "transcript"},
      {OrvaneTextRole::toast, "toast"},
      {OrvaneTextRole::timer, "timer"},
      {OrvaneTextRole::eyebrow, "eyebrow"},
      {OrvaneTextRole::heroEyebrow, "heroEyebrow"},
      {OrvaneTextRole::heroStatus, "heroStatus"},
      {OrvaneTextRole::heroMeta, "heroMeta"},
      {OrvaneTextRole::metaMono, "metaMono"},
      {OrvaneTextRole::metaMonoSmall, "metaMonoSmall"},
      {OrvaneTextRole::pill, "pill"},
      {OrvaneTextRole::keycapHero, "keycapHero"},
      {OrvaneTextRole::keycapSetting, "keycapSetting"},
  });
};

// The constant style of a role.
const TextSpec& textSpec(OrvaneTextRole role);

// The family table.
struct DsFonts {
  // The font family name: none for the system family.
  static QString familyName(FontFamily family);
  // The fallback list, in order: empty for the system family.
  static QStringList fallback(FontFamily family);
  // True for exactly "Space Grotesk" and "Geist Mono", which are designed as variable fonts.
  static bool isVariableFamily(const QString& name);
  // The "wght" value a role of that family and weight asks for; none for other families.
  // Qt 6.4 cannot set font variations: the weight's static file stands for it.
  static std::optional<int> weightVariationFor(const QString& name, int weight);
};

// Chinese text needs this family; it ends every list the interface builds.
inline constexpr const char* kChineseFallbackFamily = "Noto Sans CJK SC";

}  // namespace orvane
