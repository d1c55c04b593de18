#pragma once

#include "presentation/features/user_management/state/perfis_permissoes_state.h"

#include <QDialog>
#include <QHash>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace vk {

class PerfisPermissoesController;

// The profile's fields and, screen by screen, the codes it grants. It works on its own copy of
// the codes; the collections profile is shown with everything disabled.
class PerfilEditorForm : public QWidget {
    Q_OBJECT
  public:
    explicit PerfilEditorForm(PerfilEditorDraft draft, QWidget* parent = nullptr);

    // The draft with the fields as typed.
    PerfilEditorDraft draft() const;
    QLineEdit* codeField() const { return m_code; }
    QLineEdit* nameField() const { return m_name; }
    QPlainTextEdit* descriptionField() const { return m_description; }
    // A code can sit on more than one card (the cash menu): each card has its own box.
    QCheckBox* checkbox(const QString& groupId, const QString& code) const {
        return m_checks.value(groupId + QLatin1Char('/') + code);
    }
    QToolButton* groupHeader(const QString& groupId) const { return m_headers.value(groupId); }
    QPushButton* selectAllButton(const QString& groupId) const { return m_selectAll.value(groupId); }
    QPushButton* clearButton(const QString& groupId) const { return m_clear.value(groupId); }

  private:
    void refresh();

    PerfilEditorDraft m_draft;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QHash<QString, QCheckBox*> m_checks;
    QHash<QString, QToolButton*> m_headers;
    QHash<QString, QPushButton*> m_selectAll;
    QHash<QString, QPushButton*> m_clear;
};

// The editor as a dialog: "Cancelar" (or "Fechar" for the collections profile) and "Salvar".
// A save that went through closes it accepted; a refusal or failure is told and keeps it open.
class PerfilEditorDialog : public QDialog {
    Q_OBJECT
  public:
    PerfilEditorDialog(PerfisPermissoesController& controller, PerfilEditorDraft draft,
                       QWidget* parent = nullptr);

    PerfilEditorForm* form() const { return m_form; }
    QPushButton* closeButton() const { return m_close; }
    // None for the collections profile.
    QPushButton* saveButton() const { return m_save; }

    void save();

  private:
    PerfisPermissoesController& m_controller;
    PerfilEditorForm* m_form = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_save = nullptr;
};

}  // namespace vk
