#pragma once

#include "core/async/owned_task.h"

#include "core/time/clock.h"
#include "presentation/state/connection_face.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vk {

class ConnectivityIcon;

// Wraps the shell's page and draws the connection notice of the session state over it: a thin
// banner while the connection wavers, a blocking card while it is lost. While either shows, the
// connection is tried again every 10 seconds; the operator can also try at once.
class ConnectionDegradedOverlay : public QWidget {
    Q_OBJECT
  public:
    static constexpr qint64 kAutoRetryMs = 10000;

    struct Services {
        // "Usar modo offline", once the session has ended: the offline mode's password and entry,
        // its refusals told through the function given. None: the card offers no offline entry.
        std::function<QCoro::Task<void>(QWidget* host, std::function<void(const QString&)> say)> enterOffline;
    };

    ConnectionDegradedOverlay(ConnectionFace& connection, Services services, QWidget* page,
                              QWidget* parent = nullptr);

    QWidget* page() const { return m_page; }
    bool isBusy() const { return m_busy; }
    bool autoRetryActive() const { return m_autoRetry.isActive(); }
    // Made on first use: the connection holds nearly always, and then neither ever shows.
    QFrame* banner() const;
    QWidget* card() const;

    // A retry: does nothing while one runs. A silent retry does not show progress.
    void retry(bool silent = false);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void refresh();
    void layoutChildren();
    void ensureBanner();
    void ensureCard();
    OwnedTask<void> enterOffline();

    ConnectionFace* m_connection;
    Services m_services;
    QWidget* m_page;
    bool m_busy = false;
    ClockTicker m_autoRetry;

    QFrame* m_banner = nullptr;
    QLabel* m_bannerMessage = nullptr;
    QProgressBar* m_bannerBusy = nullptr;
    QPushButton* m_bannerTest = nullptr;
    QToolButton* m_bannerDismiss = nullptr;

    QWidget* m_scrim = nullptr;
    QFrame* m_card = nullptr;
    ConnectivityIcon* m_cardIcon = nullptr;
    QLabel* m_cardTitle = nullptr;
    QLabel* m_cardMessage = nullptr;
    QLabel* m_cardHint = nullptr;
    QProgressBar* m_cardBusy = nullptr;
    QPushButton* m_cardRetry = nullptr;
    QPushButton* m_cardOffline = nullptr;
};

}  // namespace vk
