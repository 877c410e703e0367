/*
 * Converts the language choice to its stored text and back through one shared table, so both
 * directions agree.
 */
#include "core/src/settings/lumeth_ui_language.h"

#include <array>
#include <utility>

namespace orvane {
namespace {

constexpr std::array<std::pair<LumethUILanguage, const char16_t*>, 2> kNames{{
    {LumethUILanguage::zhHans, u"zh-Hans"},
    {LumethUILanguage::en, u"en"},
}};

}  // namespace

QString lumethUILanguageName(LumethUILanguage language) {
  for (const auto& [value, name] : kNames) {
    if (value == language)
      return QString::fromUtf16(name);
  }
  // Reached only by a value without a row; parsing the null string returned here gives no choice.
  return {};
}

std::optional<LumethUILanguage> parseLumethUILanguage(const QString& text) {
  for (const auto& [value, name] : kNames) {
    if (text == QStringView(name))
      return value;
  }
  return std::nullopt;
}

}  // namespace orvane
