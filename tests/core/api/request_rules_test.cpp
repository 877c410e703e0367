// The request layer's pure rules: base addresses, wire identifiers, entity tags, cancellation
// texts and answer decoding.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <stdexcept>

#include "core/src/api/api_localized_exception.h"
#include "core/src/api/client_api_config.h"
#include "core/src/api/decode_json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/api/raw_response.h"
#include "core/src/api/transport_error.h"
#include "core/src/api/wire_identifiers.h"
#include "core/src/util/cancellation_token.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// Calls the request layer's helpers directly, with no service and no event loop, largely by
// running tables of inputs against expected results. The base address tests pass in an environment
// built here instead of the process's own, so the machine's settings cannot change the outcome.
// The decoding tests supply their own reader callbacks and look at which exception comes out. The
// tests share no state.
QProcessEnvironment environmentWith(const QString& baseUrl) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("LUMETH_API_BASE_URL"), baseUrl);
  return environment;
}

TEST(ClientApiConfig, ResolveTakesTheFirstUsableCandidate) {
  struct Case {
    std::optional<QString> environment;
    QString build;
    QString expected;
  };
  const QString placeholder = ClientApiConfig::placeholderUrl().toString();
  const QList<Case> cases{
      {QStringLiteral(" https://env.example.com/p/ "), QStringLiteral("https://build.example.com"),
       QStringLiteral("https://env.example.com/p/")},
      {QStringLiteral("   "), QStringLiteral("https://build.example.com"),
       QStringLiteral("https://build.example.com")},
      {QStringLiteral("env.example.com"), QStringLiteral("https://build.example.com"),
       QStringLiteral("https://build.example.com")},
      {QStringLiteral("https://"), QStringLiteral("https://build.example.com"),
       QStringLiteral("https://build.example.com")},
      {std::nullopt, QStringLiteral("https://build.example.com"),
       QStringLiteral("https://build.example.com")},
      {std::nullopt, QString(), placeholder},
      {QStringLiteral("nonsense"), QStringLiteral("also nonsense"), placeholder},
      // Credentials never travel in clear: plain http only to a loopback host.
      {QStringLiteral("http://api.example.com"), QStringLiteral("https://build.example.com"),
       QStringLiteral("https://build.example.com")},
      {QStringLiteral("http://127.0.0.1:8080"), QString(), QStringLiteral("http://127.0.0.1:8080")},
      {QStringLiteral("http://localhost:8080"), QString(), QStringLiteral("http://localhost:8080")},
      {QStringLiteral("http://[::1]:8080"), QString(), QStringLiteral("http://[::1]:8080")},
      {std::nullopt, QStringLiteral("http://build.example.com"), placeholder},
      {QStringLiteral("ftp://files.example.com"), QString(), placeholder},
  };
  for (const Case& c : cases) {
    // Unset and blank are separate inputs: nullopt gives an environment without the variable,
    // while a blank text is inserted as it stands.
    const QProcessEnvironment environment =
        c.environment ? environmentWith(*c.environment) : QProcessEnvironment();
    ClientBuildConfig build;
    build.apiBaseUrl = c.build;
    EXPECT_EQ(ClientApiConfig::resolve(build, environment).baseUrl().toString(), c.expected)
        << c.environment.value_or(QStringLiteral("<unset>")).toStdString() << " / "
        << c.build.toStdString();
  }
  // The .invalid domain is reserved and never resolves in public DNS, so a client left with the
  // placeholder reaches no one's host.
  EXPECT_TRUE(ClientApiConfig::placeholderUrl().host().endsWith(QStringLiteral(".invalid")));
  EXPECT_EQ(ClientApiConfig::placeholderUrl().scheme(), QStringLiteral("https"));
}

