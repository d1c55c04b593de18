/*
 * Builds the profile editor: a form with the identification fields and one collapsible card of
 * checkboxes per permission group, inside a dialog that saves it. Permission clicks go to the
 * perfil_editor rules, which change the form's draft, and refresh then redraws boxes and counts
 * from that draft. The typed texts stay in their widgets until draft() collects them for a save.
 * The dialog hands that copy to the controller and closes only when no failure comes back. A
 * locked profile gets the same layout with its fields and boxes disabled and without buttons that
 * change anything.
 */
#include "presentation/features/user_management/view/perfil_editor_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/permission_catalog.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/user_management/controller/perfis_permissoes_controller.h"
#include "presentation/features/user_management/utils/perfil_editor_rules.h"
#include "presentation/widgets/bold_label.h"
#include "presentation/widgets/focus_in_view.h"
#include "presentation/widgets/form_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace {

constexpr int kPerfilEditorNoticeMs = 4000;

// Wrapped, so that a long help sentence grows downwards instead of widening the form. The parent
// owns the label.
QLabel* perfilEditorHelp(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setProperty("vkRole", QStringLiteral("caption"));
    return label;
}

// Three parts on separate lines: the title, then the group's subtitle and its count of ticked
// permissions. The count is why refresh has to rebuild the text after every change.
QString perfilEditorHeaderText(const PermissionScreenGroup& group, const QSet<QString>& codes) {
    return group.title + QLatin1Char('\n') + perfil_editor::groupSubtitle(group, codes);
}

}  // namespace

