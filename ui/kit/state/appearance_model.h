#pragma once

#include <QObject>

#include "core/src/settings/lumeth_appearance.h"

namespace orvane {

class SettingsStore;

// The colour scheme of "lumeth.appearance" (dark unless it holds "light"), followed from any
// writer.
class AppearanceModel : public QObject {
  Q_OBJECT

 public:
  explicit AppearanceModel(SettingsStore& settings, QObject* parent = nullptr);

  LumethColorScheme scheme() const { return scheme_; }
  bool isDark() const { return scheme_ == LumethColorScheme::dark; }

  // Stores the scheme's name and takes it at once.
  void select(LumethColorScheme scheme);
  // Rewrites a stored value other than "light" or "dark" (absence included) as "dark".
  void selfHeal();

 signals:
  void changed(orvane::LumethColorScheme scheme);

 private:
  void adopt(LumethColorScheme scheme);

  SettingsStore& settings_;
  LumethColorScheme scheme_;
};

}  // namespace orvane