TEST(ClientApiConfig, ResolvePathJoinsWithOneSlash) {
  // The base ends in a slash and the path starts with one, so plain joining would give /p//api.
  // The second pair has neither slash and must gain one.
  const ClientApiConfig prefixed(QUrl(QStringLiteral("https://h.example/p/")));
  EXPECT_EQ(prefixed.resolvePath(QStringLiteral("/api/client/v1/me")).path(),
            QStringLiteral("/p/api/client/v1/me"));
  const ClientApiConfig bare(QUrl(QStringLiteral("https://h.example")));
  EXPECT_EQ(bare.resolvePath(QStringLiteral("api/client/v1/me")).toString(),
            QStringLiteral("https://h.example/api/client/v1/me"));
}

TEST(ClientApiConfig, ResolveServerUrlKeepsThePathPrefix) {
  const ClientApiConfig config(QUrl(QStringLiteral("https://h.example/p/")));
  EXPECT_EQ(config.resolveServerUrl(QStringLiteral("https://s3.example/b?sig=1")).toString(),
            QStringLiteral("https://s3.example/b?sig=1"));
  // Ordinary URL resolution would let the leading slash replace the whole path and give /upload/1;
  // here the prefix /p has to survive.
  EXPECT_EQ(config.resolveServerUrl(QStringLiteral("/upload/1")).toString(),
            QStringLiteral("https://h.example/p/upload/1"));
  // Two leading slashes name another host, so only the scheme comes from the base and the prefix
  // does not apply.
  EXPECT_EQ(config.resolveServerUrl(QStringLiteral("//cdn.example/x")).toString(),
            QStringLiteral("https://cdn.example/x"));
  EXPECT_EQ(config.resolveServerUrl(QStringLiteral("upload/2")).toString(),
            QStringLiteral("https://h.example/p/upload/2"));
}

TEST(WireIdentifiers, LowersOnlyUuidsUnderTheClientIdentifierKeys) {
  // Two values change, one inside an array and one inside a nested object, so both kinds of
  // nesting are walked. The rest must stay: a text that is no UUID, a UUID under request_id, which
  // is not a client key, one whose last group is a digit short, one with 0 where the version digit
  // belongs, and a number.
  const auto body = nlohmann::ordered_json::parse(R"({
    "client_request_id": "NOT-A-UUID",
    "items": [{"client_item_id": "0E3A8F62-1B7C-4D2E-9F10-ABCDEF012345", "n": 1}],
    "request_id": "0E3A8F62-1B7C-4D2E-9F10-ABCDEF012345",
    "client_device_id": "0E3A8F62-1B7C-4D2E-9F10-ABCDEF01234",
    "nested": {"client_object_id": "0E3A8F62-1B7C-0D2E-9F10-ABCDEF012345",
               "client_instance_id": "A0B1C2D3-E4F5-4A6B-8C7D-8E9FA0B1C2D3"},
    "client_item_id": 7
  })");
  const auto expected = nlohmann::ordered_json::parse(R"({
    "client_request_id": "NOT-A-UUID",
    "items": [{"client_item_id": "0e3a8f62-1b7c-4d2e-9f10-abcdef012345", "n": 1}],
    "request_id": "0E3A8F62-1B7C-4D2E-9F10-ABCDEF012345",
    "client_device_id": "0E3A8F62-1B7C-4D2E-9F10-ABCDEF01234",
    "nested": {"client_object_id": "0E3A8F62-1B7C-0D2E-9F10-ABCDEF012345",
               "client_instance_id": "a0b1c2d3-e4f5-4a6b-8c7d-8e9fa0b1c2d3"},
    "client_item_id": 7
  })");
  // Ordered JSON keeps its members as inserted, so comparing the dumps also checks that the order
  // of the keys is unchanged.
  EXPECT_EQ(normalizeWireIdentifiers(body).dump(), expected.dump());
}

TEST(RawResponse, EtagReading) {
  // The weak mark W/, the blanks around the value and one pair of quotes are taken off, and a
  // value left empty counts as no tag. A single quote is not a pair, so it stays as the tag's
  // text.
  const QList<QPair<QByteArray, std::optional<QString>>> cases{
      {R"(W/"abc")", QStringLiteral("abc")},
      {R"(  "abc"  )", QStringLiteral("abc")},
      {"abc", QStringLiteral("abc")},
      {R"("")", std::nullopt},
      {R"(")", QStringLiteral("\"")},
      {"W/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [header, expected] : cases) {
    RawResponse response;
    response.headers = {{"content-type", "image/png"}, {"etag", header}};
    EXPECT_EQ(response.etag(), expected) << header.toStdString();
    EXPECT_EQ(response.contentType(), QStringLiteral("image/png"));
  }
  EXPECT_FALSE(RawResponse{}.etag().has_value());
}

