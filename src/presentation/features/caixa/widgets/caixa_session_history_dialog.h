#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

class QPushButton;
class QScrollArea;

namespace vk {

class CaixaSessionHistoryController;
class LoadStateView;
class SalesCashOps;

// "Histórico de abertura/fechamento de caixa": the cash sessions of a range of days, who worked
// each one, its opening and closing and its balances. It loads once right after it opens; the
// range can be changed with "Início: " and "Fim: ". A load that fails shows its failure (with
// "Tentar novamente"), never the empty text. It gives nothing back.
class CaixaSessionHistoryDialog : public QDialog {
    Q_OBJECT
  public:
    CaixaSessionHistoryDialog(SalesCashOps& dataSource, QDate start, QDate end, QWidget* parent = nullptr);

    CaixaSessionHistoryController& controller() const { return *m_controller; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* endButton() const { return m_end; }
    QPushButton* refreshButton() const { return m_refresh; }
    // The session cards shown, in the server's order.
    QList<QWidget*> cards() const { return m_cards; }
    // The loading, empty ("Nenhuma sessão encontrada no período selecionado."), failed and
    // content faces of the list.
    LoadStateView* loadView() const { return m_view; }

  private:
    void render();

    CaixaSessionHistoryController* m_controller = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_end = nullptr;
    QPushButton* m_refresh = nullptr;
    LoadStateView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<QWidget*> m_cards;
    bool m_rowsShown = false;
};

}  // namespace vk
