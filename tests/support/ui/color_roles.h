#pragma once

#include <QColor>
#include <utility>

#include "ui/kit/theme/orvane_colors.h"

namespace orvane::test {

// Every colour role with its name, in the order OrvaneColors declares them.
inline const std::pair<const char*, QColor OrvaneColors::*> kColorRoles[] = {
    {"canvas", &OrvaneColors::canvas},
    {"sidebar", &OrvaneColors::sidebar},
    {"sunken", &OrvaneColors::sunken},
    {"panel", &OrvaneColors::panel},
    {"ink", &OrvaneColors::ink},
    {"inkSecondary", &OrvaneColors::inkSecondary},
    {"inkTertiary", &OrvaneColors::inkTertiary},
    {"inkMuted", &OrvaneColors::inkMuted},
    {"inkFaint", &OrvaneColors::inkFaint},
    {"hairline", &OrvaneColors::hairline},
    {"line", &OrvaneColors::line},
    {"lineStrong", &OrvaneColors::lineStrong},
    {"track", &OrvaneColors::track},
    {"shadowTint", &OrvaneColors::shadowTint},
    {"scrim", &OrvaneColors::scrim},
    {"heroCanvas", &OrvaneColors::heroCanvas},
    {"heroInk", &OrvaneColors::heroInk},
    {"heroInkSecondary", &OrvaneColors::heroInkSecondary},
    {"heroInkTertiary", &OrvaneColors::heroInkTertiary},
    {"heroInkMuted", &OrvaneColors::heroInkMuted},
    {"heroInkFaint", &OrvaneColors::heroInkFaint},
    {"heroHairline", &OrvaneColors::heroHairline},
    {"heroKeyBorder", &OrvaneColors::heroKeyBorder},
    {"heroKeyFill", &OrvaneColors::heroKeyFill},
    {"heroGlow", &OrvaneColors::heroGlow},
    {"mascotBody", &OrvaneColors::mascotBody},
    {"mascotFace", &OrvaneColors::mascotFace},
    {"accent", &OrvaneColors::accent},
    {"accentStrong", &OrvaneColors::accentStrong},
    {"accentRing", &OrvaneColors::accentRing},
    {"accentWash", &OrvaneColors::accentWash},
    {"danger", &OrvaneColors::danger},
    {"warning", &OrvaneColors::warning},
    {"success", &OrvaneColors::success},
    {"dangerText", &OrvaneColors::dangerText},
};

}  // namespace orvane::test
