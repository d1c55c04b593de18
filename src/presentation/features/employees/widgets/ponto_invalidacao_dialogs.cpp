/*
 * Asks for the invalidation or reactivation of a time record and for the HR confirmation through
 * modal dialogs that callers await, and draws a panel that sums up the invalidations of a period.
 * In the first dialog the fields write into one shared choice object, which decides the reason's
 * caption, whether the confirm button is enabled and what result comes out. The action handlers
 * store what the caller needs before they close the dialog; the coroutine then resumes, schedules
 * the dialog's deletion and returns the stored value. The panel is filled in its constructor and
 * hands a click on its button to a callback.
 */
#include "presentation/features/employees/widgets/ponto_invalidacao_dialogs.h"
#include "core/async/owned_task.h"

#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/form_parts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vk {

namespace ponto_invalidacao_dialogs_detail {

// Marks the confirming action in both dialogs. Cancel carries an empty QVariant, so comparing the
// value tells the two apart without relying on the button's text.
const QString& confirmarValor() {
    static const QString v = QStringLiteral("confirmar");
    return v;
}

// The height of a text box that shows that many lines.
int alturaLinhas(const QPlainTextEdit* e, int linhas) {
    // With a line spacing of 15 pixels, three lines give 61 and two give 46.
    return QFontMetrics(e->font()).lineSpacing() * linhas + 16;
}

// A text box of a few lines that wraps, as the reason and observation fields are.
QPlainTextEdit* campoLinhas(const QString& nome, int linhas, QWidget* parent) {
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(nome);
    // Tab moves on to the next control instead of typing a tab character, so the buttons can be
    // reached from the keyboard.
    e->setTabChangesFocus(true);
    e->setFixedHeight(alturaLinhas(e, linhas));
    return e;
}

// Takes over the checkbox: ciente arrives without a parent and belongs to the box from here on.
// The caller keeps its pointer to connect the signal, which is valid as long as the box lives.
QWidget* caixaAviso(const QString& texto, QCheckBox* ciente, QWidget* parent) {
    auto* caixa = new QFrame(parent);
    caixa->setObjectName(QStringLiteral("invalidarAviso"));
    const AppColorScheme& cores = themeOf(parent).colors;
    // The selectors name the frame, so the background is not repeated behind the label and the
    // checkbox. They must match the object name set above.
    caixa->setStyleSheet(QStringLiteral("QFrame#invalidarAviso { background: %1; border-radius: 8px; }"
                                        "QFrame#invalidarAviso QLabel, QFrame#invalidarAviso QCheckBox "
                                        "{ color: %2; }")
                             .arg(cores.errorContainer.name(), cores.onErrorContainer.name()));
    auto* l = new QVBoxLayout(caixa);
    l->setContentsMargins(10, 8, 10, 8);
    auto* linha = new QHBoxLayout;
    auto* icone = new QLabel(caixa);
    icone->setPixmap(
        appIconPixmap(AppIcon::errorOutline, cores.onErrorContainer, 20, caixa->devicePixelRatioF()));
    linha->addWidget(icone, 0, Qt::AlignTop);
    auto* t = new QLabel(texto, caixa);
    t->setObjectName(QStringLiteral("invalidarAvisoTexto"));
    t->setWordWrap(true);
    linha->addWidget(t, 1);
    l->addLayout(linha);
    ciente->setParent(caixa);
    l->addWidget(ciente);
    return caixa;
}

// Sets a general object name; a caller that needs to find one particular chip gives it another
// name afterwards.
QLabel* chip(const QString& texto, const QColor& fundo, const QColor& tinta, QWidget* parent) {
    auto* c = new QLabel(texto, parent);
    c->setObjectName(QStringLiteral("invalidacaoChip"));
    QFont f = c->font();
    f.setPixelSize(11);
    c->setFont(f);
    c->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 2px 8px; }")
            .arg(fundo.name(), tinta.name()));
    return c;
}

}  // namespace ponto_invalidacao_dialogs_detail

namespace pid_d = ponto_invalidacao_dialogs_detail;