PerfilEditorForm::PerfilEditorForm(PerfilEditorDraft draft, QWidget* parent)
    : QWidget(parent), m_draft(std::move(draft)) {
    // Read from m_draft, because the parameter has already been moved from. The two flags are
    // separate: a system profile that is not locked shows the chip but stays editable.
    const bool locked = perfil_editor::isLocked(m_draft);
    const bool system = m_draft.perfil && m_draft.perfil->sistema;

    QVBoxLayout* layout = form_parts::scrollingFormColumn(this);
    // The layout sits on the inner widget that scrolls; the controls take that widget as parent,
    // not the form itself.
    QWidget* body = layout->parentWidget();
    layout->setSpacing(8);

    layout->addWidget(boldLabel(QStringLiteral("Identificação"), body));
    layout->addWidget(perfilEditorHelp(
        locked ? QStringLiteral(
                     "Perfil exclusivo do app Varkendal Coletas (motorista). Sem acesso às telas do ERP e "
                     "sem edição de permissões.")
               : QStringLiteral(
                     "Nome e descrição aparecem na lista de usuários. Não confundir com as permissões "
                     "abaixo."),
        body));
    if (system) {
        auto* chip = new QLabel(
            locked ? QStringLiteral("Coletas — sistema imutável")
                   : QStringLiteral("Perfil de sistema (") + m_draft.perfil->codigo + QLatin1Char(')'),
            body);
        chip->setObjectName(QStringLiteral("perfilSistemaChip"));
        chip->setProperty("vkRole", QStringLiteral("chip"));
        layout->addWidget(chip, 0, Qt::AlignLeft);
    }
    // Each caption names its field, for the keys and for a screen reader.
    const auto captionFor = [layout, body](const QString& text, QWidget* field) {
        auto* caption = new QLabel(text, body);
        caption->setBuddy(field);
        field->setAccessibleName(text);
        layout->addWidget(caption);
    };
    // The code can be typed only while the profile is new. For an existing one m_code stays unset,
    // and draft() and the dialog's first focus both test for that.
    if (!m_draft.perfil) {
        m_code = new QLineEdit(body);
        captionFor(QStringLiteral("Código do perfil"), m_code);
        m_code->setObjectName(QStringLiteral("perfilCodigo"));
        m_code->setPlaceholderText(QStringLiteral("ex.: vendedor"));
        layout->addWidget(m_code);
        layout->addWidget(perfilEditorHelp(
            QStringLiteral("Só letras/números. Usado tecnicamente; não aparece para o operador."), body));
    }
    m_name = new QLineEdit(m_draft.nome, body);
    captionFor(QStringLiteral("Nome do perfil"), m_name);
    m_name->setObjectName(QStringLiteral("perfilNome"));
    m_name->setPlaceholderText(QStringLiteral("Ex.: Balanceiro, Caixa, Vendedor"));
    m_name->setEnabled(!locked);
    layout->addWidget(m_name);
    layout->addWidget(perfilEditorHelp(
        locked   ? QStringLiteral("Perfil fixo do sistema — não editável.")
        : system ? QStringLiteral("Perfil padrão do sistema — você pode ajustar o nome se quiser.")
                 : QStringLiteral("Como este perfil será chamado na tela de usuários."),
        body));
    m_description = new QPlainTextEdit(m_draft.descricao, body);
    captionFor(QStringLiteral("Descrição (opcional)"), m_description);
    m_description->setObjectName(QStringLiteral("perfilDescricao"));
    m_description->setPlaceholderText(QStringLiteral("Resumo do que este perfil pode fazer"));
    // Without this, Tab would insert a tab character and the keyboard could not move on to the
    // permissions.
    m_description->setTabChangesFocus(true);
    // Room for about three lines of text in the current font plus 16 pixels for the frame and
    // margins: a line spacing of 17 gives 67.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 3 + 16);
    m_description->setEnabled(!locked);
    layout->addWidget(m_description);
    layout->addWidget(perfilEditorHelp(
        locked ? QStringLiteral("Descrição fixa do sistema.")
               : QStringLiteral("Ajuda a equipe a escolher o perfil certo ao criar usuário."),
        body));

    layout->addSpacing(8);
    layout->addWidget(boldLabel(QStringLiteral("Permissões por tela"), body));
    layout->addWidget(perfilEditorHelp(
        locked ? QStringLiteral("Permissões fixas do motorista — não podem ser alteradas.")
               : QStringLiteral(
                     "Expanda cada tela e marque o que o usuário poderá fazer. Na Loja, marque o menu e ao "
                     "menos uma ação."),
        body));

    for (const PermissionScreenGroup& group : PermissionCatalog::screenGroups()) {
        auto* header = new QToolButton(body);
        header->setObjectName(QStringLiteral("perfilGrupo_") + group.id);
        header->setCheckable(true);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setArrowType(Qt::RightArrow);
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Found again by group id in refresh, which writes the header's text; here the button is
        // still without one.
        m_headers.insert(group.id, header);
        layout->addWidget(header);

        auto* content = new QWidget(body);
        auto* contentLayout = new QVBoxLayout(content);
        contentLayout->setContentsMargins(24, 0, 0, 8);
        // A locked profile gets no bulk buttons at all, so its groups have no entry in m_selectAll
        // and m_clear.
        if (!locked) {
            auto* actions = new QHBoxLayout;
            auto* all = new QPushButton(QStringLiteral("Marcar tudo"), content);
            auto* none = new QPushButton(QStringLiteral("Limpar"), content);
            all->setProperty("vkButton", QStringLiteral("text"));
            none->setProperty("vkButton", QStringLiteral("text"));
            m_selectAll.insert(group.id, all);
            m_clear.insert(group.id, none);
            actions->addWidget(all);
            actions->addWidget(none);
            actions->addStretch(1);
            contentLayout->addLayout(actions);
            // The group is captured by value, since the loop's reference is gone by the time the
            // button is clicked.
            connect(all, &QPushButton::clicked, this, [this, group] {
                perfil_editor::setGroup(m_draft, group, true);
                // Needed even though the rule has changed the draft: the boxes do not follow the
                // draft by themselves, and boxes in other cards may be affected too.
                refresh();
            });
            connect(none, &QPushButton::clicked, this, [this, group] {
                perfil_editor::setGroup(m_draft, group, false);
                refresh();
            });
        }
        for (const PermissionDef& permission : group.permissions) {
            auto* check = new QCheckBox(permission.label, content);
            check->setObjectName(QStringLiteral("perfilPermissao_") + permission.code);
            check->setEnabled(!locked);
            // The key joins group and code, so the same code listed in two groups keeps a box in
            // each. refresh takes the code back out after the first slash, which requires group
            // ids without a slash.
            m_checks.insert(group.id + QLatin1Char('/') + permission.code, check);
            contentLayout->addWidget(check);
            if (permission.description) {
                // Under the box, wrapped: a long description must not widen the dialog.
                QLabel* caption = perfilEditorHelp(*permission.description, content);
                caption->setContentsMargins(24, 0, 0, 4);
                contentLayout->addWidget(caption);
            }
            const QString code = permission.code;
            // Connected to clicked, not toggled: refresh calls setChecked, which emits toggled but
            // not clicked. With toggled, each redraw would run the rules again as if the user had
            // ticked the box.
            connect(check, &QCheckBox::clicked, this, [this, code](bool ticked) {
                perfil_editor::toggleCode(m_draft, code, ticked);
                // The click has already flipped this box, but the rules may have decided otherwise
                // or moved related codes, so all boxes are set again from the draft.
                refresh();
            });
        }
        // Starts closed, matching the unchecked header and its right arrow; the toggled handler
        // below keeps the three together from then on.
        content->setVisible(false);
        layout->addWidget(content);
        connect(header, &QToolButton::toggled, content, [header, content](bool open) {
            content->setVisible(open);
            header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        });
    }
    layout->addStretch(1);
    // Gives the boxes their first ticks and the headers their first text, so it must come after
    // the loop has filled both maps.
    refresh();
    // A Tab inside the area keeps only a text's cursor line in view: the whole control shows.
    keepFocusInView(this);
}

