#pragma once

#include "platform/src/services/native_dialog_language.h"

namespace orvane::platform {

// Puts Qt's own texts (the standard buttons, the file dialogs, the context menus of text fields)
// into `language`: one translator of Qt's catalogue, replaced whenever the language changes, so
// that a dialog opened after a change of the interface language speaks the new one. English
// needs no catalogue; a missing Chinese one leaves Qt's texts in English and is logged.
// Answers whether Qt's texts are now in `language`.
bool applyQtTranslations(NativeDialogLanguage language);

}  // namespace orvane::platform
