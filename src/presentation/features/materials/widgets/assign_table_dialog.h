#pragma once

#include "presentation/features/materials/state/materials_screen_state.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vk {

// "Atribuir "<table>"": the clients and suppliers with a check box each, a filter over their
// names and codes, "Selecionar todos" (hidden rows too), "Limpar seleção", "Cancelar" and
// "Salvar". A click outside does not close it.
class AssignTableDialog : public QDialog {
    Q_OBJECT
  public:
    AssignTableDialog(const QString& tableName, QList<CounterpartyOption> options, QSet<QString> initial,
                      QWidget* parent = nullptr);

    QSet<QString> selection() const { return m_selection; }
    QLineEdit* filterField() const { return m_filter; }
    QPushButton* selectAllButton() const { return m_selectAll; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* saveButton() const { return m_save; }
    // The check box of an option key, and the keys of the rows the filter shows.
    QCheckBox* checkBoxFor(const QString& key) const;
    QStringList shownKeys() const;

    // The subtitle of a row: "Cliente/Fornecedor", "ID: ..." and "Código: ...", joined by " • ".
    static QString subtitleFor(const CounterpartyOption& option);

  private:
    void applyFilter();
    void syncChecks();

    QList<CounterpartyOption> m_options;
    QSet<QString> m_selection;
    QLineEdit* m_filter = nullptr;
    QList<QWidget*> m_rows;
    QList<QCheckBox*> m_checks;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

}  // namespace vk
