#pragma once

#include "presentation/features/fiscal/state/fiscal_emitente_state.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace vk {

class FiscalEmitenteController;
class FiscalNfeDataSource;

// "Emitente fiscal": the issuer of the tenant's NF-e (identification, regime, default
// environment, registrations, ICMS rate, address), loaded when it opens and saved with
// "Salvar emitente" (the server asks for the typed code).
class FiscalEmitenteScreen : public QWidget {
    Q_OBJECT
  public:
    FiscalEmitenteScreen(FiscalNfeDataSource& dataSource, std::function<void()> close,
                         QWidget* parent = nullptr);

    FiscalEmitenteController& controller() const { return *m_controller; }
    // The text field of an issuer key ("cnpj", "aliquota_interna_icms", ...).
    QLineEdit* field(const QString& key) const { return m_fields.value(key); }
    QComboBox* crtBox() const { return m_crt; }
    QComboBox* ambienteBox() const { return m_ambiente; }
    QPushButton* saveButton() const { return m_save; }
    QLabel* messageLabel() const { return m_message; }
    bool isLoadingShown() const;

    // What the form holds now.
    FiscalEmitenteForm form() const;

  private:
    void render();
    void fill(const FiscalEmitenteForm& form);

    FiscalEmitenteController* m_controller = nullptr;
    QStackedWidget* m_pages = nullptr;
    QHash<QString, QLineEdit*> m_fields;
    QComboBox* m_crt = nullptr;
    QComboBox* m_ambiente = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_message = nullptr;
    int m_filledLoads = 0;
};

}  // namespace vk
