#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <memory>

#include "core/src/shortcuts/stored_chord.h"

namespace orvane {

class HotkeyPort;
class UiLanguageModel;

// The labels of physical keys in the user's keyboard layout, asked of the native side once per
// key code and kept until the native side reports another layout. Until a code's native label
// arrives (or when it never does) its built-in label stands; "AltRight" is always the localized
// "Right Alt" and never asked. `changed` tells the views to label again.
class KeyLabelsModel : public QObject {
  Q_OBJECT

 public:
  KeyLabelsModel(HotkeyPort& hotkeys, const UiLanguageModel& language, QObject* parent = nullptr);

  // A label at once: the override, the native label, else the built-in one (asking the native
  // side in the background the first time a code is seen).
  QString label(const QString& keyCode);
  // label() as the key labeller of StoredChord.
  KeyLabeler labeler();

 signals:
  void changed();

 private:
  void rebuildOverrides();
  QCoro::Task<void> load(QString keyCode);

  HotkeyPort& hotkeys_;
  const UiLanguageModel& language_;
  QMap<QString, QString> overrides_;
  QMap<QString, QString> native_;
  QSet<QString> requested_;
  // Counts the layouts seen: answers asked under an earlier one are dropped.
  quint64 generation_ = 0;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
