/*
 * Runs the modal form that adds or edits a time clock device, as a coroutine that ends with the
 * saved record or with nothing. Typing and clicks go to a controller, and its stateChanged signal
 * runs one render lambda that copies the state back into the widgets, so the controller's state is
 * what the form shows. Saving goes through the controller too: its salvo signal stores the record
 * in a shared result and closes the dialog. The coroutine waits for that close, schedules the
 * dialog's deletion and returns the result.
 */
#include "presentation/features/settings/widgets/dialogo_cadastro_ponto.h"

#include "core/async/guarded_spawn.h"
#include "core/config/time_clock_factory_defaults.h"
#include "core/ui/date_picker.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/settings/controller/ponto_dispositivos_controllers.h"
#include "presentation/widgets/app_icon.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vk {

namespace dialogo_cadastro_ponto_detail {

// Marks the save action. The button carries this value and the action handler compares against it;
// "Cancelar" carries an empty QVariant, whose text is "", so the two cannot be confused.
const QString& salvarValor() {
    static const QString v = QStringLiteral("salvar");
    return v;
}

// With senha the characters are only masked on screen: text() still gives the real password, which
// sincronizar compares with the state.
QLineEdit* campo(const QString& nome, const QString& hint, QWidget* parent, bool senha = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setPlaceholderText(hint);
    if (senha) e->setEchoMode(QLineEdit::Password);
    return e;
}

// Puts the caption above the field in a new wrapper and returns the wrapper, which is what goes
// into the outer layout.
QWidget* rotulado(const QString& rotulo, QWidget* campo, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto* label = new QLabel(rotulo, w);
    label->setBuddy(campo);
    // A screen reader reads a choice box by the value it shows, not by its buddy: the caption is
    // its name too.
    if (qobject_cast<QComboBox*>(campo) && campo->accessibleName().isEmpty())
        campo->setAccessibleName(rotulo);
    l->addWidget(label);
    // The field was created under the form's body; from here the wrapper owns it, and the two are
    // shown, moved and destroyed together.
    campo->setParent(w);
    l->addWidget(campo);
    return w;
}

// Inside a QDialog a push button is auto-default unless told otherwise, so Enter typed in a field
// could press one of these, such as the network search. Switching that off leaves them to explicit
// clicks.
QPushButton* botao(const QString& nome, const QString& texto, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

void sincronizar(QLineEdit* e, const QString& texto) {
    if (e->text() != texto) e->setText(texto);
}

}  // namespace dialogo_cadastro_ponto_detail

namespace dcp_d = dialogo_cadastro_ponto_detail;

// The record and the search options are taken by value, so the coroutine's own frame holds them
// across its suspensions; the service is only referenced.
OwnedTask<std::optional<PontoDispositivoConfig>> mostrarDialogoCadastroPonto(
    QWidget* context, std::optional<PontoDispositivoConfig> existente, PontoDispositivoService& service,
    PontoTcpService::OpcoesBusca busca) {
    // The load is awaited before any widget or the controller exists, so nothing below runs ahead
    // of the factory defaults.
    co_await TimeClockFactoryDefaults::ensureLoaded();
    // Only chooses the title. The record itself goes to the controller, and the fields are filled
    // from the controller's state.
    const bool editando = existente.has_value();

    // Created without a parent, and handed to the dialog through options.details once it is
    // filled.
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("cadastroPontoCorpo"));
    auto* layout = new QVBoxLayout(corpo);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(8);

