/*
 * Replaces deprecated locale codes by their preferred ones, joins codes into a language tag and
 * reads them out of a Qt locale. The stored codes stay as given: the canonical accessors search
 * the replacement tables anew at each call, and the tag is built from what they return. The script
 * has no table and goes into the tag unchanged. Matching is exact, so a language in upper case or
 * a region in lower case is not replaced.
 */
#include "ui/kit/l10n/app_locale.h"

#include <span>
#include <string_view>
#include <utility>

namespace orvane {
namespace {

using Replacement = std::pair<std::u16string_view, std::u16string_view>;

// Language subtags that the IANA language subtag registry marks deprecated, with their
// preferred values.
constexpr Replacement kDeprecatedLanguages[] = {
    {u"in", u"id"},   {u"iw", u"he"},   {u"ji", u"yi"},   {u"jw", u"jv"},   {u"mo", u"ro"},
    {u"aam", u"aas"}, {u"adp", u"dz"},  {u"aue", u"ktz"}, {u"ayx", u"nun"}, {u"bgm", u"bcg"},
    {u"bjd", u"drl"}, {u"ccq", u"rki"}, {u"cjr", u"mom"}, {u"cka", u"cmr"}, {u"cmk", u"xch"},
    {u"coy", u"pij"}, {u"cqu", u"quh"}, {u"drh", u"khk"}, {u"drw", u"prs"}, {u"gav", u"dev"},
    {u"gfx", u"vaj"}, {u"ggn", u"gvr"}, {u"gti", u"nyc"}, {u"guv", u"duz"}, {u"hrr", u"jal"},
    {u"ibi", u"opa"}, {u"ilw", u"gal"}, {u"jeg", u"oyb"}, {u"kgc", u"tdf"}, {u"kgh", u"kml"},
    {u"koj", u"kwv"}, {u"krm", u"bmf"}, {u"ktr", u"dtp"}, {u"kvs", u"gdj"}, {u"kwq", u"yam"},
    {u"kxe", u"tvd"}, {u"kzj", u"dtp"}, {u"kzt", u"dtp"}, {u"lii", u"raq"}, {u"lmm", u"rmx"},
    {u"meg", u"cir"}, {u"mst", u"mry"}, {u"mwj", u"vaj"}, {u"myt", u"mry"}, {u"nad", u"xny"},
    {u"ncp", u"kdz"}, {u"nnx", u"ngv"}, {u"nts", u"pij"}, {u"oun", u"vaj"}, {u"pcr", u"adx"},
    {u"pmc", u"huw"}, {u"pmu", u"phr"}, {u"ppa", u"bfy"}, {u"ppr", u"lcq"}, {u"pry", u"prt"},
    {u"puz", u"pub"}, {u"sca", u"hle"}, {u"skk", u"oyb"}, {u"tdu", u"dtp"}, {u"thc", u"tpo"},
    {u"thx", u"oyb"}, {u"tie", u"ras"}, {u"tkk", u"twm"}, {u"tlw", u"weo"}, {u"tmp", u"tyj"},
    {u"tne", u"kak"}, {u"tnf", u"prs"}, {u"tsf", u"taj"}, {u"uok", u"ema"}, {u"xba", u"cax"},
    {u"xia", u"acn"}, {u"xkh", u"waw"}, {u"xsj", u"suj"}, {u"ybd", u"rki"}, {u"yma", u"lrr"},
    {u"ymt", u"mtm"}, {u"yos", u"zom"}, {u"yuu", u"yug"}, {u"kxl", u"kru"},
};

constexpr Replacement kDeprecatedRegions[] = {
    {u"BU", u"MM"}, {u"DD", u"DE"}, {u"FX", u"FR"}, {u"TP", u"TL"}, {u"YD", u"YE"}, {u"ZR", u"CD"},
};

// The first matching row wins and its result is not looked up again, so a preferred value that
// becomes deprecated itself needs its old rows pointed at the final code.
QString replaced(const QString& code, std::span<const Replacement> table) {
  for (const auto& [deprecated, preferred] : table) {
    if (QStringView(code) == QStringView(deprecated.data(), qsizetype(deprecated.size())))
      return QString::fromUtf16(preferred.data(), qsizetype(preferred.size()));
  }
  // An unknown or empty code comes back unchanged; toLanguageTag relies on this to recognise a
  // missing region.
  return code;
}

}  // namespace

QString AppLocale::canonicalLanguageCode() const {
  return replaced(languageCode, kDeprecatedLanguages);
}

QString AppLocale::canonicalRegionCode() const {
  return replaced(regionCode, kDeprecatedRegions);
}

// Language "iw" with no script and region "ZR" gives "he-CD"; "zh" with "Hans" and no region gives
// "zh-Hans", without a trailing hyphen.
QString AppLocale::toLanguageTag() const {
  QString tag = canonicalLanguageCode();
  if (!scriptCode.isEmpty())
    tag += u'-' + scriptCode;
  const QString region = canonicalRegionCode();
  if (!region.isEmpty())
    tag += u'-' + region;
  return tag;
}

AppLocale AppLocale::fromQLocale(const QLocale& locale) {
  AppLocale result;
  result.languageCode = QLocale::languageToCode(locale.language());
  // "Any script" leaves the code empty, which the tag builder reads as no script.
  if (locale.script() != QLocale::AnyScript)
    result.scriptCode = QLocale::scriptToCode(locale.script());
  if (locale.territory() != QLocale::AnyTerritory)
    result.regionCode = QLocale::territoryToCode(locale.territory());
  return result;
}

}  // namespace orvane
