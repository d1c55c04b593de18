#pragma once

#include <QPointer>
#include <QWidget>

class QDialog;
class QPushButton;

namespace vk {

class SalesShellScreen;

// The desk's "Configurações" until the settings hub is in: its one card opens
// "Funções Especiais - Compra e Venda" as a page over the window.
class SalesSettingsView : public QWidget {
    Q_OBJECT
  public:
    explicit SalesSettingsView(SalesShellScreen* shell, QWidget* parent = nullptr);

    QPushButton* specialFunctionsCard() const { return m_card; }
    // The open settings page, while it is open.
    QDialog* openPage() const { return m_page; }
    void openSpecialFunctions();

  private:
    SalesShellScreen* m_shell = nullptr;
    QPushButton* m_card = nullptr;
    QPointer<QDialog> m_page;
};

}  // namespace vk
