#pragma once

#include "presentation/features/auth/state/auth_state.h"
#include "presentation/features/caixa/utils/global_scan_hooks.h"
#include "services/update/update_hooks.h"

#include <QMainWindow>

#include <functional>
#include <memory>

namespace vk {

class AppExitGuard;
class AuthController;
class RoutePages;
class Router;

// The main window: the frame around the router's pages, and everything that concerns the
// whole process rather than one screen. Closing the window or the platform's exit request
// asks "Deseja realmente fechar o aplicativo?" first (at most 8 seconds; two closes within a
// second force the exit); the look follows the theme settings, with fonts scaled by the
// window's width against the design size 1366 × 768; the session starts and stops the
// time-clock import and the receipt-code capture; the write confirmation dialogs ask over the
// current page; the updater's steps run after the first frame, on return to the foreground
// and before the end.
class RootView : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr int kDesignWidth = 1366;
    static constexpr int kDesignHeight = 768;
    // The smallest window the pages are laid out for (the desk's narrow shape), lowered to the
    // screen's available area on a screen that has less.
    static constexpr int kMinimumWidth = 640;
    static constexpr int kMinimumHeight = 360;

    // The size the window asks at start on a screen with that available area (logical
    // pixels): the design size, at most the area.
    static QSize startSizeWithin(const QSize& available);
    // The window's minimum on such a screen: never more than the area.
    static QSize minimumSizeWithin(const QSize& available);

    // What the window hands the process's work to, filled by the composition root.
    struct Services {
        // Scanned receipt codes.
        GlobalScanHooks::Hooks scanHooks;
        // The self-updater's steps.
        UpdateSteps updateSteps;
        // The work that runs while a session is open (the time-clock import): started once the
        // first frame is shown and at each sign-in, stopped at sign-out and when the window goes.
        std::function<void()> startSessionWork;
        std::function<void()> stopSessionWork;
    };

    // The ERP's pages come from that table, kept by the caller for the window's lifetime.
    RootView(AuthController& auth, const RoutePages& pages, Services services = {},
             QWidget* parent = nullptr);
    ~RootView() override;

    Router& router() const { return *m_router; }
    AppExitGuard& exitGuard() const { return *m_exitGuard; }

    // Font scale for a window width: width / 1366, in steps of 0.01.
    static double fontScaleForWidth(int width);
    double fontScale() const { return m_fontScale; }

    // Replaces the end of the process (tests record it instead).
    void setEndProcess(std::function<void()> endProcess);
    // The platform's back request: pops the router when it can.
    bool handleBackRequest();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fitToScreen();
    void applyTheme();
    void onSessionChanged();
    void followSession();
    void afterFirstFrame();
    void attachScanCapture();
    void openCupomPayment(const QString& code);
    QWidget* dialogContext() const;
    void endProcess();

    AuthController& m_auth;
    GlobalScanHooks::Hooks m_scanHooks;
    UpdateSteps m_updateSteps;
    std::function<void()> m_startSessionWork;
    std::function<void()> m_stopSessionWork;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<AppExitGuard> m_exitGuard;
    std::function<void()> m_endProcess;
    double m_fontScale = 1.0;
    bool m_firstFrameDone = false;
    bool m_allowClose = false;
    bool m_wasInactive = false;
};

}  // namespace vk
