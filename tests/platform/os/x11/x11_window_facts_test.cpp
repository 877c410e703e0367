/*
 * Checks how facts read from a window become the name, id and executable path of an application.
 * The table covers the choice between window class and desktop id, and the last test resolves a
 * process id through a temporary directory laid out like /proc.
 */
#include "platform/src/os/x11/x11_window_facts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

struct FactsCase {
  const char* name;
  // Given in the order instance name, class, process id, desktop id.
  X11WindowFacts facts;
  // Given in the order name, id, process path.
  ForegroundApplication expected;
};

class WindowFactsCases : public ::testing::TestWithParam<FactsCase> {};

TEST_P(WindowFactsCases, DescribeTheApplication) {
  // The process root does not exist, so process id 4242 in the table can't match a process that
  // happens to run on the test machine.
  EXPECT_EQ(foregroundApplicationOf(GetParam().facts, QStringLiteral("/nonexistent")),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowFactsCases,
    ::testing::Values(
        FactsCase{"class_only",
                  {QStringLiteral("xterm"), QStringLiteral("XTerm"), std::nullopt, std::nullopt},
                  {QStringLiteral("XTerm"), QStringLiteral("XTerm"), std::nullopt}},
        FactsCase{
            "desktop_id_wins_for_the_id",
            {QStringLiteral("gnome-terminal-server"), QStringLiteral("Gnome-terminal"),
             std::nullopt, QStringLiteral("org.gnome.Terminal")},
            {QStringLiteral("Gnome-terminal"), QStringLiteral("org.gnome.Terminal"), std::nullopt}},
        FactsCase{
            "id_is_the_name_without_a_class",
            {QString(), QString(), std::nullopt, QStringLiteral("org.kde.konsole")},
            {QStringLiteral("org.kde.konsole"), QStringLiteral("org.kde.konsole"), std::nullopt}},
        FactsCase{"nothing_known", {}, {QString(), std::nullopt, std::nullopt}},
        FactsCase{"pid_without_process",
                  {QStringLiteral("a"), QStringLiteral("A"), 4242, std::nullopt},
                  {QStringLiteral("A"), QStringLiteral("A"), std::nullopt}}),
    [](const ::testing::TestParamInfo<FactsCase>& info) { return std::string(info.param.name); });

TEST(WindowFacts, TheProcessPathIsTheResolvedExecutable) {
  QTemporaryDir proc;
  ASSERT_TRUE(proc.isValid());
  ASSERT_TRUE(QDir(proc.path()).mkpath(QStringLiteral("77")));
  QFile binary(proc.filePath(QStringLiteral("editor")));
  ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
  binary.close();
  // Mirrors /proc/77/exe, which is a link to the running program.
  ASSERT_TRUE(QFile::link(binary.fileName(), proc.filePath(QStringLiteral("77/exe"))));
  const ForegroundApplication app = foregroundApplicationOf(
      {QStringLiteral("e"), QStringLiteral("E"), 77, std::nullopt}, proc.path());
  // The expected path is made canonical too, since the temporary directory may itself lie behind a
  // link.
  EXPECT_EQ(app.processPath, QFileInfo(binary.fileName()).canonicalFilePath());
}

}  // namespace
}  // namespace orvane::platform
