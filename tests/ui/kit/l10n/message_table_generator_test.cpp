// The table generator refuses tables that would build wrong texts, and writes nothing then.
#include "tests/ui/kit/l10n/qstring_printer.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace orvane {
namespace {

// Runs the Python table generator as a separate process on a small JSON-lines table and checks its
// exit code, error text and output file. runGenerator copies the results into a GeneratorRun,
// because the temporary directory is removed when it returns. One test feeds the valid lines
// alone; the other appends one faulty line at a time, so a refusal can be put down to that line.
// The defaults describe a run that did not complete, with exit code -1 and no output, which
// neither test accepts.
struct GeneratorRun {
  int exitCode = -1;
  QString errors;
  bool wroteOutput = false;
  QString output;
};

// Gives the default GeneratorRun if the input cannot be written or the process does not finish
// within two minutes. A crash also becomes -1, so it cannot be mistaken for the exit code 1 of a
// refused table.
GeneratorRun runGenerator(const QByteArray& table) {
  QTemporaryDir dir;
  const QString input = dir.filePath("messages.jsonl");
  // The generated subdirectory does not exist in the new temporary directory, so the generator has
  // to create it.
  const QString output = dir.filePath("generated/table.cpp");
  QFile file(input);
  if (!file.open(QIODevice::WriteOnly) || file.write(table) != table.size())
    return {};
  // Closing flushes QFile's buffer; without it the process could read an incomplete table.
  file.close();
  QProcess process;
  process.start(QStringLiteral(ORVANE_PYTHON),
                {QStringLiteral(ORVANE_L10N_GENERATOR), input, output});
  if (!process.waitForFinished(120000))
    return {};
  GeneratorRun run;
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.errors = QString::fromUtf8(process.readAllStandardError());
  QFile generated(output);
  run.wroteOutput = generated.open(QIODevice::ReadOnly);
  if (run.wroteOutput)
    run.output = QString::fromUtf8(generated.readAll());
  return run;
}

// The faulty rows lean on these lines: one repeats key a, another joins group d with a different
// Chinese text. The last line ends in a line break, so a further row can be appended directly.
const QByteArray kValidLines =
    R"({"key": "a", "kind": "twoWay", "args": [], "en": "A", "zh": "甲"}
{"key": "b", "kind": "withArguments", "args": ["time"], "en": "At {time}", "zh": "{time} 时"}
{"key": "c", "kind": "plural", "args": ["count"], "enOne": "{count} day", "en": "{count} days", "zh": "{count} 天"}
{"key": "d", "kind": "twoWay", "args": [], "en": "Same", "zh": "同", "group": "d"}
{"key": "e", "kind": "twoWay", "args": [], "en": "Same", "zh": "同", "group": "d", "ours": true}
)";

TEST(MessageTableGeneratorTest, WritesTheTableOfAValidFile) {
  const GeneratorRun run = runGenerator(kValidLines);
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  ASSERT_TRUE(run.wroteOutput);
  EXPECT_TRUE(run.output.contains(QStringLiteral("kL10nMessages")));
  // The Chinese text is expected as an escape, which keeps it independent of the encoding the
  // compiler assumes for the generated source.
  EXPECT_TRUE(run.output.contains(QStringLiteral("u\"\\u7532\"sv")));  // 甲
  EXPECT_TRUE(run.output.contains(QStringLiteral("MessageKind::plural")));
}

TEST(MessageTableGeneratorTest, RefusesFaultyTables) {
  const struct {
    const char* what;
    QByteArray line;
    // A fragment to look for in the standard error, so the wording around it may change.
    const char* error;
  } cases[] = {
      {"duplicate key", R"({"key": "a", "kind": "twoWay", "args": [], "en": "x", "zh": "y"})",
       "duplicate key"},
      {"unknown argument name",
       R"({"key": "z", "kind": "withArguments", "args": ["when"], "en": "{when}", "zh": "{when}"})",
       "unknown argument name"},
      {"placeholder sets differ",
       R"({"key": "z", "kind": "withArguments", "args": ["time"], "en": "At {time}", "zh": "时"})",
       "placeholder sets differ"},
      {"placeholder without arguments",
       R"({"key": "z", "kind": "twoWay", "args": [], "en": "{time}", "zh": "{time}"})",
       "placeholder"},
      {"plural forms differ",
       R"({"key": "z", "kind": "plural", "args": ["count"], "enOne": "one", "en": "{count}", "zh": "{count}"})",
       "placeholder sets differ"},
      {"unknown kind", R"({"key": "z", "kind": "fancy", "args": [], "en": "x", "zh": "y"})",
       "unknown kind"},
      {"empty Chinese text", R"({"key": "z", "kind": "twoWay", "args": [], "en": "x", "zh": ""})",
       "non-empty"},
      {"constant with two texts",
       R"({"key": "z", "kind": "constant", "args": [], "en": "x", "zh": "y"})", "constant"},
      {"group members differ",
       R"({"key": "z", "kind": "twoWay", "args": [], "en": "Same", "zh": "不同", "group": "d"})",
       "differs"},
      {"stray brace", R"({"key": "z", "kind": "twoWay", "args": [], "en": "{x", "zh": "y"})",
       "stray brace"},
  };
  for (const auto& c : cases) {
    const GeneratorRun run = runGenerator(kValidLines + c.line + '\n');
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.error)))
        << c.what << ": " << run.errors.toStdString();
    EXPECT_FALSE(run.wroteOutput) << c.what;
  }
}

}  // namespace
}  // namespace orvane
