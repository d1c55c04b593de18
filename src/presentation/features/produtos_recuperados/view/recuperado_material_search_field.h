#pragma once

#include "core/async/guarded_spawn.h"
#include "core/time/clock.h"
#include "domain/entities/material_item.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QProgressBar;
class QLabel;

namespace vk {

class LoadStateView;

// The type-ahead field that picks the origin material of a recyclable product: a search 250 ms
// after the last key (none for blanks; only the newest answer is shown), the results under the
// field, a choice as soon as the pointer goes down on a row, and "Limpar" while one is chosen.
// The callback runs once per choice and once per clear, never while the user types.
class RecuperadoMaterialSearchField : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDebounceMs = 250;
    static constexpr int kMaxResultsHeight = 180;
    using Search = std::function<QCoro::Task<QList<MaterialItem>>(QString texto)>;
    using OnChanged = std::function<void(std::optional<MaterialItem>)>;

    RecuperadoMaterialSearchField(Search search, std::optional<qint64> selectedId,
                                  std::optional<QString> selectedName, OnChanged onChanged,
                                  QWidget* parent = nullptr);
    ~RecuperadoMaterialSearchField() override;

    // "12 — Cobre" when the code is not blank, else the name alone.
    static QString materialLabel(const MaterialItem& material);

    void onQueryChanged(const QString& text);
    // False (nothing happens) for a material whose id is not a whole number above 0.
    bool select(const MaterialItem& material);
    void clear();

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* clearButton() const { return m_clear; }
    std::optional<qint64> selectedId() const { return m_selectedId; }
    const QList<MaterialItem>& results() const { return m_results; }
    bool searching() const { return m_searching; }
    // The results' frame: the rows, or the failed face of a search that could not be made.
    LoadStateView* loadView() const { return m_load; }
    // The result rows as shown (for the pointer and for tests).
    QList<QWidget*> resultRows() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void renderResults();
    void fitBox();
    void renderTrailing();
    void runSearch(QString texto);

    Search m_search;
    OnChanged m_onChanged;
    QLineEdit* m_edit = nullptr;
    QToolButton* m_clear = nullptr;
    QProgressBar* m_busy = nullptr;
    QLabel* m_searchIcon = nullptr;
    QScrollArea* m_box = nullptr;
    LoadStateView* m_load = nullptr;
    QWidget* m_rowsHost = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<QWidget*> m_rows;
    QList<MaterialItem> m_results;
    bool m_searching = false;
    bool m_failed = false;  // the last search could not be made
    bool m_settingText = false;
    std::optional<qint64> m_selectedId;
    Clock::TimerId m_debounce = 0;
    RequestTicket m_ticket;
};

}  // namespace vk
