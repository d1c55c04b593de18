#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/offline/controller/offline_orders_sync_controller.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <functional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QScrollArea;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace vk {

class LoadStateView;
class OfflineDatabase;
class SalesLocalDataSource;

// "Enviar pedidos offline", always in the dark offline look.
class OfflineOrdersSyncScreen : public QDialog {
    Q_OBJECT
  public:
    struct Services {
        SalesLocalDataSource* dataSource = nullptr;
        OfflineDatabase* store = nullptr;
        // Changes the real dialogs before the controller takes them (tests script answers).
        std::function<void(OfflineOrdersSyncController::Ui&)> adjustUi;
    };

    explicit OfflineOrdersSyncScreen(Services services, QWidget* parent = nullptr);
    ~OfflineOrdersSyncScreen() override;

    OfflineOrdersSyncController& controller() { return *m_controller; }
    QPushButton* sendSelectedButton() const { return m_sendSelected; }
    QPushButton* sendAllButton() const { return m_sendAll; }
    LoadStateView* loadView() const { return m_load; }

  private:
    void rebuild();
    void rebuildResults();
    void rebuildList();
    // Builds up to `count` more of the orders not yet on screen, in list order.
    void appendUnbuilt(int count);
    void appendUnbuiltIfNearTheEnd();
    QWidget* buildOrderRow(const OfflineOrderRow& order);

    OfflineOrdersSyncController* m_controller = nullptr;
    bool m_closed = false;
    LoadStateView* m_load = nullptr;
    QWidget* m_listHost = nullptr;
    QVBoxLayout* m_list = nullptr;
    QScrollArea* m_listScroll = nullptr;
    // The listed orders whose rows are not built yet: a long queue gets its rows a batch at a
    // time, as the list is scrolled towards its end.
    QList<OfflineOrderRow> m_unbuilt;
    QWidget* m_progressBox = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_resultsHost = nullptr;
    QVBoxLayout* m_results = nullptr;
    QWidget* m_resultsScroll = nullptr;
    QPushButton* m_sendSelected = nullptr;
    QPushButton* m_sendAll = nullptr;
    // What the list and the results show, so a tick only updates the boxes: rebuilding the list
    // would take the focus away from the box just ticked with the keyboard.
    QList<OfflineOrderRow> m_shownOrders;
    bool m_shownLoading = false;
    bool m_shownSyncing = false;
    bool m_listBuilt = false;
    qsizetype m_shownResults = -1;
    QHash<QString, QPointer<QCheckBox>> m_ticks;
};

// Opens the page over the context's window and waits until it closes.
// dataSource: the one the session and the connection are told through (the program's own);
// none builds one that tells nobody, as the tests do.
OwnedTask<void> openOfflineOrdersSync(QWidget* context, SalesLocalDataSource* dataSource);

}  // namespace vk
