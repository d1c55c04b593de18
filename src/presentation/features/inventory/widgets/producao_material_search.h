#pragma once

#include "core/time/clock.h"
#include "domain/entities/inventory_item.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QListView;

namespace vk {

template <class T>
class RecordListModel;

// The production wizard's search-and-pick field: part of a name or code typed, one of the
// suggestions under it picked. It searches only the rows it is given and tells its owner about
// every choice and every dropped choice; the owner gives the rows and the chosen material back
// on every change (setInputs).
class ProducaoMaterialSearch : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kPanelMaxHeight = 220;
    static constexpr qint64 kRestoreDelayMs = 120;

    ProducaoMaterialSearch(QString label, bool showStock, QWidget* parent = nullptr);
    ~ProducaoMaterialSearch() override;

    // Told the picked material, or none when the choice is dropped.
    std::function<void(std::optional<InventoryItem>)> onSelected;

    // The candidates and the chosen material, as the owner has them now. A chosen material of
    // another code (none counting as one) rewrites the text.
    void setInputs(QList<InventoryItem> items, std::optional<InventoryItem> selected);
    // A new key gives a fresh field whose text starts from the chosen material.
    void setKey(int key);

    QLineEdit* field() const { return m_field; }
    QAction* clearAction() const { return m_clear; }
    QListView* suggestionList() const { return m_list; }
    QLabel* noMatchLabel() const { return m_noMatch; }
    QLabel* labelWidget() const { return m_label; }
    bool isOpen() const { return m_open; }
    // What the panel lists now (empty while it is hidden).
    QList<InventoryItem> suggestions() const;
    // Picks a material as a tap on its row does.
    void pick(InventoryItem item);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setTextInternally(const QString& text);
    void onTextEdited(const QString& text);
    void clear();
    void refresh();

    bool m_showStock = false;
    QList<InventoryItem> m_items;
    std::optional<InventoryItem> m_selected;
    int m_key = 0;
    bool m_open = false;
    bool m_internal = false;
    QList<InventoryItem> m_shown;
    Clock::TimerId m_restoreTimer = 0;

    QLabel* m_label = nullptr;
    QLineEdit* m_field = nullptr;
    QAction* m_clear = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_noMatch = nullptr;
    RecordListModel<InventoryItem>* m_model = nullptr;
};

}  // namespace vk