TEST(TransportError, CancellationIsReadFromTheFailure) {
  // Typed failures are judged by type or flag and not by wording: the transport error whose text
  // is "cancel" but whose flag is false does not count.
  EXPECT_TRUE(isTransportCancellation(OperationCancelledException()));
  EXPECT_TRUE(isTransportCancellation(ApiException::transport(QStringLiteral("x"), true)));
  EXPECT_FALSE(isTransportCancellation(ApiException::transport(QStringLiteral("cancel"), false)));
  // Other exceptions have only their text to go by. Either spelling of cancelled counts, unless
  // the text also speaks of a timeout, which makes it a failure to report.
  EXPECT_TRUE(isTransportCancellation(std::runtime_error("Operation canceled")));
  EXPECT_FALSE(isTransportCancellation(std::runtime_error("cancelled after Timeout")));
  EXPECT_FALSE(isTransportCancellation(std::runtime_error("request cancelled: timed out")));
  EXPECT_FALSE(isTransportCancellation(std::runtime_error("connection refused")));

  // The caller's text comes first, then a colon and the cause's own text. Status and code stay
  // unset, as there is no answer to take them from.
  const ApiException wrapped =
      transportError(std::runtime_error("socket closed"), QStringLiteral("直传无响应"));
  EXPECT_EQ(wrapped.kind(), ApiErrorKind::transport);
  EXPECT_EQ(wrapped.messageText(), QStringLiteral("直传无响应: socket closed"));
  EXPECT_FALSE(wrapped.statusCode().has_value());
  EXPECT_FALSE(wrapped.code().has_value());
}

TEST(DecodeJsonBody, FailuresBecomeDecodingErrorsWithTheirText) {
  const auto readState = [](const nlohmann::json& object) {
    return JsonMapReader(object).requireString("state");
  };
  EXPECT_EQ(decodeJsonBody(R"({"state":"active"})", readState), QStringLiteral("active"));

  // Where no text is given, only the kind of error is checked. The third body is broken UTF-8: the
  // byte c3 opens a two-byte character, and 28 cannot continue it. The first body parses but is an
  // array, and the last is an object that fails in the reader.
  const QList<QPair<QByteArray, std::optional<QString>>> failing{
      {"[1]", QStringLiteral("响应不是 JSON 对象")},
      {"", std::nullopt},
      {"{\"state\":\"\xc3\x28\"}", std::nullopt},
      {"{\"other\":1}", QStringLiteral("缺少字段 state")},
  };
  for (const auto& [body, text] : failing) {
    try {
      decodeJsonBody(body, readState);
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining bodies are still tried.
      ADD_FAILURE() << "decoded " << body.toStdString();
    } catch (const ApiException& error) {
      EXPECT_EQ(error.kind(), ApiErrorKind::decoding);
      EXPECT_FALSE(error.cancelled());
      if (text) {
        EXPECT_EQ(error.messageText(), *text);
      }
    }
  }
}

TEST(DecodeJsonBody, AnApiExceptionOfTheReaderPassesUnchanged) {
  // The return type is spelled out because a body that only throws would be deduced as void.
  // Wrapping this exception as a decoding error would lose its kind and its status 503.
  const auto refuse = [](const nlohmann::json&) -> int {
    throw ApiException(ApiErrorKind::http, QStringLiteral("inner"), 503,
                       QStringLiteral("voice_recognition_unavailable"));
  };
  try {
    decodeJsonBody("{}", refuse);
    ADD_FAILURE();
  } catch (const ApiException& error) {
    EXPECT_EQ(error.kind(), ApiErrorKind::http);
    EXPECT_EQ(error.statusCode(), 503);
  }
}

}  // namespace
}  // namespace orvane