// Returns the result when the choice is confirmed and nothing when the dialog ends in another way.
// With reativar the category list is left out; without avisoConsistencia the warning and its
// checkbox are.
OwnedTask<std::optional<PontoInvalidarResultado>> mostrarDialogoInvalidarPontoRegistro(
    QWidget* context, bool reativar, std::optional<QString> avisoConsistencia,
    PontoCategoriaInvalidacao categoriaInicial) {
    // Shared because the signal handlers and the action handler each keep a copy of the pointer
    // and must see the same state for as long as the dialog holds them.
    auto escolha = std::make_shared<ponto_acoes::PontoInvalidarEscolha>();
    escolha->reativar = reativar;
    escolha->comAviso = avisoConsistencia.has_value();
    escolha->categoria = categoriaInicial;

    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("invalidarCorpo"));
    auto* layout = new QVBoxLayout(corpo);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* explicacao = new QLabel(
        reativar ? QStringLiteral("A batida voltará a entrar na apuração de horas.")
                 : QStringLiteral("A batida permanecerá no histórico, mas será ignorada na apuração."),
        corpo);
    explicacao->setWordWrap(true);
    layout->addWidget(explicacao);
    // Stays null without a warning, as the category pointers below do when reactivating. The
    // connections and the compacted handler test for this before using them.
    QCheckBox* ciente = nullptr;
    if (avisoConsistencia) {
        ciente = new QCheckBox(QStringLiteral("Estou ciente da inconsistência"));
        ciente->setObjectName(QStringLiteral("invalidarCiente"));
        layout->addWidget(pid_d::caixaAviso(*avisoConsistencia, ciente, corpo));
    }
    QComboBox* categoria = nullptr;
    // The category's caption over its list; beside it on a short window.
    QBoxLayout* linhaCategoria = nullptr;
    QLabel* rotuloCategoria = nullptr;
    if (!reativar) {
        linhaCategoria = new QBoxLayout(QBoxLayout::TopToBottom);
        linhaCategoria->setContentsMargins(0, 0, 0, 0);
        linhaCategoria->setSpacing(layout->spacing());
        layout->addLayout(linhaCategoria);
        rotuloCategoria = form_parts::caption(QStringLiteral("Categoria"), corpo);
        linhaCategoria->addWidget(rotuloCategoria);
        categoria = new QComboBox(corpo);
        categoria->setObjectName(QStringLiteral("invalidarCategoria"));
        categoria->setAccessibleName(QStringLiteral("Categoria"));
        // The category's number is stored with the item, so the choice is read back from the data
        // and does not depend on the row order.
        for (const PontoCategoriaInvalidacao& c : PontoCategoriaInvalidacao::values())
            categoria->addItem(c.rotulo(), int(c.value));
        // Runs before the signal is connected; the initial category was already put into escolha
        // directly. findData gives -1 for a value that is not listed, which leaves the list with
        // no selection.
        categoria->setCurrentIndex(categoria->findData(int(categoriaInicial.value)));
        rotuloCategoria->setBuddy(categoria);
        linhaCategoria->addWidget(categoria);
    }
    QLabel* rotuloMotivo = form_parts::caption(escolha->rotuloMotivo(), corpo);
    rotuloMotivo->setObjectName(QStringLiteral("invalidarMotivoRotulo"));
    layout->addWidget(rotuloMotivo);
    QPlainTextEdit* motivo = pid_d::campoLinhas(QStringLiteral("invalidarMotivo"), 3, corpo);
    rotuloMotivo->setBuddy(motivo);
    layout->addWidget(motivo);

    // Also the key by which actionButton finds the button below, so the action and that lookup
    // must use the same text.
    const QString confirmarTexto = reativar ? QStringLiteral("Reativar") : QStringLiteral("Invalidar");
    VarkenDialogOptions options;
    options.type = reativar ? VarkenDialogType::info : VarkenDialogType::warning;
    options.title = reativar ? QStringLiteral("Reativar batida?") : QStringLiteral("Invalidar batida?");
    options.details = corpo;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
                       VarkenDialogAction{confirmarTexto, pid_d::confirmarValor(), true, !reativar}};
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("dialogoInvalidarBatida"));
    // A window too short for the title and the reason's field with what is between them: the
    // category beside its caption, the reason's box two lines high (it scrolls past them).
    QObject::connect(dialog, &VarkenDialog::compacted, dialog, [linhaCategoria, rotuloCategoria, motivo] {
        if (linhaCategoria) {
            linhaCategoria->setDirection(QBoxLayout::LeftToRight);
            linhaCategoria->setSpacing(10);
            // Index 0 is the caption and index 1 the list, so the list takes the spare width.
            linhaCategoria->setStretch(1, 1);
            linhaCategoria->setAlignment(rotuloCategoria, Qt::AlignVCenter);
        }
        motivo->setFixedHeight(pid_d::alturaLinhas(motivo, 2));
    });
    // The coroutine deletes the dialog itself once it has resumed, so closing must not do it too.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // The dialog may be destroyed while the coroutine is suspended, for example together with its
    // parent. The guard is then null and the code after the wait leaves the dialog alone.
    QPointer<VarkenDialog> guard(dialog);
    QPointer<QPushButton> botao = dialog->actionButton(confirmarTexto);
    // Written by the action handler and read after the wait. It stays empty on Cancel, and that is
    // what the caller receives.
    auto resultado = std::make_shared<std::optional<PontoInvalidarResultado>>();

    // Brings the caption and the confirm button in line with escolha. The handlers below store
    // their new value first and then call this; the other order would judge the previous state. It
    // also runs once before any input, so the button starts in the right state.
    const auto avaliar = [escolha, botao, rotuloMotivo] {
        rotuloMotivo->setText(escolha->rotuloMotivo());
        if (botao) botao->setEnabled(escolha->podeConfirmar());
    };
    avaliar();
    QObject::connect(motivo, &QPlainTextEdit::textChanged, dialog, [escolha, motivo, avaliar] {
        escolha->motivo = motivo->toPlainText();
        avaliar();
    });
    if (ciente)
        QObject::connect(ciente, &QCheckBox::toggled, dialog, [escolha, avaliar](bool marcado) {
            escolha->ciente = marcado;
            avaliar();
        });
    if (categoria)
        QObject::connect(categoria, &QComboBox::currentIndexChanged, dialog, [escolha, categoria, avaliar] {
            escolha->categoria = PontoCategoriaInvalidacao(
                static_cast<PontoCategoriaInvalidacao::Value>(categoria->currentData().toInt()));
            avaliar();
        });
    dialog->setActionHandler([guard, escolha, resultado](const VarkenDialogAction& action) {
        if (!guard) return;
        // Cancel closes at once and leaves resultado empty, whatever has been filled in.
        if (action.value.toString() != pid_d::confirmarValor()) {
            guard->closeWith(action);
            return;
        }
        // The choice is checked again here, apart from the button's enabled state. If confirmar
        // gives nothing, the dialog stays open with its input. Otherwise the result is stored
        // before closing, because closing lets the waiting coroutine go on and read it.
        const std::optional<PontoInvalidarResultado> r = escolha->confirmar();
        if (!r) return;
        *resultado = r;
        guard->closeWith(action);
    });
    dialog->setModal(true);
    // show returns immediately, unlike exec, which would run a nested event loop; the wait is done
    // by the coroutine below.
    dialog->show();
    motivo->setFocus(Qt::OtherFocusReason);
    co_await awaitDialogFinished(dialog);
    // Deferred because the coroutine may have been resumed from within the dialog's own closing,
    // with its functions still on the stack.
    if (guard) guard->deleteLater();
    co_return *resultado;
}

