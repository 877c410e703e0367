#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvane {

// One group of file types an open panel offers.
struct FileTypeGroup {
  QString label;
  QStringList extensions;  // without the dot: "png"
  QStringList mimeTypes;   // "image/png"

  bool operator==(const FileTypeGroup&) const = default;
};

// The system's panel for choosing one file to open.
class FileOpenPanel {
 public:
  virtual ~FileOpenPanel() = default;
  // The chosen file's absolute path; none when the user chose nothing.
  virtual QCoro::Task<std::optional<QString>> openFile(QList<FileTypeGroup> groups) = 0;
};

// The stand-in where the engine offers no panel: nothing is ever chosen.
class NoFileOpenPanel final : public FileOpenPanel {
 public:
  QCoro::Task<std::optional<QString>> openFile(QList<FileTypeGroup>) override {
    co_return std::nullopt;
  }
};

}  // namespace orvane
