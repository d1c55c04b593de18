#pragma once

#include "core/auth/user_account.h"
#include "domain/entities/cash_desk.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vk {

// The list of the "Movimentações" tab: in a wide window the timeline of movements, openings and
// closings, newest first; in a narrow one the entry and exit movements as loaded. Each movement
// tile offers its note and reversal buttons when the rules allow them; the buttons are disabled
// while the cash desk is loading.
class CaixaMovimentacoesList : public QWidget {
    Q_OBJECT
  public:
    struct Inputs {
        QList<CashMovement> movements;
        QList<CashSessionHistoryEntry> periodSessions;
        CashSessionStatus session;
        std::optional<UserAccount> user;
        bool narrow = false;
        bool loading = false;
        // Set when the movements could not be read: said instead of "Nenhuma movimentação…".
        QString failure;

        bool sameRows(const Inputs& other) const {
            return movements == other.movements && periodSessions == other.periodSessions &&
                   failure == other.failure && session == other.session && narrow == other.narrow &&
                   (user ? user->id : -1) == (other.user ? other.user->id : -1);
        }
    };

    explicit CaixaMovimentacoesList(QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    void setOnEstornar(std::function<void(const CashMovement&)> action) { m_onEstornar = std::move(action); }
    void setOnObservacao(std::function<void(const CashMovement&)> action) {
        m_onObservacao = std::move(action);
    }

    // The tiles shown, in order (each a frame named "caixaTimelineTile" or "caixaMovementTile").
    QList<QWidget*> tiles() const { return m_tiles; }
    QLabel* emptyLabel() const { return m_empty; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void rebuild();
    QWidget* buildTile(const QString& title, const QString& badge, const QString& subtitle, double value,
                       std::optional<QColor> accent, const std::optional<CashMovement>& movement, bool wide);
    void applyLoading();

    Inputs m_inputs;
    bool m_built = false;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_empty = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_columnLayout = nullptr;
    QList<QWidget*> m_tiles;
    QList<QToolButton*> m_actionButtons;
    std::function<void(const CashMovement&)> m_onEstornar;
    std::function<void(const CashMovement&)> m_onObservacao;
};

}  // namespace vk
