#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vk {

class FiscalNaturezasController;
class FiscalNfeDataSource;
class LoadStateView;
class NaturezaFormController;
class RecordFilterProxy;
struct FiscalNaturezaLinha;
template <class T>
class RecordListModel;

// The profile form, "Nova natureza" or "Editar natureza": fifteen fields under their
// headings and "Salvar". A save hands the saved profile to onSaved (which tells the user) and
// closes the page; a failure
// says so above the fields and keeps what was typed.
class NaturezaFormPage : public QWidget {
    Q_OBJECT
  public:
    NaturezaFormPage(FiscalNfeDataSource& dataSource, std::optional<JsonObject> perfil,
                     std::function<void(const JsonObject&)> onSaved, std::function<void()> close,
                     QWidget* parent = nullptr);

    NaturezaFormController& controller() const { return *m_controller; }
    // The field of a profile key ("nome", "p_icms", ...), in form order by index.
    QLineEdit* field(const QString& key) const;
    QList<QLineEdit*> fields() const { return m_fields; }
    QPushButton* saveButton() const { return m_save; }
    QLabel* errorLabel() const { return m_error; }

    void save();

  private:
    void render();

    NaturezaFormController* m_controller = nullptr;
    QList<QLineEdit*> m_fields;
    QPushButton* m_save = nullptr;
    QLabel* m_error = nullptr;
    std::function<void()> m_close;
};

// "Naturezas / perfis": the fiscal profiles, "Nova natureza" and a row opening its form. The
// list reloads only after a save.
class FiscalNaturezasScreen : public QWidget {
    Q_OBJECT
  public:
    FiscalNaturezasScreen(FiscalNfeDataSource& dataSource, std::function<void()> close,
                          QWidget* parent = nullptr);
    ~FiscalNaturezasScreen() override;

    FiscalNaturezasController& controller() const { return *m_controller; }
    QTableView* list() const { return m_list; }
    // "Nenhum perfil. …", shown only for an answer with no profile.
    QLabel* emptyLabel() const;
    LoadStateView* loadView() const { return m_load; }
    QPushButton* addButton() const { return m_add; }
    // The form while it is open.
    QDialog* openForm() const { return m_form; }
    NaturezaFormPage* formPage() const { return m_formPage; }

    void load();
    // Opens the form for the profile (none: a new one).
    void edit(std::optional<JsonObject> perfil);

  private:
    void render();

    FiscalNfeDataSource& m_dataSource;
    FiscalNaturezasController* m_controller = nullptr;
    std::unique_ptr<RecordListModel<FiscalNaturezaLinha>> m_model;
    LoadStateView* m_load = nullptr;
    QTableView* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPointer<QDialog> m_form;
    QPointer<NaturezaFormPage> m_formPage;
};

}  // namespace vk