    auto* nome =
        dcp_d::campo(QStringLiteral("pontoNome"), QStringLiteral("Ex.: Portaria, Refeitório"), corpo);
    layout->addWidget(dcp_d::rotulado(QStringLiteral("Nome"), nome, corpo));
    auto* linhaRede = new QHBoxLayout;
    auto* host = dcp_d::campo(QStringLiteral("pontoHost"), QStringLiteral("192.168.0.94"), corpo);
    auto* porta = dcp_d::campo(QStringLiteral("pontoPorta"), QString(), corpo);
    porta->setInputMethodHints(Qt::ImhDigitsOnly);
    // Stretch 3 to 1: of 400 pixels to share, the address gets about 300 and the port about 100.
    linhaRede->addWidget(dcp_d::rotulado(QStringLiteral("IP"), host, corpo), 3);
    linhaRede->addWidget(dcp_d::rotulado(QStringLiteral("Porta"), porta, corpo), 1);
    layout->addLayout(linhaRede);
    auto* linhaLogin = new QHBoxLayout;
    auto* usuarioLogin = dcp_d::campo(QStringLiteral("pontoUsuarioLogin"), QString(), corpo);
    auto* senhaLogin = dcp_d::campo(QStringLiteral("pontoSenhaLogin"), QString(), corpo, true);
    linhaLogin->addWidget(dcp_d::rotulado(QStringLiteral("Usuário integração"), usuarioLogin, corpo));
    linhaLogin->addWidget(dcp_d::rotulado(QStringLiteral("Senha integração"), senhaLogin, corpo));
    layout->addLayout(linhaLogin);
    auto* usuarioWeb =
        dcp_d::campo(QStringLiteral("pontoUsuarioWeb"), QStringLiteral("Padrao Evo: rep"), corpo);
    layout->addWidget(dcp_d::rotulado(QStringLiteral("Usuário web (porta 80)"), usuarioWeb, corpo));
    // The factory web password is a setting, never printed on screen.
    auto* senhaWeb = dcp_d::campo(QStringLiteral("pontoSenhaWeb"),
                                  QStringLiteral("Padrao Evo: senha de fabrica"), corpo, true);
    layout->addWidget(dcp_d::rotulado(QStringLiteral("Senha web"), senhaWeb, corpo));

    // Starts without text because render writes it, with the chosen date on a second line.
    auto* importar = dcp_d::botao(QStringLiteral("pontoImportarDesde"), QString(), corpo);
    importar->setFlat(true);
    importar->setStyleSheet(QStringLiteral("text-align: left;"));
    setButtonAppIcon(importar, AppIcon::event, QStringLiteral("Importar registros a partir de"));
    layout->addWidget(importar);

    auto* modo = new QComboBox(corpo);
    modo->setObjectName(QStringLiteral("pontoModo"));
    // Each item shows the label and carries the id as its data. Render finds the item by id and
    // the activated handler turns the id back into a mode, so the order of values() can change
    // freely.
    for (const PontoModoRegistroRep& m : PontoModoRegistroRep::values()) modo->addItem(m.rotulo(), m.id());
    layout->addWidget(dcp_d::rotulado(QStringLiteral("Modo de registro no REP"), modo, corpo));
    auto* explicacao = new QLabel(corpo);
    explicacao->setObjectName(QStringLiteral("pontoModoExplicacao"));
    explicacao->setWordWrap(true);
    layout->addWidget(explicacao);
    auto* linhaModo = new QHBoxLayout;
    auto* lerModo = dcp_d::botao(QStringLiteral("pontoLerModo"), QStringLiteral("Ler do REP"), corpo);
    auto* aplicarModo =
        dcp_d::botao(QStringLiteral("pontoAplicarModo"), QStringLiteral("Aplicar no REP"), corpo);
    linhaModo->addWidget(lerModo);
    linhaModo->addWidget(aplicarModo);
    linhaModo->addStretch(1);
    layout->addLayout(linhaModo);

    auto* serie = dcp_d::campo(QStringLiteral("pontoSerie"),
                               QStringLiteral("Preenchido automaticamente ao testar"), corpo);
    // The serial number flows one way, from the state to the field: it has no textEdited
    // connection below, unlike the editable fields.
    serie->setReadOnly(true);
    layout->addWidget(dcp_d::rotulado(QStringLiteral("Número de série"), serie, corpo));
    layout->addWidget(new QLabel(QStringLiteral("Protocolo: Evo / Henry (rede, porta 3000)"), corpo));

    auto* linhaTestes = new QHBoxLayout;
    auto* buscar = dcp_d::botao(QStringLiteral("pontoBuscar"), QStringLiteral("Buscar na rede"), corpo);
    auto* testar = dcp_d::botao(QStringLiteral("pontoTestar"), QStringLiteral("Testar conexão"), corpo);
    auto* testarAuth = dcp_d::botao(QStringLiteral("pontoTestarAuth"), QStringLiteral("Testar auth"), corpo);
    linhaTestes->addWidget(buscar);
    linhaTestes->addWidget(testar);
    linhaTestes->addWidget(testarAuth);
    linhaTestes->addStretch(1);
    layout->addLayout(linhaTestes);

