#pragma once

#include "presentation/features/supplies/controller/itens_tab_controller.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QScrollArea;

namespace vk {

class LoadStateView;
class SuppliesController;
class SuppliesCompactCard;
class RetirarItemDialog;
class VarkenDialog;

// "Itens em estoque", the second tab of the supplies screen: the stock-controlled items with
// a positive balance, each with its details and, from there, the withdrawal dialog.
class ItensTab : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        std::function<std::optional<UserAccount>()> currentUser;
    };

    ItensTab(SuppliesController& supplies, Services services, QWidget* parent = nullptr);

    ItensTabController& controller() const { return *m_controller; }
    QList<SuppliesCompactCard*> rows() const;
    QLabel* emptyLabel() const { return m_empty; }
    // The tab's failed face when the items cannot be read.
    LoadStateView* loadView() const { return m_load; }
    // The details of the visible row at index (as its information button does).
    VarkenDialog* showItemDetalhes(int index);
    // Makes sure the employees are read, then reads the item's variations and balance and shows
    // the withdrawal dialog.
    void openRetirarDialog(const JsonObject& item);
    // The withdrawal dialog now open, if any.
    RetirarItemDialog* retirarDialog() const;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void render();
    void renderList();
    // With the employees read: the item's withdrawal, shown once its balance is read.
    void abrirRetirada(const JsonObject& item);

    SuppliesController& m_supplies;
    Services m_services;
    ItensTabController* m_controller = nullptr;
    LoadStateView* m_load = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_empty = nullptr;
    QProgressBar* m_spinner = nullptr;
    QList<QPointer<SuppliesCompactCard>> m_rows;
    QList<ItensTabController::Linha> m_linhas;
    bool m_listBuilt = false;
    QPointer<RetirarItemDialog> m_retirar;
    bool m_abrindoRetirada = false;
};

}  // namespace vk
