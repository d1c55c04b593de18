#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/balanca_dvr_perfil.h"

#include <QDialog>
#include <QList>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vk {

// "Novo perfil DVR" / "Editar perfil DVR": a name and two channels. "Salvar" validates and
// stores the profile; every refusal is shown inside the dialog, which keeps what was typed.
class BalancaDvrPerfilEditDialog : public QDialog {
    Q_OBJECT
  public:
    explicit BalancaDvrPerfilEditDialog(std::optional<BalancaDvrPerfil> existente, QWidget* parent = nullptr);

    QLineEdit* nomeField() const { return m_nome; }
    QComboBox* canal1Choice() const { return m_canal1; }
    QComboBox* canal2Choice() const { return m_canal2; }
    QLabel* errorLabel() const { return m_error; }
    QPushButton* salvarButton() const { return m_salvar; }
    QPushButton* cancelarButton() const { return m_cancelar; }

    OwnedTask<void> salvar();

  private:
    void showError(const QString& text);

    std::optional<BalancaDvrPerfil> m_existente;
    bool m_salvando = false;
    QLineEdit* m_nome = nullptr;
    QComboBox* m_canal1 = nullptr;
    QComboBox* m_canal2 = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_cancelar = nullptr;
};

// "DVR balancas": the named camera profiles (a name, the panel photo's channel and the platform
// photo's), with "Adicionar perfil DVR" and each profile's "Editar" and "Remover".
class BalancaDvrPerfisSettingsSection : public QWidget {
    Q_OBJECT
  public:
    explicit BalancaDvrPerfisSettingsSection(QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    const QList<BalancaDvrPerfil>& perfis() const { return m_perfis; }
    QPushButton* adicionarButton() const { return m_adicionar; }
    QLabel* emptyLabel() const { return m_empty; }
    // Each row's title, subtitle and menu button, in list order.
    QList<QLabel*> rowTitles() const { return m_titles; }
    QList<QLabel*> rowSubtitles() const { return m_subtitles; }
    QList<QToolButton*> rowMenus() const { return m_menus; }

    static QString subtitulo(const BalancaDvrPerfil& perfil);

    void recarregar();
    // The menu's actions and the add button; each reloads the list after a change.
    void editarPerfil(std::optional<BalancaDvrPerfil> existente);
    void removerPerfil(const BalancaDvrPerfil& perfil);

  private:
    void render();

    bool m_loading = true;
    QList<BalancaDvrPerfil> m_perfis;
    QProgressBar* m_busy = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_empty = nullptr;
    QPushButton* m_adicionar = nullptr;
    QList<QLabel*> m_titles;
    QList<QLabel*> m_subtitles;
    QList<QToolButton*> m_menus;
};

}  // namespace vk
