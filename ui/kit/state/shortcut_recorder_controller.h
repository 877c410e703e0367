#pragma once

#include <QCoroTask>
#include <QStringList>
#include <optional>

#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/shortcuts/native_preset_option.h"
#include "core/src/shortcuts/native_shortcut_binding.h"
#include "core/src/shortcuts/shortcut_binding.h"
#include "core/src/shortcuts/shortcut_validation_failure.h"
#include "core/src/shortcuts/stored_chord.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

class CoordinatorApi;

// The view state of the voice-input shortcut row.
struct ShortcutRowState {
  ShortcutBinding binding;
  // Only while the native side owns the table.
  std::optional<NativeShortcutBinding> nativeBinding;
  // The last failure, only when it concerned voice input.
  std::optional<NativeShortcutError> nativeError;
  QList<KeyCapToken> nativeErrorTokens;
  bool capturing = false;
  std::optional<ShortcutValidationFailure> captureFailure;
  // The stored chord's key caps; empty when unbound.
  QStringList displayKeys;

  bool isBound() const;
  QStringList capsFor(const AppL10n& l10n) const;
};

// The screens' controller of the voice-input shortcut: its row from one coordinator state, and
// the capture and binding operations, always for voice input. Make a new one for each state;
// it keeps nothing else.
class ShortcutRecorderController {
 public:
  ShortcutRecorderController(CoordinatorApi& coordinator, CoordinatorStatePtr state,
                             HostPlatform platform, KeyLabeler labeler)
      : coordinator_(coordinator),
        state_(std::move(state)),
        platform_(platform),
        labeler_(std::move(labeler)) {}

  ShortcutRowState rowFor() const;

  QCoro::Task<void> beginCapture();
  QCoro::Task<void> cancelCapture();
  QCoro::Task<std::optional<ShortcutValidationFailure>> setChord(StoredChord chord);
  QCoro::Task<std::optional<NativeShortcutError>> setChordRef(QString ref);
  QCoro::Task<QList<NativePresetOption>> presetOptions();

 private:
  CoordinatorApi& coordinator_;
  CoordinatorStatePtr state_;
  HostPlatform platform_;
  KeyLabeler labeler_;
};

}  // namespace orvane
