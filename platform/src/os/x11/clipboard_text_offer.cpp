#include "platform/src/os/x11/clipboard_text_offer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace orvane::platform {

namespace {

// The process's own clipboard content: X11 asks the owner for the data only when a client
// requests it, so a request shows up here as a call for the data.
class ObservedTextMimeData final : public QMimeData {
 public:
  explicit ObservedTextMimeData(std::function<void()> onRead) : onRead_(std::move(onRead)) {}

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    if (onRead_)
      onRead_();
    return QMimeData::retrieveData(mimeType, type);
  }

 private:
  std::function<void()> onRead_;
};

}  // namespace

bool offerClipboardText(const QString& text, std::function<void()> onRead,
                        QClipboard::Mode selection) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr)
    return false;
  auto* data = new ObservedTextMimeData(std::move(onRead));
  data->setText(text);
  clipboard->setMimeData(data, selection);  // the clipboard owns it from here
  return clipboard->mimeData(selection) == data;
}

}  // namespace orvane::platform