// Nothing means not confirmed, while an empty string means confirmed without an observation.
// Callers must therefore test whether there is a value, not whether the text is empty.
OwnedTask<std::optional<QString>> mostrarDialogoConfirmarInvalidacaoRh(QWidget* context) {
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("confirmarRhCorpo"));
    auto* layout = new QVBoxLayout(corpo);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texto = new QLabel(
        QStringLiteral("Como gestor RH, voce valida que a invalidacao esta correta e documentada."), corpo);
    texto->setWordWrap(true);
    layout->addWidget(texto);
    QLabel* rotulo = form_parts::caption(QStringLiteral("Observacao (opcional)"), corpo);
    layout->addWidget(rotulo);
    QPlainTextEdit* observacao = pid_d::campoLinhas(QStringLiteral("confirmarRhObservacao"), 2, corpo);
    rotulo->setBuddy(observacao);
    layout->addWidget(observacao);
    QPointer<QPlainTextEdit> campo(observacao);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Confirmar invalidacao?");
    options.details = corpo;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
                       VarkenDialogAction{QStringLiteral("Confirmar"), pid_d::confirmarValor(), true, false}};
    // The text is read when "Confirmar" is chosen, before the dialog and its field go.
    auto lido = std::make_shared<QString>();
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("dialogoConfirmarRh"));
    // The dialog has to outlast its closing here, since chosenValue is read from it after the
    // wait.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<VarkenDialog> guard(dialog);
    dialog->setActionHandler([guard, campo, lido](const VarkenDialogAction& action) {
        if (!guard) return;
        // Runs for either button; text typed before Cancel is dropped below, where the chosen
        // value is checked. Trimming turns an observation of blanks alone into an empty one.
        if (campo) *lido = campo->toPlainText().trimmed();
        guard->closeWith(action);
    });
    dialog->setModal(true);
    dialog->show();
    observacao->setFocus(Qt::OtherFocusReason);
    co_await awaitDialogFinished(dialog);
    // Read before the deletion is scheduled. A dialog that was destroyed during the wait counts as
    // not confirmed.
    const bool confirmado = guard && guard->chosenValue().toString() == pid_d::confirmarValor();
    if (guard) guard->deleteLater();
    if (!confirmado) co_return std::nullopt;
    co_return *lido;
}

