/*
 * Shows the stored answer about recording system audio and lets the user replace it with one of
 * two buttons. Both buttons take the same path through store(): the answer goes into the
 * preferences, a flush to disk is started without waiting for it, the label is refreshed and the
 * dialog closes. The texts come from one of two constant tables, chosen by the language given at
 * construction.
 */
#include "platform/src/services/permissions/system_audio_opt_in_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/src/util/detach.h"
#include "platform/src/services/permissions/system_audio_opt_in.h"

namespace orvane::platform {

namespace {

constexpr int kMinimumWidth = 440;

// A flush whose outcome nobody needs: a failed write is logged by the store and tried again.
QCoro::Task<void> whenWritten(QCoro::Task<bool> flushing) {
  // The bool is dropped, but an exception from the flush still passes on to whoever runs this
  // task.
  co_await std::move(flushing);
}

// Both tables are initialised by position, so a new field has to be added at the same place in
// each.
struct Texts {
  const char* title;
  const char* body;
  const char* given;
  const char* refused;
  const char* undecided;
  const char* allow;
  const char* refuse;
};

const Texts kEnglish{
    "Record system audio",
    "Orvane can record what this computer plays, such as the other people in a meeting. Linux "
    "does not ask for this permission, so Orvane records system audio only after you allow it "
    "here. You can change your answer at any time.",
    "Currently allowed.",
    "Currently not allowed.",
    "Not decided yet.",
    "Allow",
    "Don't Allow",
};

const Texts kChinese{
    "录制系统音频",
    "Orvane 可以录制这台电脑播放的声音，例如会议中其他人的发言。Linux 不会为此请求权限，"
    "因此只有在这里允许之后，Orvane 才会录制系统音频。你可以随时更改。",
    "当前：已允许。",
    "当前：未允许。",
    "尚未决定。",
    "允许",
    "不允许",
};

QString text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Every language other than Simplified Chinese gets the English texts.
const Texts& textsOf(NativeDialogLanguage language) {
  return language == NativeDialogLanguage::simplifiedChinese ? kChinese : kEnglish;
}

}  // namespace

SystemAudioOptInDialog::SystemAudioOptInDialog(NativePreferences& preferences,
                                               NativeDialogLanguage language, QWidget* parent)
    : QDialog(parent), preferences_(preferences), language_(language) {
  const Texts& t = textsOf(language_);
  setWindowTitle(text(t.title));
  setMinimumWidth(kMinimumWidth);
  auto* layout = new QVBoxLayout(this);
  auto* body = new QLabel(text(t.body), this);
  body->setWordWrap(true);
  layout->addWidget(body);
  state_ = new QLabel(this);
  state_->setObjectName(QStringLiteral("state"));
  layout->addWidget(state_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  refuse_ = new QPushButton(text(t.refuse), this);
  allow_ = new QPushButton(text(t.allow), this);
  // Enter presses Allow unless another button of the dialog has the focus.
  allow_->setDefault(true);
  buttons->addWidget(refuse_);
  buttons->addWidget(allow_);
  layout->addLayout(buttons);
  connect(allow_, &QPushButton::clicked, this, [this] { store(true); });
  connect(refuse_, &QPushButton::clicked, this, [this] { store(false); });
  showState();
}

void SystemAudioOptInDialog::store(bool given) {
  storeSystemAudioOptIn(preferences_, given);
  // Written at once, off the main thread.
  detach(whenWritten(preferences_.flush()), Logger(QStringLiteral("orvane.platform.permissions")),
         QStringLiteral("saving the system-audio answer failed"));
  // Read back from the preferences instead of taken from `given`, so the label shows what is
  // really stored.
  showState();
  // A refusal ends in accept() too: the dialog's result only says that an answer was given, and
  // the preferences say which.
  accept();
}

void SystemAudioOptInDialog::showState() {
  const Texts& t = textsOf(language_);
  switch (readSystemAudioOptIn(preferences_)) {
    case SystemAudioOptIn::given:
      state_->setText(text(t.given));
      break;
    case SystemAudioOptIn::refused:
      state_->setText(text(t.refused));
      break;
    case SystemAudioOptIn::undecided:
      state_->setText(text(t.undecided));
      break;
  }
}

}  // namespace orvane::platform