    // Starts empty; render fills it with one row for each device found and hides it while there
    // are none.
    auto* encontrados = new QWidget(corpo);
    encontrados->setObjectName(QStringLiteral("pontoEncontrados"));
    auto* encontradosLayout = new QVBoxLayout(encontrados);
    encontradosLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(encontrados);
    auto* mensagem = new QLabel(corpo);
    mensagem->setObjectName(QStringLiteral("pontoMensagem"));
    mensagem->setWordWrap(true);
    layout->addWidget(mensagem);
    layout->addStretch(1);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = editando ? QStringLiteral("Editar dispositivo de ponto")
                             : QStringLiteral("Adicionar dispositivo de ponto");
    options.details = corpo;
    options.detailsMaxHeight = 460;
    options.detailsMinHeight = 420;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
                       VarkenDialogAction{QStringLiteral("Salvar"), dcp_d::salvarValor(), true, false}};
    // The dialog takes the options by move, so options must not be read after this line.
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("dialogoCadastroPonto"));
    dialog->setMinimumWidth(540);
    dialog->setBarrierDismissible(false);
    // The coroutine deletes the dialog itself after the wait. Deleting on close as well would give
    // the same object two owners of its end.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // existente and busca are moved away here; later code has to read the form through
    // controller->state().
    auto* controller =
        new DialogoCadastroPontoController(std::move(existente), service, std::move(busca), dialog);
    // Becomes null if the dialog is destroyed from elsewhere, for example along with its parent,
    // so the callbacks and the code after the wait can test it.
    QPointer<VarkenDialog> guard(dialog);
    // Shared between the salvo handler, which writes it, and the coroutine, which reads it after
    // the dialog has closed. It starts empty, so any end without a save yields no record.
    auto resultado = std::make_shared<std::optional<PontoDispositivoConfig>>();
    // Looked up once under the starting caption, since render later changes it to "Salvando...". A
    // null pointer here is tolerated: render tests both buttons.
    QPointer<QPushButton> botaoSalvar = dialog->actionButton(QStringLiteral("Salvar"));
    QPointer<QPushButton> botaoCancelar = dialog->actionButton(QStringLiteral("Cancelar"));
    // The list last drawn, so that the rows are rebuilt only when the devices change. Both values
    // sit behind shared pointers because connect stores its own copy of render: the direct call
    // and the connected copy must see the same memory.
    auto encontradosMostrados = std::make_shared<QList<PontoDispositivoDescoberto>>();
    // Forces the first pass. At the start the drawn list is empty, and if the state's list is too
    // they compare equal, so without this flag the empty container would never be hidden.
    auto primeiraVez = std::make_shared<bool>(true);

    // Copies the whole state into the widgets, and can run any number of times. It causes no loop:
    // setText does not emit textEdited, and setCurrentIndex does not emit activated, the signals
    // that feed the controller.
    const auto render = [=] {
        const DialogoCadastroPontoState& s = controller->state();
        dcp_d::sincronizar(nome, s.nome);
        dcp_d::sincronizar(host, s.host);
        dcp_d::sincronizar(porta, s.porta);
        dcp_d::sincronizar(serie, s.serie);
        dcp_d::sincronizar(usuarioLogin, s.usuarioLogin);
        dcp_d::sincronizar(senhaLogin, s.senhaLogin);
        dcp_d::sincronizar(usuarioWeb, s.usuarioWeb);
        dcp_d::sincronizar(senhaWeb, s.senhaWeb);
        importar->setText(QStringLiteral("Importar registros a partir de\n") +
                          (s.importarDesde ? s.importarDesde->toString(QStringLiteral("dd/MM/yyyy"))
                                           : QStringLiteral("Nao definido (perguntara na importacao)")));
        // findData gives -1 for an id that is not in the list, and the box then shows no
        // selection.
        const int indice = modo->findData(s.modo.id());
        if (modo->currentIndex() != indice) modo->setCurrentIndex(indice);
        modo->setEnabled(!s.salvando);
        explicacao->setText(DialogoCadastroPontoController::explicacaoModo(s.modo));
        // Each operation has its own flag, which disables and relabels just its own button. A
        // running network search, for instance, leaves the mode buttons and the fields usable.
        lerModo->setEnabled(!s.lendoModo);
        lerModo->setText(s.lendoModo ? QStringLiteral("Lendo...") : QStringLiteral("Ler do REP"));
        aplicarModo->setEnabled(!s.aplicandoModo);
        aplicarModo->setText(s.aplicandoModo ? QStringLiteral("Aplicando...")
                                             : QStringLiteral("Aplicar no REP"));
        buscar->setEnabled(!s.buscando);
        buscar->setText(s.buscando ? QStringLiteral("Buscando…") : QStringLiteral("Buscar na rede"));
        testar->setEnabled(!s.testando);
        testar->setText(s.testando ? QStringLiteral("Testando...") : QStringLiteral("Testar conexão"));
        testarAuth->setEnabled(!s.testandoAuth);
        testarAuth->setText(s.testandoAuth ? QStringLiteral("Testando...") : QStringLiteral("Testar auth"));
        if (*primeiraVez || *encontradosMostrados != s.descobertos) {
            *primeiraVez = false;
            *encontradosMostrados = s.descobertos;
            // Only direct children are taken, the heading and the rows; the labels and buttons
            // inside a row go with it.
            for (QWidget* w : encontrados->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                // deleteLater acts when control is back in the event loop, so the old rows are
                // hidden now to keep them from showing beside the new ones. Deleting at once would
                // be wrong: this render may have been started by a click on "Usar" in one of these
                // very rows.
                w->hide();
                w->deleteLater();
            }
            if (!s.descobertos.isEmpty()) {
                auto* titulo = new QLabel(QStringLiteral("Encontrados"), encontrados);
                QFont f = titulo->font();
                f.setBold(true);
                titulo->setFont(f);
                encontradosLayout->addWidget(titulo);
            }
            for (const PontoDispositivoDescoberto& d : s.descobertos) {
                auto* linha = new QWidget(encontrados);
                linha->setObjectName(QStringLiteral("pontoEncontrado"));
                auto* hl = new QHBoxLayout(linha);
                hl->setContentsMargins(0, 0, 0, 0);
                // Two lines: the device's label, then its info or the protocol name. An info of
                // "123" reads "Série 123"; an empty one reads "Evo / Henry".
                auto* texto = new QLabel(d.rotulo() + QLatin1Char('\n') +
                                             (d.info.isEmpty() ? QStringLiteral("Evo / Henry")
                                                               : QStringLiteral("Série ") + d.info),
                                         linha);
                hl->addWidget(texto, 1);
                auto* usar = dcp_d::botao(QStringLiteral("pontoUsar"), QStringLiteral("Usar"), linha);
                // The device is captured by copy, because the loop variable refers into the
                // state's list, which a later search may replace while the row is still on screen.
                QObject::connect(usar, &QPushButton::clicked, controller,
                                 [controller, d] { controller->aplicarDescoberto(d); });
                hl->addWidget(usar);
                encontradosLayout->addWidget(linha);
            }
            encontrados->setVisible(!s.descobertos.isEmpty());
        }
        // A missing message also clears the old text, so the hidden label keeps nothing stale.
        mensagem->setText(s.mensagem.value_or(QString()));
        mensagem->setVisible(s.mensagem.has_value());
        // While a save runs, both buttons are off, so it can be neither started twice nor
        // abandoned from here.
        if (botaoSalvar) {
            botaoSalvar->setEnabled(!s.salvando);
            botaoSalvar->setText(s.salvando ? QStringLiteral("Salvando...") : QStringLiteral("Salvar"));
        }
        if (botaoCancelar) botaoCancelar->setEnabled(!s.salvando);
    };
    // The first call fills the form from the initial state before it is shown; later calls come
    // from stateChanged. The dialog is the context object of that connection, so render stops
    // being called once the dialog, and the widgets it points to, are gone.
    render();
    QObject::connect(controller, &StateControllerBase::stateChanged, dialog, render);
    // textEdited reports only the user's own edits, not setText, so values written by render are
    // not sent back to the controller.
    QObject::connect(nome, &QLineEdit::textEdited, controller, &DialogoCadastroPontoController::setNome);
    QObject::connect(host, &QLineEdit::textEdited, controller, &DialogoCadastroPontoController::setHost);
    QObject::connect(porta, &QLineEdit::textEdited, controller, &DialogoCadastroPontoController::setPorta);
    QObject::connect(usuarioLogin, &QLineEdit::textEdited, controller,
                     &DialogoCadastroPontoController::setUsuarioLogin);
    QObject::connect(senhaLogin, &QLineEdit::textEdited, controller,
                     &DialogoCadastroPontoController::setSenhaLogin);
    QObject::connect(usuarioWeb, &QLineEdit::textEdited, controller,
                     &DialogoCadastroPontoController::setUsuarioWeb);
    QObject::connect(senhaWeb, &QLineEdit::textEdited, controller,
                     &DialogoCadastroPontoController::setSenhaWeb);
    // activated reports only choices made by the user, again keeping render's own setCurrentIndex
    // out of the controller.
    QObject::connect(modo, &QComboBox::activated, controller, [controller, modo](int i) {
        controller->setModo(PontoModoRegistroRep::fromId(modo->itemData(i).toString()));
    });
    QObject::connect(lerModo, &QPushButton::clicked, controller,
                     [controller] { controller->lerModoDoRep(); });
    QObject::connect(aplicarModo, &QPushButton::clicked, controller,
                     [controller] { controller->aplicarModoNoRep(); });
    QObject::connect(buscar, &QPushButton::clicked, controller, [controller] { controller->buscarNaRede(); });
    QObject::connect(testar, &QPushButton::clicked, controller, [controller] { controller->testar(); });
    QObject::connect(testarAuth, &QPushButton::clicked, controller,
                     [controller] { controller->testarAuth(); });
    // Opens on the date already chosen, or on today, and accepts days from 1 January 2020 to 365
    // days ahead: on 10/03/2025 the last one is 10/03/2026. Leaving the picker without a date
    // keeps the previous choice.
    QObject::connect(importar, &QPushButton::clicked, controller, [controller, guard] {
        const QDate hoje = QDate::currentDate();
        const QDate inicial = controller->state().importarDesde.value_or(hoje);
        spawn(controller,
              pickDate(guard.data(), inicial, QDate(2020, 1, 1), hoje.addDays(365),
                       QStringLiteral("Importar a partir de")),
              [controller](std::optional<QDate> dia) {
                  if (dia) controller->setImportarDesde(*dia);
              });
    });
    // The record is stored before closing, because the close is what lets the waiting coroutine go
    // on and read it.
    QObject::connect(controller, &DialogoCadastroPontoController::salvo, dialog,
                     [guard, resultado](const PontoDispositivoConfig& record) {
                         *resultado = record;
                         if (guard)
                             guard->closeWith(VarkenDialogAction{QStringLiteral("Salvar"),
                                                                 dcp_d::salvarValor(), true, false});
                     });
    // Decides what an action button does. An action other than save closes the dialog, unless a
    // save is running; save only starts the controller's work and leaves the dialog open. It
    // closes when salvo arrives, so a save that does not emit it keeps the form and what was
    // typed.
    dialog->setActionHandler([guard, controller](const VarkenDialogAction& action) {
        if (!guard) return;
        if (action.value.toString() != dcp_d::salvarValor()) {
            if (!controller->state().salvando) guard->closeWith(action);
            return;
        }
        controller->salvar();
    });
    dialog->setModal(true);
    dialog->show();
    nome->setFocus(Qt::OtherFocusReason);
    // Suspends until the dialog finishes; the event loop keeps running meanwhile, and with it the
    // signals connected above.
    co_await awaitDialogFinished(dialog);
    // The dialog may already have been destroyed during the wait, hence the test. The result does
    // not depend on it, as it lives in the shared pointer.
    if (guard) guard->deleteLater();
    co_return *resultado;
}

}  // namespace vk