// Without a summary, or with one that says it is not visible, the panel hides itself and returns
// before creating a layout or children.
PontoRhInvalidacaoPanel::PontoRhInvalidacaoPanel(std::optional<PontoResumoInvalidacoes> resumo,
                                                 std::function<void()> onRevisarPendentes, QWidget* parent)
    : QFrame(parent), m_onRevisarPendentes(std::move(onRevisarPendentes)) {
    setObjectName(QStringLiteral("pontoRhInvalidacaoPanel"));
    if (!resumo || !resumo->visivel()) {
        hide();
        return;
    }
    const PontoResumoInvalidacoes& r = *resumo;
    // The colours come from the parent's theme, or from the panel itself when it has no parent.
    const AppColorScheme& cores = themeOf(parent ? parent : this).colors;
    QColor fundo = cores.primary;
    fundo.setAlphaF(0.08f);
    // HexArgb keeps the transparency: an alpha of 0.08 becomes 14 in hexadecimal, about 20 of 255.
    // The default form of name() would drop it and paint the full primary colour.
    setStyleSheet(QStringLiteral("QFrame#pontoRhInvalidacaoPanel { background: %1; border-radius: 8px; }")
                      .arg(fundo.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* cabecalho = new QHBoxLayout;
    auto* icone = new QLabel(this);
    icone->setPixmap(appIconPixmap(AppIcon::checklist, cores.primary, 20, devicePixelRatioF()));
    cabecalho->addWidget(icone);
    auto* titulo = new QLabel(QStringLiteral("Invalidacoes no periodo"), this);
    titulo->setObjectName(QStringLiteral("invalidacoesTitulo"));
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    cabecalho->addWidget(titulo);
    // The count of pending items governs both this chip and the review button at the end, so with
    // 0 neither is created.
    if (r.pendentes > 0) {
        QLabel* pend = pid_d::chip(QString::number(r.pendentes) + QStringLiteral(" pendente(s)"),
                                   cores.tertiaryContainer, cores.onTertiaryContainer, this);
        // Replaces the general chip name, so the pending count can be told apart from the category
        // chips.
        pend->setObjectName(QStringLiteral("invalidacoesPendentes"));
        cabecalho->addWidget(pend);
    }
    cabecalho->addStretch(1);
    layout->addLayout(cabecalho);
    // An empty list adds no widget, which also avoids a gap in the layout where the chips would
    // be.
    if (!r.categorias.isEmpty()) {
        auto* chips = new QWidget(this);
        auto* fluxo = new FlowLayout(chips, 6);
        fluxo->setContentsMargins(0, 0, 0, 0);
        for (const PontoResumoInvalidacoes::Categoria& c : r.categorias)
            fluxo->addWidget(pid_d::chip(ponto_acoes::rotuloChip(c), cores.surfaceContainerHighest,
                                         cores.onSurface, chips));
        layout->addWidget(chips);
    }
    if (r.pendentes > 0) {
        auto* revisar = new QPushButton(QStringLiteral("Revisar pendentes na lista"), this);
        revisar->setObjectName(QStringLiteral("invalidacoesRevisar"));
        revisar->setFlat(true);
        setButtonAppIcon(revisar, AppIcon::checklist, QString());
        revisar->setText(QStringLiteral("Revisar pendentes na lista"));
        connect(revisar, &QPushButton::clicked, this, [this] {
            // The callback may be empty, and calling an empty std::function throws; a click then
            // does nothing.
            if (m_onRevisarPendentes) m_onRevisarPendentes();
        });
        layout->addWidget(revisar, 0, Qt::AlignLeft);
    }
}

}  // namespace vk
