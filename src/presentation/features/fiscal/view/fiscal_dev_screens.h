#pragma once

#include "core/auth/user_account.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vk {

class FiscalMockEmissaoController;
class FiscalMsDevController;
class FiscalNfeDataSource;
class FiscalNfeHubController;
class FilePicker;

// "Emissao mock (sem A1)": asks the server to simulate an issue, shows the last result and the
// history of simulated documents.
class FiscalMockEmissaoScreen : public QWidget {
    Q_OBJECT
  public:
    FiscalMockEmissaoScreen(FiscalNfeDataSource& dataSource, std::function<void()> close,
                            QWidget* parent = nullptr);

    FiscalMockEmissaoController& controller() const { return *m_controller; }
    QLineEdit* orderField() const { return m_order; }
    QCheckBox* rejectSwitch() const { return m_reject; }
    QPushButton* issueButton() const { return m_issue; }
    QFrame* resultCard() const { return m_result; }
    QVBoxLayout* historyColumn() const { return m_history; }

  private:
    void render();

    FiscalMockEmissaoController* m_controller = nullptr;
    QLineEdit* m_order = nullptr;
    QCheckBox* m_reject = nullptr;
    QPushButton* m_issue = nullptr;
    QFrame* m_result = nullptr;
    QLabel* m_resultText = nullptr;
    QWidget* m_historyBox = nullptr;
    QVBoxLayout* m_history = nullptr;
};

// "Microservico fiscal (DEV)": health, numbering, the A1 certificate and the test issue queued
// and followed until it ends.
class FiscalMsDevScreen : public QWidget {
    Q_OBJECT
  public:
    FiscalMsDevScreen(FiscalNfeDataSource& dataSource, FilePicker* picker, std::function<void()> close,
                      QWidget* parent = nullptr);

    FiscalMsDevController& controller() const { return *m_controller; }
    QLineEdit* serieField() const { return m_serie; }
    QLineEdit* ultimoField() const { return m_ultimo; }
    QLineEdit* senhaField() const { return m_senha; }
    QPushButton* saveNumButton() const { return m_saveNum; }
    QPushButton* certButton() const { return m_cert; }
    QPushButton* enqueueButton() const { return m_enqueue; }
    QLabel* healthLabel() const { return m_health; }
    QWidget* content() const { return m_content; }

  private:
    void render();
    void pickCert();

    FiscalMsDevController* m_controller = nullptr;
    FilePicker* m_picker = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_health = nullptr;
    QLineEdit* m_serie = nullptr;
    QLineEdit* m_ultimo = nullptr;
    QLineEdit* m_senha = nullptr;
    QPushButton* m_saveNum = nullptr;
    QPushButton* m_cert = nullptr;
    QPushButton* m_enqueue = nullptr;
    QVBoxLayout* m_numeracao = nullptr;
    QVBoxLayout* m_certificados = nullptr;
    QVBoxLayout* m_requisicoes = nullptr;
};

// The entry of the fiscal module: the switch decides whether it shows anything; a probe fills
// the status card; six tiles open the fiscal screens for a master or manager user and are shown
// disabled to anyone else.
class FiscalNfeHubScreen : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        FiscalNfeDataSource* dataSource = nullptr;
        // The signed-in user, asked at every build.
        std::function<std::optional<UserAccount>()> currentUser;
        // The module switch; the program's when not given.
        std::function<bool()> nfeModuleEnabled;
        FilePicker* filePicker = nullptr;
        // The back arrow; none draws none (the route's page).
        std::function<void()> close;
    };

    explicit FiscalNfeHubScreen(Services services, QWidget* parent = nullptr);

    FiscalNfeHubController* controller() const { return m_controller; }
    bool moduleEnabled() const;
    bool mayConfigure() const;
    // The tiles in order (empty with the switch off).
    QList<QPushButton*> tiles() const { return m_tiles; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* warningLabel() const { return m_warning; }
    QLabel* closingLine() const { return m_closing; }
    QToolButton* refreshButton() const { return m_refresh; }
    // The fiscal screen opened from a tile, while it is open.
    QDialog* openPage() const { return m_page; }

    void open(int tile);

  public Q_SLOTS:
    // The session changed: the tiles follow the new user.
    void sessionChanged();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void render();

    Services m_services;
    FiscalNfeHubController* m_controller = nullptr;
    QList<QPushButton*> m_tiles;
    QLabel* m_status = nullptr;
    QLabel* m_warning = nullptr;
    QLabel* m_closing = nullptr;
    QToolButton* m_refresh = nullptr;
    QPointer<QDialog> m_page;
    bool m_probed = false;
};

}  // namespace vk
