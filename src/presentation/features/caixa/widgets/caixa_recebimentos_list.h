#pragma once

#include "core/models/record_list_model.h"
#include "presentation/features/caixa/utils/caixa_recebimentos_rules.h"

#include <QStyledItemDelegate>

namespace vk {

using CaixaRecebimentosModel = RecordListModel<caixa_recebimentos::ReceivableListRow>;

// The two buttons of a receivable ("Detalhes", then "Receber" while the server allows it),
// drawn by the list's delegates rather than built per row, so 500 rows cost no widgets.
class CaixaRecebimentoButtons {
  public:
    enum Which { detalhes, receber };
    // The buttons' rectangles, right-aligned and centred in area; "Receber" is empty when the
    // row cannot be received.
    static QRect rect(const QRect& area, Which which, bool canReceive, const QFontMetrics& metrics,
                      bool compact);
    static void paint(QPainter* painter, const QStyleOptionViewItem& option, const QRect& area,
                      bool canReceive, bool enabled, bool compact);
};

// The table's cells: the overdue due date in bold, the status semi-bold, the buttons.
class CaixaRecebimentosTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    CaixaRecebimentosTableDelegate(CaixaRecebimentosModel* model, QObject* parent = nullptr);
    void setEnabledButtons(bool enabled) { m_enabled = enabled; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  Q_SIGNALS:
    void detalhesRequested(int row);
    void receberRequested(int row);

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

  private:
    CaixaRecebimentosModel* m_model;
    bool m_enabled = true;
};

// One card per receivable, for list areas narrower than the table needs; only the cards in
// view are drawn. A card is kCardHeight tall, or taller where its texts wrap at the view's width.
class CaixaRecebimentoCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    static constexpr int kCardHeight = 150;
    static constexpr int kGap = 2;

    CaixaRecebimentoCardDelegate(CaixaRecebimentosModel* model, QObject* parent = nullptr);
    void setEnabledButtons(bool enabled) { m_enabled = enabled; }
    void setDark(bool dark) { m_dark = dark; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the buttons sit inside a card's item rectangle.
    static QRect buttonsArea(const QRect& item);

  Q_SIGNALS:
    void detalhesRequested(int row);
    void receberRequested(int row);

  protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

  private:
    CaixaRecebimentosModel* m_model;
    bool m_enabled = true;
    bool m_dark = false;
};

}  // namespace vk
