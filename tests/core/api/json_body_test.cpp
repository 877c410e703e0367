/*
 * Checks which members jsonBody writes and in what order, by comparing the dumped text, where a
 * changed order would show.
 */
#include "core/src/api/json_body.h"
#include "core/src/util/json_qt.h"

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(JsonBody, DropsNullMembersAndKeepsTheOrderOfTheRest) {
  const auto body = jsonBody({{"a", nullptr}, {"b", false}, {"c", ""}});
  EXPECT_EQ(body.dump(), R"({"b":false,"c":""})");
}

// Only null at the top level is dropped: 0, an empty array and a null inside a nested object stay.
TEST(JsonBody, KeepsFalsyValuesAndNestedNulls) {
  const auto body = jsonBody({{"z", 0},
                              {"y", nlohmann::ordered_json::array()},
                              {"x", nullptr},
                              {"w", {{"inner", nullptr}}}});
  EXPECT_EQ(body.dump(), R"({"z":0,"y":[],"w":{"inner":null}})");
}

// An empty optional converts to null and is therefore dropped like one.
TEST(JsonBody, LeavesOutAbsentOptionalsAndWritesTextAsUtf8) {
  const std::optional<QString> absent;
  const std::optional<QString> note = QStringLiteral("会议 ok");
  const auto body =
      jsonBody({{"client_request_id", QStringLiteral("id-1")}, {"absent", absent}, {"note", note}});
  EXPECT_EQ(body.dump(), "{\"client_request_id\":\"id-1\",\"note\":\"会议 ok\"}");
  EXPECT_EQ(body.at("note").get<QString>(), *note);
}

}  // namespace
}  // namespace orvane
