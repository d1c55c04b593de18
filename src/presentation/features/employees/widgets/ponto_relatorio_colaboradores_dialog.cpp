/*
 * Asks which employees go into the report and returns the checked ones, or nullopt when the user
 * backs out. The coroutine builds a list of checkboxes inside a modal dialog, shows it and
 * suspends until it finishes. Meanwhile the lambdas connected to the boxes and buttons do the
 * work, sharing the box list and the chosen options through shared pointers, so they don't depend
 * on the coroutine's locals. Box i stands for option i throughout.
 */
#include "presentation/features/employees/widgets/ponto_relatorio_colaboradores_dialog.h"
#include "core/async/owned_task.h"

#include "core/ui/page_scroll_area.h"
#include "core/ui/varken_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace vk {

namespace ponto_relatorio_colaboradores_dialog_detail {

// The button is created with this text and later found again by it, so both uses must get the same
// string.
QString rotuloGerar() {
    return QStringLiteral("Gerar PDF");
}

}  // namespace ponto_relatorio_colaboradores_dialog_detail

namespace prcd_d = ponto_relatorio_colaboradores_dialog_detail;

// The options are taken by value so that they live in the coroutine's frame across the suspension.
// An empty list yields nullopt without showing a dialog.
OwnedTask<std::optional<QList<PontoColaboradorOpcao>>> mostrarDialogoColaboradoresRelatorioPonto(
    QWidget* context, QList<PontoColaboradorOpcao> opcoes) {
    if (opcoes.isEmpty()) co_return std::nullopt;
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("relatorioColaboradoresCorpo"));
    // As wide as the house dialog gives its details: a wider body ran under its right edge,
    // cutting the title and "Desmarcar todos".
    auto* l = new QVBoxLayout(corpo);
    l->setContentsMargins(0, 0, 0, 0);
    auto* texto = new QLabel(
        QStringLiteral("Selecione quem incluir. Cada colaborador ficara em secao separada no PDF A4."),
        corpo);
    texto->setWordWrap(true);
    l->addWidget(texto);
    auto* alternar = new QPushButton(corpo);
    alternar->setObjectName(QStringLiteral("relatorioAlternarTodos"));
    alternar->setProperty("vkButton", QStringLiteral("text"));
    // Keeps Enter from pressing this button as the dialog's automatic default.
    alternar->setAutoDefault(false);
    l->addWidget(alternar, 0, Qt::AlignRight);
    auto* rolagem = new PageScrollArea(corpo);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* lista = new QWidget(rolagem);
    auto* ll = new QVBoxLayout(lista);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(2);
    auto caixas = std::make_shared<QList<QPointer<QCheckBox>>>();
    for (const PontoColaboradorOpcao& o : opcoes) {
        // An option with a blank name is labelled with its formatted refPonto instead.
        const QString nome = o.nome.trimmed().isEmpty() ? formatarCpfPonto(o.refPonto) : o.nome;
        auto* caixa = new QCheckBox(nome + QLatin1Char('\n') + o.rotuloDropdown(), lista);
        caixa->setObjectName(QStringLiteral("relatorioColaborador"));
        caixa->setProperty("chave", o.chaveSeletor());
        caixa->setChecked(true);
        ll->addWidget(caixa);
        caixas->append(caixa);
    }
    ll->addStretch();
    rolagem->setWidget(lista);
    // The minimum height grows with the list up to a cap: 3 options give 3 * 44 + 8 = 140, while 8
    // would give 360 and are held to 320, the rest being reached by scrolling.
    rolagem->setMinimumHeight(std::min<int>(320, int(opcoes.size()) * 44 + 8));
    l->addWidget(rolagem, 1);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::print;
    options.title = QStringLiteral("Colaboradores no relatorio");
    options.details = corpo;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
                       VarkenDialogAction{prcd_d::rotuloGerar(), QStringLiteral("gerar"), true, false}};
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("dialogoRelatorioColaboradores"));
    // The dialog must outlive its closing, because chosenValue is read after the wait; it is
    // deleted by hand below.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<VarkenDialog> guard(dialog);
    const auto marcados = [caixas] {
        int n = 0;
        for (const QPointer<QCheckBox>& c : *caixas)
            if (c && c->isChecked()) ++n;
        return n;
    };
    const auto atualizar = [guard, caixas, alternar, marcados] {
        if (!guard) return;
        // The button offers to clear only when every box is checked; with 3 of 5 checked it offers
        // to mark all.
        const bool todos = marcados() == caixas->size();
        alternar->setText(todos ? QStringLiteral("Desmarcar todos") : QStringLiteral("Marcar todos"));
        if (QPushButton* gerar = guard->actionButton(prcd_d::rotuloGerar()))
            gerar->setEnabled(marcados() > 0);
    };
    for (const QPointer<QCheckBox>& c : *caixas) QObject::connect(c, &QCheckBox::toggled, dialog, atualizar);
    QObject::connect(alternar, &QPushButton::clicked, dialog, [caixas, marcados] {
        // Decided once before the loop: each box that changes emits toggled and alters the count,
        // so testing inside the loop could flip the direction halfway.
        const bool marcar = marcados() != caixas->size();
        for (const QPointer<QCheckBox>& c : *caixas)
            if (c) c->setChecked(marcar);
    });
    // The choice is read when "Gerar PDF" is pressed, before the dialog and its boxes go.
    auto escolha = std::make_shared<QList<PontoColaboradorOpcao>>();
    dialog->setActionHandler([guard, caixas, opcoes, escolha](const VarkenDialogAction& action) {
        if (!guard) return;
        escolha->clear();
        for (int i = 0; i < caixas->size(); ++i)
            if ((*caixas)[i] && (*caixas)[i]->isChecked()) escolha->append(opcoes[i]);
        // Only "Gerar PDF" carries a valid value, so an empty selection keeps the dialog open for
        // it, while "Cancelar" still closes.
        if (action.value.isValid() && escolha->isEmpty()) return;
        guard->closeWith(action);
    });
    // The boxes were checked before their signals were connected, so the label and the button's
    // enabled state need this first update.
    atualizar();
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog);
    // If the dialog was destroyed during the wait, the guard is null and the result counts as a
    // cancellation. Choices gathered by the handler on "Cancelar" are dropped here too.
    const bool gerar = guard && guard->chosenValue().toString() == QLatin1String("gerar");
    if (guard) guard->deleteLater();
    if (!gerar) co_return std::nullopt;
    co_return *escolha;
}

}  // namespace vk
