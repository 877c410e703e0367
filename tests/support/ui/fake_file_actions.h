#pragma once

#include <QStringList>

#include "ui/kit/state/runtime_file_actions.h"

namespace orvane::test {

// The runtime's file actions over a fake native side: its capability list declares a save
// panel only when `hasSavePanel` is set (then the panel answers `panelResult`); reveals are
// recorded and fail while `revealFails` is set.
struct FakeFileActions {
  bool hasSavePanel = false;
  SaveTextFileResult panelResult = SaveTextFileResult::saved;
  bool revealFails = false;
  QStringList revealed;
  QStringList savedNames;

  RuntimeFileActions actions() {
    return {[this](QString path) { return reveal(std::move(path)); },
            [this](QString name, QString text) { return save(std::move(name), std::move(text)); }};
  }

 private:
  QCoro::Task<void> reveal(QString path) {
    revealed.append(path);
    if (revealFails)
      throw std::runtime_error("no file manager");
    co_return;
  }
  QCoro::Task<SaveTextFileResult> save(QString name, QString) {
    if (!hasSavePanel)
      co_return SaveTextFileResult::unsupported;
    savedNames.append(name);
    co_return panelResult;
  }
};

}  // namespace orvane::test
