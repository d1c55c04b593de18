#pragma once

#include "presentation/features/fiscal/state/fiscal_materiais_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace vk {

class LoadStateView;

class FiscalMateriaisController;
class FiscalNfeDataSource;
class RecordFilterProxy;
class VarkenDialog;
template <class T>
class RecordListModel;

// The fields of the material edit dialog; the dialog keeps them while it is open.
struct FiscalMaterialEditFields {
    QLineEdit* ncm = nullptr;
    QLineEdit* cfopSaida = nullptr;
    QLineEdit* csosn = nullptr;
    QLineEdit* unidadeFiscal = nullptr;
    QComboBox* perfil = nullptr;
    // With the profiles never read: the line saying so and its "Tentar novamente" (else null).
    QLabel* avisoPerfis = nullptr;
    QPushButton* tentarPerfis = nullptr;
    QLabel* erro = nullptr;
};

// "Materiais fiscais": every material with its NCM, profile and "Configurado"/"Pendente" chip,
// the filter "Todos"/"Pendentes"/"Configurados" in the title bar, and a row opening the edit
// dialog that links the material to a profile.
class FiscalMateriaisScreen : public QWidget {
    Q_OBJECT
  public:
    FiscalMateriaisScreen(FiscalNfeDataSource& dataSource, std::function<void()> close,
                          QWidget* parent = nullptr);
    ~FiscalMateriaisScreen() override;

    FiscalMateriaisController& controller() const { return *m_controller; }
    QTableView* list() const { return m_list; }
    QToolButton* filterButton() const { return m_filter; }
    // "Nenhum material.", shown only for an answer (or a filter) with no row.
    QLabel* emptyLabel() const;
    // The failure's sentence: on its own page, or above the rows kept from an earlier answer.
    QLabel* failedLabel() const;
    LoadStateView* loadView() const { return m_load; }
    // The rows shown now, in order.
    QList<FiscalMaterialLinha> shownRows() const;
    // The edit dialog while it is open, and its fields.
    VarkenDialog* editDialog() const;
    const FiscalMaterialEditFields& editFields() const { return m_fields; }

    // Opens the edit dialog of a shown row.
    void edit(int shownRow);

  private:
    void render();
    void runEdit(const FiscalMaterialLinha& linha);

    FiscalMateriaisController* m_controller = nullptr;
    std::unique_ptr<RecordListModel<FiscalMaterialLinha>> m_model;
    RecordFilterProxy* m_proxy = nullptr;
    LoadStateView* m_load = nullptr;
    QTableView* m_list = nullptr;
    QToolButton* m_filter = nullptr;
    QPointer<VarkenDialog> m_dialog;
    FiscalMaterialEditFields m_fields;
    // What the list was last filled from (it is filled again only when the rows change).
    QList<FiscalMaterialLinha> m_shown;
    bool m_filled = false;
};

}  // namespace vk
