/*
 * Answers label requests at once while the native labels are fetched in the background. label()
 * tries the overrides, then the fetched labels, and otherwise starts load() and returns the
 * built-in text. When load() stores a new label it emits changed, and views that ask again then
 * find it.
 */
#include "ui/kit/state/key_labels_model.h"

#include "core/src/ports/hotkey_port.h"
#include "core/src/shortcuts/shortcut_keyspace.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/kit/state/ui_language_model.h"

namespace orvane {

namespace {

const QString kRightAlt = QStringLiteral("AltRight");

Logger keyLabelsLog() {
  return Logger(QStringLiteral("orvane.app.keyLabels"));
}

}  // namespace

KeyLabelsModel::KeyLabelsModel(HotkeyPort& hotkeys, const UiLanguageModel& language,
                               QObject* parent)
    : QObject(parent), hotkeys_(hotkeys), language_(language) {
  rebuildOverrides();
  connect(&language_, &UiLanguageModel::changed, this, [this] {
    rebuildOverrides();
    emit changed();
  });
  // Another keyboard layout: every label is asked again; until the answers come the built-in
  // labels stand.
  connect(&hotkeys_, &HotkeyPort::keyLabelsChanged, this, [this] {
    native_.clear();
    requested_.clear();
    ++generation_;
    emit changed();
  });
}

void KeyLabelsModel::rebuildOverrides() {
  // The text depends on the interface language, so the map is built again on each language change
  // before changed goes out.
  overrides_ = {{kRightAlt, language_.l10n().string(QStringLiteral("keyRightAlt"))}};
}

QString KeyLabelsModel::label(const QString& keyCode) {
  if (const auto override = overrides_.constFind(keyCode); override != overrides_.cend())
    return *override;
  if (const auto native = native_.constFind(keyCode); native != native_.cend())
    return *native;
  if (!requested_.contains(keyCode)) {
    // The mark stays when the load fails or answers with empty text, so such a key keeps its
    // built-in label and is not asked again until the layout changes.
    requested_.insert(keyCode);
    detach(load(keyCode), keyLabelsLog(), QStringLiteral("key label load failed"));
  }
  return ShortcutKeyspace::fallbackLabel(keyCode);
}

KeyLabeler KeyLabelsModel::labeler() {
  // The returned function holds a pointer to this model and must not be called after the model is
  // destroyed.
  return [this](const QString& keyCode) { return label(keyCode); };
}

QCoro::Task<void> KeyLabelsModel::load(QString keyCode) {
  // Both values are copied before the wait. The weak pointer lives in the coroutine, so it can be
  // tested first afterwards, before any member of a model that may be gone is read.
  const std::weak_ptr<const bool> alive = alive_;
  const quint64 generation = generation_;
  QString text;
  try {
    auto asking = hotkeys_.labelForKey(keyCode);
    text = (co_await asking).trimmed();
  } catch (const std::exception& error) {
    // This path reads no member, because the model may have been destroyed during the wait.
    keyLabelsLog().fine(QStringLiteral("labelForKey(\"") + keyCode +
                        QStringLiteral("\") failed: ") + QString::fromUtf8(error.what()));
    co_return;
  }
  // The model may be gone, and the label is then nobody's; an answer of a layout left since
  // is dropped (the new layout's is asked for).
  if (alive.expired() || generation != generation_ || text.isEmpty() ||
      native_.value(keyCode) == text)
    co_return;
  native_.insert(keyCode, text);
  emit changed();
}

}  // namespace orvane
