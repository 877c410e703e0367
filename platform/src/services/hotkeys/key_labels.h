#pragma once

#include <QObject>
#include <QString>

namespace orvane::platform {

// The display label of a logical key code in the current keyboard layout.
class KeyLabels : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~KeyLabels() override = default;

  // The code is trimmed; an empty code gives "Key ?"; an unknown code comes back unchanged.
  virtual QString label(const QString& key) = 0;

 signals:
  // The keyboard layout changed: a label asked again may read differently.
  void changed();
};

}  // namespace orvane::platform