// Returns a copy with the current texts laid over it; m_draft itself keeps the texts it was opened
// with, and only its codes follow the user's clicks. For an existing profile the code stays the
// loaded one. Nothing is trimmed or checked here.
PerfilEditorDraft PerfilEditorForm::draft() const {
    PerfilEditorDraft draft = m_draft;
    if (m_code) draft.codigo = m_code->text();
    draft.nome = m_name->text();
    draft.descricao = m_description->toPlainText();
    return draft;
}

// Makes the draft the single source for what is shown. Safe to repeat, as setting a box to the
// state it already has does nothing. section with start 1 returns everything after the first
// slash, so "caixa/nav.caixa" looks up "nav.caixa".
void PerfilEditorForm::refresh() {
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        it.value()->setChecked(m_draft.codes.contains(it.key().section(QLatin1Char('/'), 1)));
    for (const PermissionScreenGroup& group : PermissionCatalog::screenGroups())
        if (QToolButton* header = m_headers.value(group.id))
            header->setText(perfilEditorHeaderText(group, m_draft.codes));
}

// Keeps a reference to the controller, which therefore has to outlive the dialog.
PerfilEditorDialog::PerfilEditorDialog(PerfisPermissoesController& controller, PerfilEditorDraft draft,
                                       QWidget* parent)
    : QDialog(parent), m_controller(controller) {
    setObjectName(QStringLiteral("perfilEditorDialog"));
    // The lock and the title are taken from the draft before it is moved into the form; after that
    // move its contents can no longer be relied on.
    const bool locked = perfil_editor::isLocked(draft);
    setWindowTitle(perfil_editor::editorTitle(draft));
    auto* layout = new QVBoxLayout(this);
    auto* title = boldLabel(perfil_editor::editorTitle(draft), this);
    layout->addWidget(title);
    m_form = new PerfilEditorForm(std::move(draft), this);
    layout->addWidget(m_form, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_close = new QPushButton(locked ? QStringLiteral("Fechar") : QStringLiteral("Cancelar"), this);
    m_close->setObjectName(QStringLiteral("perfilFechar"));
    m_close->setProperty("vkButton", QStringLiteral("text"));
    buttons->addWidget(m_close);
    // Closes without asking and without a save; the edits live in the form's own draft and go away
    // with it.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // A locked profile has no save button, so m_save stays unset and save() has no trigger.
    if (!locked) {
        m_save = new QPushButton(QStringLiteral("Salvar"), this);
        m_save->setObjectName(QStringLiteral("perfilSalvar"));
        m_save->setProperty("vkButton", QStringLiteral("filled"));
        // Enter in a single-line field presses this button; in the description it starts a new
        // line.
        m_save->setDefault(true);
        buttons->addWidget(m_save);
        connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    }
    layout->addLayout(buttons);
    // The keys start on the first field; the collections profile, which has none to edit, on
    // its "Fechar".
    if (locked)
        m_close->setFocus(Qt::OtherFocusReason);
    else
        (m_form->codeField() ? m_form->codeField() : m_form->nameField())->setFocus(Qt::OtherFocusReason);

    // A share of the window it opens over, within bounds that keep the cards readable.
    const QWidget* window = parent ? parent->window() : nullptr;
    const int width = window ? window->width() : 1000;
    const int height = window ? window->height() : 700;
    // Over a window of 1920 by 1080 the shares are 1382 and 842, cut to 760 by 680; over one of
    // 600 by 500 they are 432 and 390, raised to 520 by 420. Without a parent, 1000 by 700 stands
    // in for the window.
    resize(std::clamp(static_cast<int>(width * 0.72), 520, 760),
           std::clamp(static_cast<int>(height * 0.78), 420, 680));
}

// Takes the draft at the moment of the click and waits for the controller's answer without
// blocking the window. A failure text is shown over the dialog, which stays open with the edits
// intact for another try; no text means success, and accept() tells the opener that the profile
// was saved.
void PerfilEditorDialog::save() {
    spawn<std::optional<QString>>(this, m_controller.save(m_form->draft()),
                                  [this](std::optional<QString> failure) {
                                      if (failure) {
                                          SnackBar::show(this, *failure, kPerfilEditorNoticeMs);
                                          return;
                                      }
                                      accept();
                                  });
}

}  // namespace vk
