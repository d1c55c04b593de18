#pragma once

#include "core/models/record_list_model.h"
#include "domain/entities/employee_payment_entry.h"

#include <QList>
#include <QListView>
#include <QString>
#include <QTimer>

#include <vector>

namespace vk {

// One payment as the lists show it: a bold title, a small line under it and the amount on the
// right; an advance is drawn in the accent colour with a wallet.
struct PaymentRow {
    QString titulo;
    QString subtitulo;
    QString valor;
    bool adiantamento = false;
};

// The year's history as rows: "name — transaction", the day and user, the amount.
std::vector<PaymentRow> historyPaymentRows(const QList<EmployeePaymentEntry>& entradas);

// The payments of a statement or of the year's history, dense rows with thin dividers. A long
// press, a secondary click or the menu key (Enter too) on a row asks for its menu.
class PaymentRowsList : public QListView {
    Q_OBJECT
  public:
    static constexpr int kLongPressMs = 500;

    // Icons beside the rows, or none.
    explicit PaymentRowsList(bool comIcone, QWidget* parent = nullptr);

    void setRows(std::vector<PaymentRow> rows);
    RecordListModel<PaymentRow>& rows() const { return *m_model; }
    bool comIcone() const { return m_comIcone; }
    QRect rowRect(int row) const;

  Q_SIGNALS:
    void menuRequested(int row);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    RecordListModel<PaymentRow>* m_model = nullptr;
    bool m_comIcone = true;
    QTimer m_longPress;
    int m_pressRow = -1;
    QPoint m_pressPos;
};

}  // namespace vk
