/*
 * Checks how the maps that describe a status menu are decoded into entries, and which descriptions
 * are refused. Each row holds the input with either the expected entries or the expected error
 * text, and a single test body handles both outcomes. Submenus are decoded along with their
 * parent, one level deep.
 */
#include <gtest/gtest.h>

#include "platform/src/services/app_shell/app_shell_service.h"
#include "platform/src/services/app_shell/status_item_entry.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;

// A row fills in either entries or refusal. An empty refusal means that decoding must succeed.
struct DecodeRow {
  const char* name;
  QList<EncodableMap> menu;
  std::vector<StatusItemEntry> entries;
  QString refusal;
};

void PrintTo(const DecodeRow& row, std::ostream* out) {
  *out << row.name;
}

StatusItemEntry entry(const char* id, const char* title, bool enabled = true,
                      std::vector<StatusItemEntry> submenu = {}) {
  return {QString::fromLatin1(id), QString::fromLatin1(title), enabled, false, std::move(submenu)};
}
// The fourth field is the separator flag. A decoded separator is also disabled and has no id,
// title or submenu, and the comparison covers those fields too.
const StatusItemEntry kSeparator{{}, {}, false, true, {}};

class StatusItemEntryTest : public ::testing::TestWithParam<DecodeRow> {};

TEST_P(StatusItemEntryTest, DecodesOrRefusesTheMenu) {
  const DecodeRow& row = GetParam();
  try {
    EXPECT_EQ(StatusItemEntry::decode(row.menu), row.entries);
    // Reached only when decode did not throw, so a row that expects a refusal fails here.
    EXPECT_TRUE(row.refusal.isEmpty());
  } catch (const AppShellError& error) {
    EXPECT_EQ(error.message(), row.refusal);
  }
}

// "yes" counts as true for separator, which then hides the empty id and the bad submenu beside it,
// while an unreadable "maybe" leaves an entry enabled. An id is kept untrimmed, as " a " shows,
// but one of white space only is refused. Entries are numbered from 0, separators included, so the
// third map is "menu entry 2". Nesting is refused only when the inner submenu has entries; an
// empty one is dropped.
INSTANTIATE_TEST_SUITE_P(
    Rows, StatusItemEntryTest,
    ::testing::Values(
        DecodeRow{"separator_without_id", {{{"separator", true}}}, {kSeparator}, {}},
        DecodeRow{"separator_reads_nothing_else",
                  {{{"separator", "yes"}, {"id", ""}, {"submenu", EncodableList{3}}}},
                  {kSeparator},
                  {}},
        DecodeRow{"enabled_absent_is_enabled",
                  {{{"id", "open"}, {"title", "Open"}}},
                  {entry("open", "Open")},
                  {}},
        DecodeRow{"enabled_unreadable_is_enabled",
                  {{{"id", "open"}, {"enabled", "maybe"}}},
                  {entry("open", "")},
                  {}},
        DecodeRow{"disabled_and_untrimmed_id",
                  {{{"id", " a "}, {"title", "A"}, {"enabled", false}}},
                  {entry(" a ", "A", false)},
                  {}},
        DecodeRow{"one_level_of_submenu",
                  {{{"id", "lang"},
                    {"title", "Language"},
                    {"submenu", EncodableList{EncodableMap{{"id", "en"}, {"title", "English"}},
                                              EncodableMap{{"separator", true}}}}}},
                  {entry("lang", "Language", true, {entry("en", "English"), kSeparator})},
                  {}},
        DecodeRow{"third_map_without_id",
                  {{{"id", "a"}}, {{"separator", true}}, {{"id", " \n"}}},
                  {},
                  "menu entry 2 needs a non-empty id (or separator: true)"},
        DecodeRow{"submenu_in_submenu",
                  {{{"id", "top"},
                    {"submenu", EncodableList{EncodableMap{
                                    {"id", "inner"},
                                    {"submenu", EncodableList{EncodableMap{{"id", "x"}}}}}}}}},
                  {},
                  "submenu of inner may not contain another submenu (one level only)"},
        DecodeRow{"empty_inner_submenu_is_fine",
                  {{{"id", "top"},
                    {"submenu",
                     EncodableList{EncodableMap{{"id", "inner"}, {"submenu", EncodableList{}}}}}}},
                  {entry("top", "", true, {entry("inner", "")})},
                  {}}),
    [](const ::testing::TestParamInfo<DecodeRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::platform
