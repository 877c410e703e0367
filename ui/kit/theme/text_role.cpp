/*
 * Holds the typographic values of the text roles and the family names behind the font kinds.
 * textSpec looks a role up in a constant table and returns a reference to its row, while the
 * TextSpec methods return altered copies, so the table itself never changes. DsFonts gives a name
 * and a fallback list for the display and mono kinds; for the system kind both are empty, and the
 * caller has to supply the family.
 */
#include "ui/kit/theme/text_role.h"

namespace orvane {
namespace {

// Short names keep the rows below in columns. Line heights there are factors of the size: body has
// 13 × 15/13 = 15.
constexpr auto sys = FontFamily::system;
constexpr auto dsp = FontFamily::display;
constexpr auto mono = FontFamily::mono;

// Family, size, weight, line height, tracking, tabular figures; in role order.
const std::array<TextSpec, wireValues<OrvaneTextRole>().size()> kRoles = {{
    {sys, 11, 400, 1.0, 0, false},          // caption
    {sys, 11, 600, 1.0, 0, false},          // captionStrong
    {sys, 13, 400, 15.0 / 13.0, 0, false},  // body
    {dsp, 17, 600, 1.0, -0.34, false},      // subhead
    {dsp, 22, 600, 1.0, -0.44, false},      // display
    {sys, 13, 600, 1.0, 0, false},          // overlayTitle
    {sys, 11, 400, 1.0, 0, false},          // overlaySubtitle
    {dsp, 40, 600, 1.0, -1.4, false},       // pageTitle
    {dsp, 28, 600, 1.0, -0.9, false},       // sheetTitle
    {dsp, 20, 600, 1.2, -0.34, false},      // sheetTitleSmall
    {dsp, 28, 500, 1.0, -0.84, false},      // statNumber
    {dsp, 40, 600, 1.0, -1.4, true},        // usageNumber
    {dsp, 28, 600, 1.0, 0, false},          // avatarInitial
    {sys, 72, 300, 1.0, -3.96, false},      // greeting
    {sys, 16, 400, 1.6, 0, false},          // subtitle
    {sys, 15, 400, 1.6, 0, false},          // subtitleCompact
    {sys, 16, 500, 1.4, -0.1, false},       // rowTitle
    {sys, 13, 400, 1.55, 0, false},         // rowDetail
    {sys, 15, 500, 1.2, 0, false},          // nav
    {sys, 15, 600, 1.2, 0, false},          // navSelected
    {sys, 14, 500, 1.0, 0, false},          // button
    {sys, 14, 600, 1.0, 0, false},          // buttonPrimary
    {sys, 13.5, 500, 1.0, 0, false},        // segment
    {sys, 16, 400, 1.85, 0, false},         // bodyReading
    {sys, 15, 400, 1.55, 0, false},         // transcript
    {sys, 12.5, 500, 1.0, 0, false},        // toast
    {mono, 40, 500, 1.0, -0.5, true},       // timer
    {mono, 11, 500, 1.0, 0.88, false},      // eyebrow
    {mono, 11.5, 400, 1.2, 1.38, false},    // heroEyebrow
    {mono, 12, 400, 1.2, 1.68, false},      // heroStatus
    {mono, 11.5, 400, 1.2, 0, false},       // heroMeta
    {mono, 12, 400, 1.0, 0.48, false},      // metaMono
    {mono, 11, 400, 1.0, 0.44, false},      // metaMonoSmall
    {mono, 10, 600, 1.0, 0.6, false},       // pill
    {mono, 12.5, 500, 1.0, 0, false},       // keycapHero
    {mono, 13, 500, 1.0, 0, false},         // keycapSetting
}};

// These names are also the keys that isVariableFamily compares with, so they must match the fonts'
// family names exactly.
const QString kDisplayName = QStringLiteral("Space Grotesk");
const QString kMonoName = QStringLiteral("Geist Mono");

}  // namespace

// The line height is a factor and follows the new size: body at 15 gets 15 × 15/13, about 17.3.
TextSpec TextSpec::withSize(qreal value) const {
  TextSpec copy = *this;
  copy.size = value;
  return copy;
}

TextSpec TextSpec::withWeight(int value) const {
  TextSpec copy = *this;
  copy.weight = value;
  return copy;
}

TextSpec TextSpec::withLineHeight(qreal value) const {
  TextSpec copy = *this;
  copy.lineHeight = value;
  return copy;
}

// Tracking does not follow the size: pageTitle taken from 40 to 28 by withSize keeps -1.4 unless
// this is called too.
TextSpec TextSpec::withTracking(qreal value) const {
  TextSpec copy = *this;
  copy.tracking = value;
  return copy;
}

const TextSpec& textSpec(OrvaneTextRole role) {
  // The enum value is the row index, so rows must stand in enum order, counted from 0. A role
  // inserted in the middle needs its row at the same place; a row left out shifts the later roles
  // and leaves a default spec at the end.
  return kRoles[static_cast<std::size_t>(role)];
}

QString DsFonts::familyName(FontFamily family) {
  // With no default case, the compiler can warn when a new family kind is not handled here.
  switch (family) {
    case FontFamily::display:
      return kDisplayName;
    case FontFamily::mono:
      return kMonoName;
    case FontFamily::system:
      break;
  }
  return {};
}

QStringList DsFonts::fallback(FontFamily family) {
  switch (family) {
    case FontFamily::display:
      return {"Helvetica Neue",     "Segoe UI",        "PingFang SC",
              "Microsoft YaHei UI", "Microsoft YaHei", kChineseFallbackFamily};
    case FontFamily::mono:
      // The Chinese faces stand before the generic "monospace", so they are preferred for
      // characters the earlier faces lack.
      return {"SF Mono",         "Menlo",
              "PingFang SC",     "Microsoft YaHei UI",
              "Microsoft YaHei", kChineseFallbackFamily,
              "monospace"};
    case FontFamily::system:
      break;
  }
  return {};
}

bool DsFonts::isVariableFamily(const QString& name) {
  // The comparison is case-sensitive, and the faces from fallback() do not count as variable.
  return name == kDisplayName || name == kMonoName;
}

std::optional<int> DsFonts::weightVariationFor(const QString& name, int weight) {
  if (!isVariableFamily(name))
    return std::nullopt;
  // The weight is passed on unchanged, with no clamping to the range a font supports.
  return weight;
}

}  // namespace orvane
