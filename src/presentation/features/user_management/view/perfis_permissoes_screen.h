#pragma once

#include "infrastructure/auth/perfis_data_source.h"
#include "presentation/features/user_management/view/perfil_editor_dialog.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace vk {

class LoadStateView;
class PerfisDataSource;
class PerfisPermissoesController;
template <class T>
class RecordListModel;

// The "Perfis" tab: the server's permission profiles, a busy page while they load, the error
// with "Tentar novamente" when they cannot, and deleting a chosen profile after a question.
class PerfisPermissoesScreen : public QWidget {
    Q_OBJECT
  public:
    explicit PerfisPermissoesScreen(std::shared_ptr<PerfisDataSource> dataSource, QWidget* parent = nullptr);
    ~PerfisPermissoesScreen() override;

    PerfisPermissoesController& controller() const { return *m_controller; }
    LoadStateView* pages() const { return m_pages; }
    QTableView* list() const { return m_list; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* newButton() const { return m_new; }
    // The editor while it is open.
    PerfilEditorDialog* editor() const;

    void load();
    // Asks before deleting the chosen profile; system profiles are refused without asking.
    void deleteSelected();
    // Reads the profile's codes first (none: a new profile), then opens the editor.
    void openEditor(std::optional<PerfilResumo> perfil);

  private:
    void render();
    const PerfilResumo* selected() const;

    PerfisPermissoesController* m_controller = nullptr;
    std::unique_ptr<RecordListModel<PerfilResumo>> m_model;
    LoadStateView* m_pages = nullptr;
    QWidget* m_listPage = nullptr;
    QTableView* m_list = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_new = nullptr;
    QPointer<PerfilEditorDialog> m_editor;
};

}  // namespace vk
