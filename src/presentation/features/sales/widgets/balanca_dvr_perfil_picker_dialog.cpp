/*
 * Shows the given DVR profiles as a column of checkable buttons in a dialog and turns the
 * operator's click into the result of a coroutine. The rows are built first and handed to the
 * dialog as its details; then each row is wired to store its profile and accept the dialog. The
 * coroutine then waits for the dialog to finish and returns what was stored. The session is only
 * read here, to mark the current profile, so acting on the choice is left to the caller.
 */
#include "presentation/features/sales/widgets/balanca_dvr_perfil_picker_dialog.h"
#include "core/async/owned_task.h"

#include "core/ui/varken_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

OwnedTask<std::optional<BalancaDvrPerfil>> mostrarBalancaDvrPerfilPicker(QWidget* contextWidget,
                                                                         QList<BalancaDvrPerfil> perfis) {
    // A missing context widget or an empty list gives the same empty result as "Cancelar". Past
    // this line there is at least one row, which rows.first() below relies on.
    if (!contextWidget || perfis.isEmpty()) co_return std::nullopt;
    const std::optional<QString> ativo = BalancaDvrOperacaoSessao::perfilSelecionado();

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("perfisDvrLista"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QList<QPushButton*> rows;
    QPushButton* activeRow = nullptr;
    for (int i = 0; i < perfis.size(); ++i) {
        const BalancaDvrPerfil& perfil = perfis.at(i);
        if (i > 0) {
            auto* divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            column->addWidget(divider);
        }
        // With no profile selected in the session, no row is active and none starts checked.
        const bool isActive = ativo && perfil.id == *ativo;
        auto* row = new QPushButton(perfil.nome + QLatin1Char('\n') + QStringLiteral("Canal ") +
                                    QString::number(perfil.canal1) + QStringLiteral(" \u00b7 Canal ") +
                                    QString::number(perfil.canal2));
        row->setObjectName(QStringLiteral("perfilDvrRow"));
        row->setProperty("perfilId", perfil.id);
        row->setFlat(true);
        row->setCheckable(true);
        row->setChecked(isActive);
        // The tick follows the row's chosen state, so the chosen row reads as chosen.
        row->setIcon(
            iconByState(appIcon(AppIcon::photoCamera, row->palette().color(QPalette::WindowText), 24),
                        appIcon(AppIcon::checkCircle, row->palette().color(QPalette::Highlight), 24), 24));
        row->setIconSize(QSize(24, 24));
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; }"));
        column->addWidget(row);
        rows.append(row);
        if (isActive) activeRow = row;
    }

    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Perfil DVR da operacao (F2)");
    options.details = list;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false}};
    // The dialog deletes itself on close, so nothing touches it after the wait.
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), contextWidget);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setBarrierDismissible(false);
    // The rows' room: 420 beside the dialog's own margins.
    dialog->setMinimumWidth(480);
    // Kept in the coroutine's frame, so the click handlers can write to it by reference while the
    // coroutine is suspended. It stays empty unless a row is clicked.
    std::optional<BalancaDvrPerfil> chosen;
    for (int i = 0; i < rows.size(); ++i) {
        // Copied so that each handler carries its own profile.
        const BalancaDvrPerfil perfil = perfis.at(i);
        QObject::connect(rows.at(i), &QPushButton::clicked, dialog.data(),
                         [&chosen, perfil, d = dialog.data()] {
                             chosen = perfil;
                             d->accept();
                         });
    }
    // open() returns at once, so the focus can be set before the wait. It goes to the active row,
    // or to the first one when the session's id is not in the list.
    dialog->open();
    (activeRow ? activeRow : rows.first())->setFocus();
    co_await awaitDialogFinished(dialog.data());
    co_return chosen;
}

}  // namespace vk
