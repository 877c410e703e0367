/*
 * Checks how the language of native dialogs is chosen: a usable stored language list decides, and
 * otherwise the system locale does. Each row gives a stored value or none, a locale and the
 * expected language.
 */
#include <gtest/gtest.h>

#include "platform/src/services/native_dialog_language.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableValue;

struct LanguageRow {
  const char* name;
  std::optional<EncodableValue> stored;
  QLocale system;
  NativeDialogLanguage language;
};

void PrintTo(const LanguageRow& row, std::ostream* out) {
  *out << row.name;
}

class NativeDialogLanguageTest : public ::testing::TestWithParam<LanguageRow> {};

TEST_P(NativeDialogLanguageTest, TheStoredLanguageElseTheSystemLocale) {
  EXPECT_EQ(nativeDialogLanguage(GetParam().stored, GetParam().system), GetParam().language);
}

const QLocale kChina(QLocale::Chinese, QLocale::China);
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
constexpr auto kZh = NativeDialogLanguage::simplifiedChinese;
constexpr auto kEn = NativeDialogLanguage::english;

// The two stored rows pair the list with the opposite locale, so the locale cannot give the right
// answer by chance. An empty list counts as nothing stored and yields Chinese on a Chinese system.
// A bare "zh-Hans" string is not a list, so on a US system it yields English.
INSTANTIATE_TEST_SUITE_P(
    Rows, NativeDialogLanguageTest,
    ::testing::Values(LanguageRow{"stored_chinese", EncodableList{"zh-Hans"}, kUs, kZh},
                      LanguageRow{"stored_english", EncodableList{"en"}, kChina, kEn},
                      LanguageRow{"nothing_chinese_system", std::nullopt, kChina, kZh},
                      LanguageRow{"nothing_english_system", std::nullopt, kUs, kEn},
                      LanguageRow{"empty_list", EncodableList{}, kChina, kZh},
                      LanguageRow{"other_language", EncodableList{"fr"}, kUs, kEn},
                      LanguageRow{"not_a_list", EncodableValue("zh-Hans"), kUs, kEn}),
    [](const ::testing::TestParamInfo<LanguageRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::platform
