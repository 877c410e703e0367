#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

#include "ui/kit/state/save_text_file_result.h"

namespace orvane {

// The runtime's file actions of the native side, for views that show or save files. Either may
// be absent (a context without a native side): callers treat that as unsupported.
struct RuntimeFileActions {
  // Shows the file in the desktop's file manager; channel failures reach the caller.
  std::function<QCoro::Task<void>(QString path)> revealInFileManager;
  // Offers a save panel for the text; unsupported where the native side has none.
  std::function<QCoro::Task<SaveTextFileResult>(QString suggestedName, QString text)> saveTextFile;
};

}  // namespace orvane
