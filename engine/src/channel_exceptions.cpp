/*
 * Composes the text of both channel exceptions in their constructors and keeps it in what_.
 */
#include "engine/src/missing_implementation_exception.h"
#include "engine/src/platform_channel_exception.h"

namespace orvane::engine {

PlatformChannelException::PlatformChannelException(MethodError error) : error_(std::move(error)) {
  // Reads error_, since the parameter is already moved from; with an empty message the text ends
  // at the closing parenthesis.
  QString text = QStringLiteral("PlatformChannelException(%1)").arg(error_.code);
  if (!error_.message.isEmpty())
    text += QStringLiteral(": ") + error_.message;
  what_ = text.toStdString();
}

MissingImplementationException::MissingImplementationException(QString channel, QString method)
    : channel_(std::move(channel)), method_(std::move(method)) {
  what_ =
      QStringLiteral("no implementation of %1 on channel %2").arg(method_, channel_).toStdString();
}

}  // namespace orvane::engine
