/*
 * Checks from a table which texts count as a web address that may be opened: http or https in any
 * letter case, with a host.
 */
#include <gtest/gtest.h>

#include "core/src/orchestration/web_url_policy.h"

namespace orvane {
namespace {

TEST(WebUrlPolicyTest, OnlyAbsoluteWebUrlsWithAHostOpen) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/a?b=c", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:a@example.com", false},
      {"https:///path-only", false},
      {"//example.com/x", false},
      {"/relative/path", false},
      {"example.com", false},
      {"", false},
      {"http://exa mple.com", false},
      {" https://example.com/ ", false},  // callers check and open the same trimmed text
  };
  for (const auto& [url, openable] : cases)
    EXPECT_EQ(isOpenableWebUrl(QString::fromUtf8(url)), openable) << url;
}

}  // namespace
}  // namespace orvane
