#pragma once

#include <QByteArray>
#include <memory>

#include "platform/src/os/keyboard_grabs.h"
#include "platform/src/os/keyboard_tap.h"

namespace orvane::platform {

class InjectedKeyRegistry;
class X11KeyboardEdge;

// The session's keyboard edge, opened again when a new tap is wanted and the last connection
// was lost (or never opened), so that a rebuilt keyboard watch recovers from a lost X server
// connection. Grabs go to the edge of the moment.
class ReconnectingX11Keyboard final : public KeyboardGrabs {
 public:
  // An empty name means $DISPLAY; the registry may be null.
  ReconnectingX11Keyboard(QByteArray displayName, std::shared_ptr<InjectedKeyRegistry> injected);
  ~ReconnectingX11Keyboard() override;

  KeyboardTapFactory tapFactory();

  QList<ChordGrabResult> grabChords(const QList<Chord>& chords) override;
  void releaseChords() override;
  bool grabKeyboard() override;
  void releaseKeyboard() override;

 private:
  X11KeyboardEdge* edge();

  QByteArray displayName_;
  std::shared_ptr<InjectedKeyRegistry> injected_;
  std::unique_ptr<X11KeyboardEdge> edge_;
  int liveTaps_ = 0;
};

}  // namespace orvane::platform
