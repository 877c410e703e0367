#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace orvane {

class AppContext;
class AppController;
class AppMenuHost;

// Builds the page of one phase inside the root.
using RootPageFactory = std::function<QWidget*(AppContext&, AppController&, QWidget* parent)>;

// The pages the root shows: the language page while no language is chosen, the main window's
// view from the start of the main application on.
struct RootPages {
  RootPageFactory languagePage;
  RootPageFactory mainPage;
};

// The root of the main window's content: shows the page of the phase and pushes the tray's
// copy, the window's brightness and the application menu whenever their inputs change. Once
// built and the event loop runs, it boots the application (the window stays hidden until the
// boot shows it, so the first turn of the loop stands for the first frame).
class OrvaneRoot final : public QWidget {
  Q_OBJECT

 public:
  // `context`, `controller` and `menuHost` must outlive the root. `boot` runs once.
  OrvaneRoot(AppContext& context, AppController& controller, AppMenuHost& menuHost, RootPages pages,
             std::function<void()> boot, QWidget* parent = nullptr);
  ~OrvaneRoot() override;

  QWidget* page() const { return page_; }

 private:
  void onFirstFrame();
  void showPageForPhase();
  void pushTray();
  void pushBrightness();
  void pushAppMenu();
  void afterNextFrame(std::function<void()> step);

  AppContext& context_;
  AppController& controller_;
  AppMenuHost& menuHost_;
  RootPages pages_;
  std::function<void()> boot_;
  QPointer<QWidget> page_;
  bool mainPageShown_ = false;
  bool firstFrameDone_ = false;
  bool updaterConfigured_ = false;
};

}  // namespace orvane
