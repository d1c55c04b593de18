#pragma once

#include "core/json/json_object.h"
#include "presentation/features/inventory/data/production_history.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/app_icon.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QList>

#include <qcoro/qcorotask.h>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vk {

class InventoryScreen;
class LoadStateView;
class SalesLocalDataSource;

// A production's type as a small white-on-colour patch, upper-cased.
class TipoTag : public QLabel {
    Q_OBJECT
  public:
    TipoTag(const QString& text, const QColor& color, QWidget* parent = nullptr);
};

// One recorded production in the list: number, net cost, type, material, date and operator.
class ProductionHistoryCard : public QFrame {
    Q_OBJECT
  public:
    ProductionHistoryCard(const JsonObject& record, QWidget* parent = nullptr);
    const JsonObject& record() const { return m_record; }

  Q_SIGNALS:
    void activated();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    JsonObject m_record;
};

// A titled section of the details page.
class SecaoCard : public QFrame {
    Q_OBJECT
  public:
    SecaoCard(const QString& title, const QString& subtitle, QWidget* parent = nullptr);
    QVBoxLayout* content() const { return m_content; }

  private:
    QVBoxLayout* m_content = nullptr;
};

// A material that went in or came out: icon, title, optional subtitle, value at the right.
class LinhaMaterial : public QWidget {
    Q_OBJECT
  public:
    LinhaMaterial(AppIcon icon, const QColor& iconColor, const QString& title, const QString& subtitle,
                  const QString& value, const QColor& valueColor, QWidget* parent = nullptr);
};

// A label at the left and its value at the right; emphasised rows are bolder.
class InfoRow : public QWidget {
    Q_OBJECT
  public:
    InfoRow(const QString& label, const QString& value, bool emphasised = false,
            const QColor& valueColor = {}, QWidget* parent = nullptr);
    QLabel* valueLabel() const { return m_value; }

  private:
    QLabel* m_value = nullptr;
};

// The details of one production: what went in and came out, its cost, and selling the source
// as it was against selling what the production yielded. Built from the record alone.
class ProductionHistoryDetailsScreen : public QDialog {
    Q_OBJECT
  public:
    explicit ProductionHistoryDetailsScreen(JsonObject record, QWidget* parent = nullptr);
    const ProducaoResumo& resumo() const { return m_resumo; }
    QToolButton* backButton() const { return m_back; }

  private:
    QWidget* buildHeader(QWidget* parent);
    SecaoCard* buildMateriais(QWidget* parent);
    SecaoCard* buildCusto(QWidget* parent);
    SecaoCard* buildComparativo(QWidget* parent);

    ProducaoResumo m_resumo;
    QToolButton* m_back = nullptr;
};

// "Histórico de produção": the recorded productions as cards, over the whole window; a card
// opens its details.
class ProductionHistoryScreen : public QDialog {
    Q_OBJECT
  public:
    explicit ProductionHistoryScreen(SalesLocalDataSource& dataSource, QWidget* parent = nullptr);

    void load();
    void abrirDetalhes(const JsonObject& record);

    bool isLoading() const { return m_loading; }
    QList<ProductionHistoryCard*> cards() const { return m_cards; }
    // "Nenhum processo encontrado.", shown only for an answer with no production.
    QLabel* emptyLabel() const;
    LoadStateView* loadView() const { return m_load; }
    QToolButton* refreshButton() const { return m_refresh; }
    QToolButton* backButton() const { return m_back; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showRecords();

    SalesLocalDataSource& m_dataSource;
    bool m_loading = true;
    bool m_loadedOnce = false;
    QList<JsonObject> m_records;
    LoadState m_state;
    LoadStateView* m_load = nullptr;
    QScrollArea* m_scroll = nullptr;
    QToolButton* m_refresh = nullptr;
    QToolButton* m_back = nullptr;
    QList<ProductionHistoryCard*> m_cards;
};

// The stock screen's "Histórico produção".
void openProductionHistory(InventoryScreen& screen);

}  // namespace vk
