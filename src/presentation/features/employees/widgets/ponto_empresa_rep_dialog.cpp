/*
 * Shows a modal form for the employer data stored in a time clock and reports whether it was
 * written. The controller holds the state: user edits go to its setters, its stateChanged runs one
 * render function that brings the widgets in line, and its other signals close the dialog or show
 * a message. The coroutine builds the widgets, connects them, shows the dialog, starts the load
 * and then sleeps until the dialog finishes. The result travels in a shared flag, because the slot
 * that sets it runs while the coroutine is suspended.
 */
#include "presentation/features/employees/widgets/ponto_empresa_rep_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/employees/controller/ponto_empresa_rep_controller.h"
#include "presentation/widgets/form_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace vk {

namespace ponto_empresa_rep_dialog_detail {

// The action values double as identifiers: the dialog's action handler compares them to tell the
// buttons apart, whatever text a button shows at that moment.
const QString& salvarValor() {
    static const QString v = QStringLiteral("salvar");
    return v;
}
const QString& painelValor() {
    static const QString v = QStringLiteral("painel");
    return v;
}

// A caption, the field and the line under it that says what is wrong.
struct Campo {
    QWidget* bloco = nullptr;
    QLabel* rotulo = nullptr;
    QLineEdit* edit = nullptr;
    QLabel* erro = nullptr;
};

// Child object names derive from the field's: "empresaRepLocal" gives "empresaRepLocalRotulo" for
// the caption and "empresaRepLocalErro" for the error line. The block owns all three widgets, so
// the returned struct is just a set of pointers and can be copied into lambdas.
Campo campo(const QString& nome, const QString& rotulo, QWidget* parent) {
    Campo c;
    c.bloco = new QWidget(parent);
    auto* l = new QVBoxLayout(c.bloco);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    c.rotulo = form_parts::caption(rotulo, c.bloco);
    c.rotulo->setObjectName(nome + QStringLiteral("Rotulo"));
    c.edit = new QLineEdit(c.bloco);
    c.edit->setObjectName(nome);
    c.rotulo->setBuddy(c.edit);
    c.erro = form_parts::errorLine(nome + QStringLiteral("Erro"), VarkenDialog::errorColor(), c.bloco);
    l->addWidget(c.rotulo);
    l->addWidget(c.edit);
    l->addWidget(c.erro);
    return c;
}

// Each pair is the shown label and then the stored value. Later lookups go by the value, so labels
// can be reworded without touching the state.
QComboBox* escolha(const QString& nome, const QList<std::pair<QString, QString>>& itens, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(nome);
    for (const auto& [rotulo, valor] : itens) combo->addItem(rotulo, valor);
    return combo;
}

// Puts a caption over an existing widget and takes that widget over: it is re-parented to the new
// wrapper, whatever parent it was created with.
QWidget* rotulado(const QString& rotulo, QWidget* widget, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    QLabel* caption = form_parts::caption(rotulo, w);
    caption->setBuddy(widget);
    // A choice box is read aloud by its value unless it has a name of its own.
    if (qobject_cast<QComboBox*>(widget)) widget->setAccessibleName(rotulo);
    l->addWidget(caption);
    widget->setParent(w);
    l->addWidget(widget);
    l->addStretch(1);
    return w;
}

// Writing an equal text is skipped because setText() moves the cursor to the end and drops the
// undo history, which would disturb typing on every render. When the text does differ, the cursor
// is put back, limited to the new length: "12a" with the cursor at 3 becoming "12" leaves it at 2.
void sincronizar(QLineEdit* e, const QString& texto) {
    if (e->text() == texto) return;
    const int cursor = e->cursorPosition();
    e->setText(texto);
    e->setCursorPosition(std::min(cursor, int(texto.size())));
}

// A value that is not among the entries leaves the current choice as it is. The index change does
// not raise activated, so the controller is not called back from a render.
void sincronizar(QComboBox* c, const QString& valor) {
    const int i = c->findData(valor);
    if (i >= 0 && c->currentIndex() != i) c->setCurrentIndex(i);
}

// The line is hidden when there is no error, so it takes no room in the form.
void mostrarErro(QLabel* linha, const std::optional<QString>& erro) {
    linha->setText(erro.value_or(QString()));
    linha->setVisible(erro.has_value());
}

}  // namespace ponto_empresa_rep_dialog_detail

namespace perd_d = ponto_empresa_rep_dialog_detail;

