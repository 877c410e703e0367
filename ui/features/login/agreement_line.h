#pragma once

#include <QLabel>
#include <functional>

#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

class Theme;

// The line under the sign-in form that links the terms and privacy pages: centred caption text
// in `inkMuted` at 80 %, each link its label alone, underlined in `inkTertiary`; a click hands
// the address to `open`.
class AgreementLine : public QLabel {
  Q_OBJECT

 public:
  AgreementLine(const Theme& theme, std::function<void(QString)> open, QWidget* parent = nullptr);

  // Builds the line for an interface language and distribution.
  void setContent(const AppL10n& l10n, const QString& locale, const QString& feedDist);
  // The addresses of the current content, in order.
  const QStringList& addresses() const { return addresses_; }

 private:
  void render();

  const Theme& theme_;
  QString source_;
  QStringList addresses_;
};

}  // namespace orvane
