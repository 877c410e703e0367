// The square avatar made from the pictures a user picks.
#include <gtest/gtest.h>

#include <QImageReader>

#include "tests/support/failure_of.h"
#include "tests/support/run_task.h"
#include "tests/ui/features/account/avatar_fixtures.h"
#include "ui/features/account/avatar_decode_exception.h"
#include "ui/features/account/square_avatar_png.h"

namespace orvane::test {
namespace {

QImage decodedPng(const QByteArray& png) {
  QImage image;
  EXPECT_TRUE(image.loadFromData(png, "PNG"));
  return image;
}

// The inputs are made in the test body: encoding needs the application object.
struct SquareCase {
  const char* name;
  QByteArray (*input)();
};

class SquareAvatarTest : public ::testing::TestWithParam<SquareCase> {};

// The centre is red and the bands beside it blue: the avatar is the centred square, up to its
// outermost pixels, which a reduced-size decode may blend with the band beside them (the bands
// would fill 32 pixels at each side).
TEST_P(SquareAvatarTest, GivesTheCentredSquareAt256) {
  const QImage avatar = decodedPng(runTask(squareAvatarPng(GetParam().input())));
  ASSERT_EQ(avatar.size(), QSize(256, 256));
  for (const QPoint at :
       {QPoint(3, 3), QPoint(252, 3), QPoint(128, 128), QPoint(3, 252), QPoint(252, 252)}) {
    const QColor colour = avatar.pixelColor(at);
    EXPECT_GT(colour.red(), 200) << at.x() << "," << at.y();
    EXPECT_LT(colour.blue(), 60) << at.x() << "," << at.y();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, SquareAvatarTest,
    ::testing::Values(
        SquareCase{"Photo4000x3000",
                   [] {
                     return encoded(bandedImage({4000, 3000}, Qt::red, Qt::blue), "JPEG", 90);
                   }},
        SquareCase{"Small100x50",
                   [] {
                     return encoded(bandedImage({100, 50}, Qt::red, Qt::blue), "PNG");
                   }},
        SquareCase{"Portrait60x300",
                   [] {
                     return encoded(bandedImage({60, 300}, Qt::red, Qt::blue), "BMP");
                   }},
        SquareCase{"AnimatedGifFirstFrame", [] { return twoFrameGif(8); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  QByteArray input;
  QString message;  // empty: the codec's own error text for the input
};

class SquareAvatarFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SquareAvatarFailureTest, FailsWithItsMessage) {
  QString expected = GetParam().message;
  if (expected.isEmpty()) {
    QBuffer buffer;
    buffer.setData(GetParam().input);
    QImageReader reader(&buffer);
    EXPECT_FALSE(reader.size().isValid());
    expected = reader.errorString();
  }
  const auto failure = failureOf<AvatarDecodeException>(squareAvatarPng(GetParam().input));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message(), expected);
  EXPECT_FALSE(expected.isEmpty());
  EXPECT_EQ(failure->toString(), QStringLiteral("AvatarDecodeException: ") + expected);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SquareAvatarFailureTest,
    ::testing::Values(FailureCase{"ZeroBytes", QByteArray(), QStringLiteral("empty file")},
                      FailureCase{"TextFile", QByteArray("just some notes\nnot a picture\n"), {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test
