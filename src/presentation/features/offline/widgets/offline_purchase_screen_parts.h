#pragma once

#include "presentation/features/offline/utils/offline_purchase_screen_data.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vk {

// The offline purchase's actions, wrapping onto more rows when the column is narrow.
class OfflineDesktopToolbarRow : public QWidget {
    Q_OBJECT
  public:
    explicit OfflineDesktopToolbarRow(const QString& supplierLabel = QStringLiteral("Fornecedor"),
                                      const QString& finalizeLabel = QStringLiteral("Finalizar compra"),
                                      QWidget* parent = nullptr);

    void setSupplierSelected(bool selected);
    void setFinalizeEnabled(bool enabled);
    QPushButton* button(const QString& text) const;

  Q_SIGNALS:
    void addItemClicked();
    void selectSupplierClicked();
    void clearSupplierClicked();
    void batchClicked();
    void cancelClicked();
    void finalizeClicked();

  private:
    QPushButton* m_clearSupplier = nullptr;
    QPushButton* m_finalize = nullptr;
    QList<QPushButton*> m_buttons;
};

// "Insercao": the framed card around the line form.
class OfflineInsertionFormPanel : public QFrame {
    Q_OBJECT
  public:
    explicit OfflineInsertionFormPanel(QWidget* form, QWidget* parent = nullptr);
};

// Order, supplier (and its table), total or the restricted notice, items and weight.
class OfflineSummaryPanel : public QFrame {
    Q_OBJECT
  public:
    struct Data {
        QString orderLabel;
        QString supplierText;
        QString totalText;
        int lineCount = 0;
        double totalWeight = 0.0;
        bool showValues = true;
        bool compact = false;
        std::optional<QString> priceTableName;
        bool restricted = false;
    };

    explicit OfflineSummaryPanel(QWidget* parent = nullptr);
    void setData(const Data& data);
    const Data& data() const { return m_data; }
    QToolButton* eyeButton() const { return m_eye; }

  Q_SIGNALS:
    void toggleValues();

  private:
    Data m_data;
    QLabel* m_order = nullptr;
    QLabel* m_supplier = nullptr;
    QLabel* m_table = nullptr;
    QWidget* m_totalBox = nullptr;
    QWidget* m_hiddenBox = nullptr;
    QToolButton* m_eye = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_items = nullptr;
    QLabel* m_weight = nullptr;
    QVBoxLayout* m_outer = nullptr;
};

// The purchase's lines, each in its framed box; the line being edited has a solid white frame.
class OfflineLinesTable : public QFrame {
    Q_OBJECT
  public:
    explicit OfflineLinesTable(QWidget* parent = nullptr);
    void setRows(const QString& emptyText, QList<OfflineLineRowData> rows);
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    QScrollArea* scrollArea() const { return m_scroll; }

  private:
    // One line's box, kept from one rebuild to the next: a rebuild after a line is added or
    // edited only changes the texts that differ, instead of making every box again.
    struct LineCard {
        QFrame* box = nullptr;
        QLabel* title = nullptr;
        QLabel* quantity = nullptr;
        QLabel* unitPrice = nullptr;  // none in restricted mode
        QLabel* total = nullptr;      // likewise
        bool restricted = false;
    };
    LineCard makeCard(int index, bool restricted);
    void fillCard(LineCard& card, const OfflineLineRowData& row);
    void runAction(int index, bool edit);

    QList<OfflineLineRowData> m_rows;
    QList<LineCard> m_cards;
    QLabel* m_empty = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_host = nullptr;
    QVBoxLayout* m_list = nullptr;
};

}  // namespace vk