// Everything up to the co_await runs in one go; after it the dialog may already be gone, which is
// why it is reached through a QPointer from there on. The device list is taken by value and moved
// into the controller, while the data source is kept by address and has to stay alive throughout.
OwnedTask<bool> mostrarDialogoCadastroEmpresaRep(QWidget* context, SalesAdminOps& dataSource,
                                                 QList<PontoDispositivoConfig> dispositivos) {
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("empresaRepCorpo"));
    auto* layout = new QVBoxLayout(corpo);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(8);

    auto* carregando = new QWidget(corpo);
    carregando->setObjectName(QStringLiteral("empresaRepCarregando"));
    auto* cl = new QVBoxLayout(carregando);
    cl->setContentsMargins(0, 24, 0, 24);
    auto* barra = new QProgressBar(carregando);
    // An empty range turns the bar into a busy indicator without a percentage.
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    barra->setFixedHeight(6);
    cl->addWidget(barra);
    auto* carregandoTexto = new QLabel(QStringLiteral("Carregando dados da empresa..."), carregando);
    carregandoTexto->setAlignment(Qt::AlignCenter);
    cl->addWidget(carregandoTexto);
    layout->addWidget(carregando);

    auto* form = new QWidget(corpo);
    form->setObjectName(QStringLiteral("empresaRepForm"));
    auto* fl = new QVBoxLayout(form);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(8);
    auto* intro =
        new QLabel(QStringLiteral("Dados do empregador no relógio. Se a gravação automática falhar, "
                                  "use o painel do equipamento se necessário."),
                   form);
    intro->setWordWrap(true);
    QFont small = intro->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    intro->setFont(small);
    fl->addWidget(intro);

    QComboBox* dispositivo = nullptr;
    // With a single clock there is nothing to choose, so the pointer stays null and later uses
    // test it first.
    if (dispositivos.size() > 1) {
        QList<std::pair<QString, QString>> itens;
        for (const PontoDispositivoConfig& d : dispositivos)
            itens.append({d.nome + QStringLiteral(" (") + d.rotuloConexao() + QLatin1Char(')'), d.id});
        dispositivo = perd_d::escolha(QStringLiteral("empresaRepDispositivo"), itens, form);
        fl->addWidget(perd_d::rotulado(QStringLiteral("Dispositivo"), dispositivo, form));
    }
    const perd_d::Campo razao =
        perd_d::campo(QStringLiteral("empresaRepRazao"), QStringLiteral("Razao social"), form);
    fl->addWidget(razao.bloco);
    const perd_d::Campo local =
        perd_d::campo(QStringLiteral("empresaRepLocal"), QStringLiteral("Local / endereco"), form);
    fl->addWidget(local.bloco);

    auto* linhaDoc = new QHBoxLayout;
    linhaDoc->setSpacing(8);
    QComboBox* tipoDoc = perd_d::escolha(
        QStringLiteral("empresaRepTipoDoc"),
        {{QStringLiteral("CNPJ"), QStringLiteral("cnpj")}, {QStringLiteral("CPF"), QStringLiteral("cpf")}},
        form);
    linhaDoc->addWidget(perd_d::rotulado(QStringLiteral("Tipo doc."), tipoDoc, form), 1);
    const perd_d::Campo documento =
        perd_d::campo(QStringLiteral("empresaRepDocumento"), QStringLiteral("CNPJ"), form);
    // The hint merely suggests a digit keypad to on-screen keyboards; it does not filter what a
    // physical keyboard types. The filtering happens in the controller.
    documento.edit->setInputMethodHints(Qt::ImhDigitsOnly);
    linhaDoc->addWidget(documento.bloco, 2);
    fl->addLayout(linhaDoc);

    auto* linhaExtra = new QHBoxLayout;
    linhaExtra->setSpacing(8);
    QComboBox* tipoExtra = perd_d::escolha(
        QStringLiteral("empresaRepTipoExtra"),
        {{QStringLiteral("CNO"), QStringLiteral("cno")}, {QStringLiteral("CEI"), QStringLiteral("cei")}},
        form);
    linhaExtra->addWidget(perd_d::rotulado(QStringLiteral("Tipo compl."), tipoExtra, form), 1);
    const perd_d::Campo extra =
        perd_d::campo(QStringLiteral("empresaRepExtra"), QStringLiteral("Numero compl. (opcional)"), form);
    linhaExtra->addWidget(extra.bloco, 2);
    fl->addLayout(linhaExtra);
    layout->addWidget(form);
    layout->addStretch(1);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Empresa no REP");
    options.details = corpo;
    options.detailsMaxHeight = 420;
    options.detailsMinHeight = 360;
    options.actions = {
        VarkenDialogAction{QStringLiteral("Painel web"), perd_d::painelValor(), false, false},
        VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
        VarkenDialogAction{QStringLiteral("Salvar no REP"), perd_d::salvarValor(), true, false}};
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("dialogoEmpresaRep"));
    // Leaves 28 pixels on each side of the host, within 200 to 460: a host of 400 gives 344, one
    // of 900 gives 460, and one of 220 gives 200 rather than 164.
    dialog->setFixedWidth(std::max(200, std::min(460, varkenHostWidth(context) - 2 * 28)));
    dialog->setBarrierDismissible(false);
    // The dialog must survive its own closing so that the coroutine can resume and release it with
    // deleteLater().
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // As a child of the dialog, the controller lives exactly as long as the widgets that the
    // lambdas below capture as plain pointers.
    auto* controller = new DialogoEmpresaRepController(std::move(dispositivos), &dataSource, dialog);
    // The parent window can destroy the dialog, or the opener can vanish, while the coroutine
    // waits; these pointers turn null in that case.
    QPointer<VarkenDialog> guard(dialog);
    QPointer<QWidget> opener(context);
    auto gravado = std::make_shared<bool>(false);
    auto focado = std::make_shared<bool>(false);
    // The buttons are looked up by their text, so this has to come before the first render, which
    // may rename the save button to "Gravando...".
    QPointer<QPushButton> botaoPainel = dialog->actionButton(QStringLiteral("Painel web"));
    QPointer<QPushButton> botaoCancelar = dialog->actionButton(QStringLiteral("Cancelar"));
    QPointer<QPushButton> botaoSalvar = dialog->actionButton(QStringLiteral("Salvar no REP"));

    // Brings all widgets in line with the state and can run any number of times, since fields that
    // already match are left alone. It is the one place where a state change reaches the form.
    const auto render = [=] {
        const DialogoEmpresaRepState& s = controller->state();
        carregando->setVisible(s.carregando);
        form->setVisible(!s.carregando);
        if (dispositivo) {
            if (s.dispositivoId) perd_d::sincronizar(dispositivo, *s.dispositivoId);
            dispositivo->setEnabled(!s.salvando);
        }
        perd_d::sincronizar(razao.edit, s.razaoSocial);
        perd_d::sincronizar(local.edit, s.local);
        perd_d::sincronizar(documento.edit, s.documento);
        perd_d::sincronizar(extra.edit, s.numeroExtra);
        perd_d::sincronizar(tipoDoc, s.tipoDocumento);
        perd_d::sincronizar(tipoExtra, s.tipoExtra);
        tipoDoc->setEnabled(!s.salvando);
        tipoExtra->setEnabled(!s.salvando);
        // Read-only rather than disabled: the field being edited keeps the focus and its text
        // stays selectable during the write.
        for (QLineEdit* e : {razao.edit, local.edit, documento.edit, extra.edit}) e->setReadOnly(s.salvando);
        documento.rotulo->setText(s.tipoDocumento == QLatin1String("cpf") ? QStringLiteral("CPF")
                                                                          : QStringLiteral("CNPJ"));
        // Until the state asks for errors, an empty set is used, which hides the error lines; a
        // form that was just opened does not start out full of complaints.
        const EmpresaRepErros erros = s.mostrarErros ? controller->validar() : EmpresaRepErros{};
        perd_d::mostrarErro(razao.erro, erros.razaoSocial);
        perd_d::mostrarErro(local.erro, erros.local);
        perd_d::mostrarErro(documento.erro, erros.documento);
        // All three buttons are locked during a load or a write, including the one that cancels.
        const bool ocupado = s.salvando || s.carregando;
        for (const QPointer<QPushButton>& b : {botaoPainel, botaoCancelar, botaoSalvar})
            if (b) b->setEnabled(!ocupado);
        if (botaoSalvar)
            botaoSalvar->setText(s.salvando ? QStringLiteral("Gravando...")
                                            : QStringLiteral("Salvar no REP"));
        // Once the form first shows, the hands start at the corporate name.
        if (!s.carregando && !*focado && form->isVisible()) {
            *focado = true;
            // The first render runs before the dialog is shown, so the form is not visible then
            // and the focus waits for a later one. The flag makes this happen once; otherwise each
            // state change would pull the cursor back here.
            razao.edit->setFocus(Qt::OtherFocusReason);
        }
    };
    render();
    QObject::connect(controller, &StateControllerBase::stateChanged, dialog, render);
    // The textEdited signal is raised by typing and not by setText(), so the texts that render
    // writes do not return to the controller as edits.
    QObject::connect(razao.edit, &QLineEdit::textEdited, controller,
                     &DialogoEmpresaRepController::setRazaoSocial);
    QObject::connect(local.edit, &QLineEdit::textEdited, controller, &DialogoEmpresaRepController::setLocal);
    // What the field keeps is the controller's (digits only, 11 or 14 at most), even when the
    // typed character changed nothing there.
    QObject::connect(documento.edit, &QLineEdit::textEdited, controller,
                     [controller, documento](const QString& t) {
                         controller->setDocumento(t);
                         perd_d::sincronizar(documento.edit, controller->state().documento);
                     });
    QObject::connect(extra.edit, &QLineEdit::textEdited, controller,
                     &DialogoEmpresaRepController::setNumeroExtra);
    // The choice boxes use activated for the same reason: it tells a user's pick from an index set
    // by render.
    QObject::connect(tipoDoc, &QComboBox::activated, controller, [controller, tipoDoc](int i) {
        controller->setTipoDocumento(tipoDoc->itemData(i).toString());
    });
    QObject::connect(tipoExtra, &QComboBox::activated, controller, [controller, tipoExtra](int i) {
        controller->setTipoExtra(tipoExtra->itemData(i).toString());
    });
    if (dispositivo)
        QObject::connect(dispositivo, &QComboBox::activated, controller, [controller, dispositivo](int i) {
            controller->trocarDispositivo(dispositivo->itemData(i).toString());
        });

    // Opening the panel returns a text just when it failed. The dialog may have closed by then,
    // hence the check before the message is shown.
    const auto abrirPainel = [guard](const PontoDispositivoConfig& device) {
        const std::optional<QString> falha = DialogoEmpresaRepController::abrirPainelWeb(device);
        if (falha && guard) SnackBar::show(guard.data(), *falha);
    };
    QObject::connect(controller, &DialogoEmpresaRepController::aviso, dialog, [guard](const QString& texto) {
        if (guard) SnackBar::show(guard.data(), texto);
    });
    // The flag is set before closing, because closing is what lets the waiting coroutine go on and
    // read it. The message goes to the opener, since the dialog is on its way out.
    QObject::connect(controller, &DialogoEmpresaRepController::salvo, dialog, [guard, opener, gravado] {
        *gravado = true;
        if (guard)
            guard->closeWith(
                VarkenDialogAction{QStringLiteral("Salvar no REP"), perd_d::salvarValor(), true, false});
        if (opener) SnackBar::show(opener.data(), QStringLiteral("Dados da empresa gravados no REP."));
    });
    // The refusal is shown over the employer dialog, which stays open behind it.
    QObject::connect(
        controller, &DialogoEmpresaRepController::falhou, dialog,
        [guard, abrirPainel](const PontoDispositivoConfig& device, const QString& mensagem) {
            if (!guard) return;
            VarkenDialogOptions erro;
            erro.type = VarkenDialogType::error;
            erro.title = QStringLiteral("Nao foi possivel gravar no REP");
            erro.message = mensagem;
            erro.actions = {
                VarkenDialogAction{QStringLiteral("Fechar"), QVariant(), false, false},
                VarkenDialogAction{QStringLiteral("Abrir painel web"), perd_d::painelValor(), true, false}};
            // The error dialog runs as its own task, so this slot returns at once. The device is
            // captured by value because the signal's reference is no longer valid when the answer
            // arrives.
            spawn(guard.data(), showVarkenDialog(guard.data(), std::move(erro)),
                  [abrirPainel, device](QVariant escolha) {
                      // "Fechar" carries an empty QVariant, whose string matches no action value,
                      // so nothing further happens.
                      if (escolha.toString() == perd_d::painelValor()) abrirPainel(device);
                  });
        });
    // Decides what a button does in place of closing on any press. Saving keeps the dialog open
    // until the controller reports success, and opening the panel leaves it open as well.
    dialog->setActionHandler([guard, controller, abrirPainel](const VarkenDialogAction& action) {
        if (!guard) return;
        const DialogoEmpresaRepState& s = controller->state();
        // Repeats the lock of the disabled buttons at the point of action, so a press that still
        // gets through cannot start a second write or close the dialog during one.
        if (s.salvando || s.carregando) return;
        const QString valor = action.value.toString();
        if (valor == perd_d::salvarValor()) {
            controller->salvar();
        } else if (valor == perd_d::painelValor()) {
            // Without a selected clock there is no panel to open and the press does nothing.
            if (const std::optional<PontoDispositivoConfig> device = controller->dispositivoSelecionado())
                abrirPainel(*device);
        } else {
            // Reached by "Cancelar", the remaining action. The shared flag is still false, so the
            // caller gets false.
            guard->closeWith(action);
        }
    });
    dialog->setModal(true);
    dialog->show();
    // Started last, when the connections exist and the dialog is on screen, so no state change of
    // the load goes unseen.
    controller->carregar();
    co_await awaitDialogFinished(dialog);
    // The pointer is null here if the parent already destroyed the dialog; the shared flag can
    // still be read either way.
    if (guard) guard->deleteLater();
    co_return *gravado;
}

}  // namespace vk
