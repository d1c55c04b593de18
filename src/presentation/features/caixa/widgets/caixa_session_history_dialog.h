#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace vk {

class CaixaSessionHistoryController;
class SalesCashOps;

// "Histórico de abertura/fechamento de caixa": the cash sessions of a range of days, who worked
// each one, its opening and closing and its balances. It loads once right after it opens; the
// range can be changed with "Início: " and "Fim: ". It gives nothing back.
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
    QLabel* emptyLabel() const { return m_empty; }

  private:
    void render();

    CaixaSessionHistoryController* m_controller = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_end = nullptr;
    QPushButton* m_refresh = nullptr;
    QProgressBar* m_progress = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_empty = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<QWidget*> m_cards;
    bool m_rowsShown = false;
};

}  // namespace vk
