#pragma once

#include <QString>

namespace orvane {

// What a single shell command line does outside of quotes that the terminal guard refuses:
// redirections (including here-documents and process substitution) and pipes into a shell.
struct ShellLineScan {
  bool hasRedirection = false;
  bool pipesIntoShell = false;

  static ShellLineScan of(const QString& line);

  bool operator==(const ShellLineScan&) const = default;
};

}  // namespace orvane
