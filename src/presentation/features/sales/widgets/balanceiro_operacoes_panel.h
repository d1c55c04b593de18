#pragma once

#include "core/json/json_object.h"
#include "core/models/record_list_model.h"
#include "presentation/features/sales/controller/balanceiro_operacoes_controller.h"

#include <QMenu>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;

class QStackedLayout;
class QToolButton;

namespace vk {

class BalanceiroSectionController;

using BalanceiroOperacoesModel = RecordListModel<JsonObject>;

// One card per finished operation or load: the round badge (scale or truck), the code in a
// bold monospaced face with the material or the status badge, the second line, and the "Ações"
// button on the right. A cancelled load is drawn faded.
class BalanceiroOperacaoRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    static constexpr int kRowHeight = 64;
    static constexpr int kGap = 4;

    explicit BalanceiroOperacaoRowDelegate(BalanceiroOperacoesModel* model, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the "Ações" button of a row sits inside the row's rectangle.
    static QRect menuRect(const QRect& item);

  Q_SIGNALS:
    void menuRequested(int row, QPoint globalPos);
    void rowActivated(int row);

  protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

  private:
    BalanceiroOperacoesModel* m_model;
};

// "Operações finalizadas" of the weigher station: "Códigos finalizados" with its refresh button,
// the search field and the rows; a row's menu or a tap on a load runs the panel's controller.
class BalanceiroOperacoesPanel : public QWidget {
    Q_OBJECT
  public:
    BalanceiroOperacoesPanel(BalanceiroSectionController& section,
                             BalanceiroOperacoesController::Services services, QWidget* parent = nullptr);
    ~BalanceiroOperacoesPanel() override;

    BalanceiroOperacoesController& controller() const { return *m_controller; }
    QLineEdit* searchField() const { return m_search; }
    QToolButton* refreshButton() const { return m_refresh; }
    QListView* listView() const { return m_list; }
    QLabel* emptyLabel() const { return m_empty; }
    QWidget* progressView() const { return m_progress; }
    BalanceiroOperacoesModel* model() const { return m_model; }
    // The row's "Ações" button, in the list's viewport.
    QRect menuRect(int row) const;
    // The menu while it is open.
    QMenu* openMenu() const { return m_menu.data(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void render();
    void showMenu(int row, QPoint globalPos);
    void runOn(int row, AcaoOperacaoFinalizada acao);

    BalanceiroSectionController* m_section;
    BalanceiroOperacoesController* m_controller = nullptr;
    BalanceiroOperacoesModel* m_model = nullptr;
    QLineEdit* m_search = nullptr;
    QToolButton* m_refresh = nullptr;
    QListView* m_list = nullptr;
    QWidget* m_emptyView = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_progress = nullptr;
    QStackedLayout* m_stack = nullptr;
    QPointer<QMenu> m_menu;
    QPointer<QWidget> m_busy;
};

}  // namespace vk
