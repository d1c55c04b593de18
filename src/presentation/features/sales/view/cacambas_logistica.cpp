// The customer addresses of the skips screen: the list of registered addresses, its cards and
// the create and edit forms with the CEP lookup and the map pin; and the shared date-time field.
#include "presentation/features/sales/view/cacambas_logistica.h"
#include "core/async/guarded_spawn.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/cacambas_controller.h"
#include "presentation/features/sales/controller/cacambas_logistica_controller.h"
#include "presentation/features/sales/controller/endereco_form_controller.h"
#include "presentation/features/sales/view/cacambas_enderecos_lista.h"
#include "presentation/features/sales/view/mapa_operacional_dialog.h"
#include "presentation/features/sales/view/mapa_pino_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/reading_order_tab_chain.h"
#include "services/geo/address_search_providers.h"
#include "services/geo/public_geo_client.h"
#include "utils/input_formatters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace cacambas_enderecos_view_detail {

// Not a coroutine itself: it hands back the task of pickCoordinatesOnMap, so no frame here keeps
// the reference to logistica. An empty result means there is no pin to apply; porPinoNoMapa then
// leaves the form as it was.
QCoro::Task<std::optional<MapaPinoResultado>> pinoNoMapa(CacambasLogistica& logistica, QWidget* context,
                                                         QString query, QString cep,
                                                         std::optional<GeoPonto> inicial) {
    return pickCoordinatesOnMap(context, logistica.geoCompartilhado(), logistica.buscaEnderecos(), query, cep,
                                inicial);
}

// Opens the same map picker as pinoNoMapa, but for a stored address and with a title for viewing.
// The empty callback drops whatever comes back, so a look at the map changes neither the row nor
// any form.
void verNoMapa(CacambasLogistica& logistica, QWidget* context, JsonObject row) {
    const std::optional<GeoPonto> ponto = cacambas::pontoDoEndereco(row);
    spawn(context,
          pickCoordinatesOnMap(context, logistica.geoCompartilhado(), logistica.buscaEnderecos(),
                               cacambas::enderecoParaMapa(row), row.text("cep"), ponto, false,
                               QStringLiteral("Visualizar endereço no mapa")),
          [](std::optional<MapaPinoResultado>) {});
}

// Starts hidden and has no parent yet: the layout it is added to gives it one. The caller sets the
// text and shows it when there is an error. The name goes through QLatin1String, so it must be
// plain Latin-1.
QLabel* linhaErro(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setProperty("papel", QStringLiteral("erro"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

QPushButton* primario(const QString& text) {
    return botaoPrimarioCacambas(text);
}

// The widgets of one layout item taken out and deleted (they leave the tree at once).
void esvaziar(QLayout* layout) {
    clearLayout(layout, ClearedWidgets::detachThenDelete);
}

// The first and last dates handed to the date picker by selecionarDataHoraPtBr.
const QDate kPrimeiraData(2020, 1, 1);
const QDate kUltimaData(2100, 1, 1);
const QString kAjudaData = QStringLiteral("Selecionar data");

}  // namespace cacambas_enderecos_view_detail

// ---- The feature's object --------------------------------------------------------------------

CacambasLogistica::CacambasLogistica(CacambasScreen& screen, SalesLocalDataSource& dataSource)
    : QObject(&screen),
      m_screen(screen),
      m_dataSource(dataSource),
      m_geo(std::make_shared<PublicGeoClient>()),
      m_busca(std::make_shared<AddressSearchProviders>(*m_geo)) {
    // The object is a direct child of the screen (see the QObject base), which is how of() finds
    // it again and what deletes it. The initialiser of m_busca dereferences m_geo, so m_geo has to
    // stay declared ahead of m_busca in the class.
    setObjectName(QStringLiteral("cacambasLogistica"));
    m_controller = new CacambasLogisticaController(dataSource, screen.controller(), this);
}

// Gives the one object of a screen, made on first use. The new object is not leaked, as its
// constructor makes the screen its parent. dataSource counts only on the call that creates the
// object; later calls return the one found and ignore the argument.
CacambasLogistica& CacambasLogistica::of(CacambasScreen& screen, SalesLocalDataSource& dataSource) {
    // The empty name matches a child of any name, so the type alone decides. The search stops at
    // direct children and does not walk the whole widget tree.
    if (auto* found = screen.findChild<CacambasLogistica*>(QString(), Qt::FindDirectChildrenOnly))
        return *found;
    return *new CacambasLogistica(screen, dataSource);
}

// Fills the screen's hooks with functions that look up the feature's object when they are called,
// so installing them creates nothing. The data source must outlive the hooks.
void CacambasLogistica::instalar(CacambasScreen::Services& services) {
    // Copied out so that the hooks capture the pointer and not the services struct, which is only
    // a reference here. The hooks dereference it, so it must not be null by the time one runs.
    SalesLocalDataSource* ds = services.dataSource;
    services.enderecos = [ds](CacambasScreen& s) { of(s, *ds).showEnderecosCadastradosDialog(); };
    services.alocar = [ds](CacambasScreen& s) { of(s, *ds).showAlocarDialog(); };
    services.mapa = [ds](CacambasScreen& s) { showMapaAtivoDialog(s, of(s, *ds), *ds); };
    services.abaAlocadas = [ds](CacambasScreen& s) { return of(s, *ds).buildAbaCacambasAlocadas(); };
    services.abaFinalizadas = [ds](CacambasScreen& s) { return of(s, *ds).buildAbaCacambasFinalizadas(); };
}

// ---- Date-time field -------------------------------------------------------------------------

OwnedTask<std::optional<QDateTime>> selecionarDataHoraPtBr(QWidget* context, QDateTime initial) {
    namespace d = cacambas_enderecos_view_detail;
    const std::optional<QDate> date =
        co_await pickDate(context, initial.date(), d::kPrimeiraData, d::kUltimaData, d::kAjudaData);
    // Without a date there is nothing to return, so a dismissed date picker ends the whole choice
    // and the time is not asked for.
    if (!date || !context) co_return std::nullopt;
    const std::optional<QTime> time =
        co_await pickTime(context, QTime(initial.time().hour(), initial.time().minute()));
    // Dismissing the time picker does not cancel the choice: the date just picked is kept with the
    // initial hour and minute. Starting from 14:35:20, picking 10 May and closing the time picker
    // gives 10 May 14:35:00. Seconds are dropped in both cases.
    const QTime chosen =
        time ? QTime(time->hour(), time->minute()) : QTime(initial.time().hour(), initial.time().minute());
    co_return QDateTime(*date, chosen, Qt::LocalTime);
}

// A labelled button that shows the value and opens the pickers, with a second button that clears
// it. Each change of the value goes through setValue, which is what updates the text and tells the
// listeners.
CampoDataHoraPtBr::CampoDataHoraPtBr(const QString& label, std::optional<QDateTime> value, bool opcional,
                                     QWidget* parent)
    : QWidget(parent), m_value(std::move(value)), m_opcional(opcional) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(rotuloCacambas(label));
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    m_campo = new QPushButton;
    m_campo->setObjectName(QStringLiteral("campoDataHora"));
    m_campo->setAccessibleName(label);
    // Inside a dialog a push button is auto-default, so Enter could press it and open the date
    // picker; this turns that off.
    m_campo->setAutoDefault(false);
    m_campo->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 7px 10px; }"));
    // The reversed direction puts the icon on the right of the text; the style above keeps the
    // text itself at the left.
    m_campo->setLayoutDirection(Qt::RightToLeft);
    setButtonAppIcon(m_campo, AppIcon::event, label, 18);
    m_campo->setToolTip(label);
    row->addWidget(m_campo, 1);
    m_limpar = new QToolButton;
    m_limpar->setObjectName(QStringLiteral("campoDataHoraLimpar"));
    setButtonAppIcon(m_limpar, AppIcon::close, QStringLiteral("Limpar"), 18);
    row->addWidget(m_limpar);
    column->addLayout(row);
    // The starting point of the pickers while the field is empty. It is a function, called at the
    // click, so the pickers open at the time of that click and not at the time the field was
    // built.
    m_inicio = [] { return Clock::instance().now(); };
    connect(m_limpar, &QToolButton::clicked, this, [this] { setValue(std::nullopt); });
    connect(m_campo, &QPushButton::clicked, this, [this] {
        const QDateTime from = m_value ? *m_value : m_inicio();
        // An empty result is a dismissed picker and keeps the current value; clearing is done only
        // by the other button.
        spawn(this, selecionarDataHoraPtBr(this, from), [this](std::optional<QDateTime> chosen) {
            if (chosen) setValue(*chosen);
        });
    });
    // Called directly and not through setValue, so building the field with a value emits no
    // changed().
    refresh();
}

// An equal value returns before anything is touched, so a listener that writes the same value back
// starts no loop. changed() comes last, when the value, the text and the clear button already
// agree.
void CampoDataHoraPtBr::setValue(std::optional<QDateTime> value) {
    if (value == m_value) return;
    m_value = std::move(value);
    refresh();
    Q_EMIT changed();
}

void CampoDataHoraPtBr::refresh() {
    m_campo->setText(m_value ? cacambas::formatDateTimePtBr(*m_value)
                             : QStringLiteral("Toque para selecionar (opcional)"));
    // A field that is not optional never offers to clear its value, and an empty one has nothing
    // to clear.
    m_limpar->setVisible(m_opcional && m_value.has_value());
}

// ---- Address form ----------------------------------------------------------------------------

EnderecoFormDialog::EnderecoFormDialog(CacambasLogistica& logistica, bool criacao, EnderecoFormState initial,
                                       Save onSave, QWidget* parent)
    : QDialog(parent), m_logistica(logistica), m_onSave(std::move(onSave)) {
    namespace d = cacambas_enderecos_view_detail;
    // The controller holds the form's state and the widgets mirror it: an edit goes to the
    // controller, and its stateChanged brings the text, coordinates and CEP status back through
    // sync(). save() sends the controller's state, so a new field must be wired to the controller
    // or its value is not saved.
    m_form = new EnderecoFormController(logistica.geo(), initial, this);
    setWindowTitle(criacao ? QStringLiteral("Cadastrar endereço") : QStringLiteral("Editar endereço"));
    setModal(true);
    embrulharTemaDialogo(&logistica.screen(), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 16);
    outer->addWidget(tituloDialogoCacambas(windowTitle()));
    auto* inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(6);

    column->addWidget(rotuloCacambas(QStringLiteral("Cliente")));
    m_cliente = new QComboBox;
    m_cliente->setObjectName(QStringLiteral("enderecoCliente"));
    m_cliente->setAccessibleName(QStringLiteral("Cliente"));
    if (criacao) m_cliente->setPlaceholderText(QStringLiteral("Obrigatório para cadastrar o endereço"));
    for (const auto& [id, nome] : cacambas::clientesOferecidos(logistica.screen().state().clientes))
        m_cliente->addItem(nome, id);
    // An address may belong to a client who is not among those offered. It is added under its
    // number, such as "Cliente #42", because otherwise the lookup below gives -1 and the box looks
    // as if the address had no client.
    if (initial.clienteId && m_cliente->findData(*initial.clienteId) < 0)
        m_cliente->addItem(QStringLiteral("Cliente #") + QString::number(*initial.clienteId),
                           *initial.clienteId);
    // Set even when there is no client: a combo box may select its first item as items are added,
    // which would show a client the state does not hold. Index -1 also lets the placeholder
    // appear.
    m_cliente->setCurrentIndex(initial.clienteId ? m_cliente->findData(*initial.clienteId) : -1);
    column->addWidget(m_cliente);

    // Builds a label over a line edit, adds the pair to the host layout and ties the edit to one
    // member of EnderecoCampos. It uses textEdited, which fires for the user's typing but not for
    // setText, so the texts written by sync() do not come back as edits.
    const auto campo = [&](const QString& label, const char* name, QString cacambas::EnderecoCampos::*member,
                           QLayout* host) {
        auto* box = new QWidget;
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(2);
        boxLayout->addWidget(rotuloCacambas(label));
        auto* edit = new QLineEdit;
        edit->setObjectName(QLatin1String(name));
        edit->setAccessibleName(label);
        boxLayout->addWidget(edit);
        host->addWidget(box);
        connect(edit, &QLineEdit::textEdited, this,
                [this, member](const QString& text) { m_form->editarCampo(member, text); });
        return edit;
    };
    using C = cacambas::EnderecoCampos;
    m_nomeLocal = campo(QStringLiteral("Nome do local"), "enderecoNomeLocal", &C::nomeLocal, column);
    m_nomeLocal->setPlaceholderText(QStringLiteral("Ex.: Obra Centro"));
    m_rua = campo(QStringLiteral("Rua"), "enderecoRua", &C::rua, column);
    auto* linha1 = new QHBoxLayout;
    m_numero = campo(QStringLiteral("Número"), "enderecoNumero", &C::numero, linha1);
    m_complemento = campo(QStringLiteral("Complemento"), "enderecoComplemento", &C::complemento, linha1);
    column->addLayout(linha1);
    auto* linha2 = new QHBoxLayout;
    m_bairro = campo(QStringLiteral("Bairro"), "enderecoBairro", &C::bairro, linha2);
    m_cidade = campo(QStringLiteral("Cidade"), "enderecoCidade", &C::cidade, linha2);
    column->addLayout(linha2);
    auto* linha3 = new QHBoxLayout;
    m_uf = campo(QStringLiteral("UF"), "enderecoUf", &C::uf, linha3);
    m_uf->setValidator(new UpperCaseTextFormatter(m_uf));
    // The edit's parent is the box made by campo, so the width is fixed for the label and the edit
    // together and the CEP box takes the rest of the row.
    m_uf->parentWidget()->setFixedWidth(90);
    // Built by hand and not with campo, since the edit shares its row with the search button and
    // the progress indicator and has its own error line below.
    auto* cepBox = new QWidget;
    auto* cepLayout = new QVBoxLayout(cepBox);
    cepLayout->setContentsMargins(0, 0, 0, 0);
    cepLayout->setSpacing(2);
    cepLayout->addWidget(rotuloCacambas(QStringLiteral("CEP")));
    auto* cepRow = new QHBoxLayout;
    cepRow->setSpacing(4);
    m_cep = new QLineEdit;
    m_cep->setObjectName(QStringLiteral("enderecoCep"));
    m_cep->setAccessibleName(QStringLiteral("CEP"));
    m_cep->setValidator(new CepInputFormatter(m_cep));
    // Only a hint for on-screen keyboards; what may be typed is up to the validator set above.
    m_cep->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_cep, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_form->editarCampo(&C::cep, text); });
    cepRow->addWidget(m_cep, 1);
    m_buscarCep = new QToolButton;
    m_buscarCep->setObjectName(QStringLiteral("enderecoBuscarCep"));
    setButtonAppIcon(m_buscarCep, AppIcon::search, QStringLiteral("Buscar CEP"), 18);
    m_buscarCep->setAccessibleName(QStringLiteral("Buscar CEP"));
    cepRow->addWidget(m_buscarCep);
    m_cepBuscando = form_parts::smallSpinner(QStringLiteral("enderecoCepBuscando"), cepBox);
    m_cepBuscando->setFixedWidth(28);
    m_cepBuscando->setAccessibleName(QStringLiteral("Consultando CEP…"));
    cepRow->addWidget(m_cepBuscando, 0, Qt::AlignVCenter);
    cepLayout->addLayout(cepRow);
    m_cepErro = d::linhaErro("enderecoCepErro");
    cepLayout->addWidget(m_cepErro);
    linha3->addWidget(cepBox, 1);
    column->addLayout(linha3);
    // The lookup's progress, error and filled fields are not handled here: they reach the widgets
    // through stateChanged and sync().
    connect(m_buscarCep, &QToolButton::clicked, m_form, &EnderecoFormController::lookupCep);

    auto* coords = new QFrame;
    coords->setObjectName(QStringLiteral("enderecoCoordenadasCaixa"));
    // The rule names the frame's id because QLabel is a QFrame too: a plain QFrame selector would
    // also draw the border round the labels inside the box.
    coords->setStyleSheet(
        QStringLiteral("QFrame#enderecoCoordenadasCaixa { border: 1px solid %1; border-radius: 8px; }")
            .arg(financePaletteOf(&logistica.screen()).border.name()));
    auto* coordsLayout = new QVBoxLayout(coords);
    coordsLayout->addWidget(rotuloCacambas(QStringLiteral("Coordenadas do endereço")));
    m_coordenadas = new QLabel;
    m_coordenadas->setObjectName(QStringLiteral("enderecoCoordenadas"));
    m_coordenadas->setWordWrap(true);
    coordsLayout->addWidget(m_coordenadas);
    auto* coordsButtons = new QHBoxLayout;
    m_porPino = new QPushButton(QStringLiteral("Pôr pino no mapa"));
    m_porPino->setObjectName(QStringLiteral("enderecoPorPino"));
    m_porPino->setAutoDefault(false);
    m_porPino->setIcon(
        appIconNamed(QStringLiteral("gps_fixed"), m_porPino->palette().color(QPalette::ButtonText), 18));
    m_limparCoordenadas = new QPushButton(QStringLiteral("Limpar coordenadas"));
    m_limparCoordenadas->setObjectName(QStringLiteral("enderecoLimparCoordenadas"));
    m_limparCoordenadas->setAutoDefault(false);
    m_limparCoordenadas->setIcon(
        appIcon(AppIcon::close, m_limparCoordenadas->palette().color(QPalette::ButtonText), 18));
    coordsButtons->addWidget(m_porPino);
    coordsButtons->addWidget(m_limparCoordenadas);
    coordsButtons->addStretch();
    coordsLayout->addLayout(coordsButtons);
    column->addWidget(coords);
    connect(m_porPino, &QPushButton::clicked, this, &EnderecoFormDialog::porPinoNoMapa);
    connect(m_limparCoordenadas, &QPushButton::clicked, m_form, &EnderecoFormController::limparCoordenadas);

    m_principal = new QCheckBox(QStringLiteral("Marcar como endereço principal"));
    m_principal->setObjectName(QStringLiteral("enderecoPrincipal"));
    // Set before toggled is connected below, so the initial mark is not sent to the controller as
    // a change by the user.
    m_principal->setChecked(initial.principal);
    column->addWidget(m_principal);
    connect(m_principal, &QCheckBox::toggled, m_form, &EnderecoFormController::setPrincipal);
    // activated fires only for a choice made by the user, so the setCurrentIndex above does not
    // reach the controller. An item without data is passed on as no client.
    connect(m_cliente, &QComboBox::activated, this, [this](int index) {
        const QVariant v = m_cliente->itemData(index);
        m_form->setCliente(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    column->addStretch();

    auto* scroll = new PageScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inner);
    scroll->setObjectName(QStringLiteral("enderecoFormRolagem"));
    inner->setObjectName(QStringLiteral("enderecoFormCorpo"));
    // The dialog's own colour shows through the scrolling body.
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea#enderecoFormRolagem, QWidget#enderecoFormCorpo { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    m_erro = d::linhaErro("enderecoErro");
    outer->addWidget(m_erro);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"));
    m_cancelar->setAutoDefault(false);
    m_salvar = d::primario(criacao ? QStringLiteral("Salvar") : QStringLiteral("Salvar alterações"));
    m_salvar->setObjectName(QStringLiteral("enderecoSalvar"));
    buttons->addWidget(m_cancelar);
    buttons->addWidget(m_salvar);
    outer->addLayout(buttons);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_salvar, &QPushButton::clicked, this, &EnderecoFormDialog::save);
    // Connected once the widgets exist, as sync() writes to them without checking for null.
    connect(m_form, &EnderecoFormController::stateChanged, this, &EnderecoFormDialog::sync);

    const QSize area = logistica.screen().window()->size();
    // The height is the screen window's less 40, held between 480 and 720: a window of 640 gives
    // 600, one of 900 gives 720, and one of 400 gives 480, taller than the window itself.
    resize(560 + 40, std::min(720, std::max(480, area.height() - 40)));
    // The edits were created empty; this first call fills them from the initial state and sets the
    // CEP button and indicator.
    sync();
    m_cliente->setFocus();
}

// Copies the controller's state into the widgets, on each stateChanged and once from the
// constructor. The client and the main-address mark are not written here: the constructor sets
// them and afterwards they only send changes to the controller.
void EnderecoFormDialog::sync() {
    const EnderecoFormState& s = m_form->state();
    const auto put = [](QLineEdit* edit, const QString& text) {
        // setText moves the cursor to the end and clears the undo history. Without the comparison,
        // a letter typed in the middle of a street name could throw the cursor to the end when the
        // state change comes back.
        if (edit->text() != text) edit->setText(text);
    };
    put(m_nomeLocal, s.campos.nomeLocal);
    put(m_rua, s.campos.rua);
    put(m_numero, s.campos.numero);
    put(m_complemento, s.campos.complemento);
    put(m_bairro, s.campos.bairro);
    put(m_cidade, s.campos.cidade);
    put(m_uf, s.campos.uf);
    put(m_cep, s.campos.cep);
    m_coordenadas->setText(cacambas::linhaCoordenadas(s.campos));
    // The label is hidden when there is no error, so an old message does not stay after the state
    // drops it.
    m_cepErro->setText(s.cepErro.value_or(QString()));
    m_cepErro->setVisible(s.cepErro.has_value());
    // While a lookup runs a small progress indicator stands in the button's place, and the
    // button takes no second press.
    m_buscarCep->setEnabled(!s.cepBuscando);
    m_buscarCep->setVisible(!s.cepBuscando);
    m_cepBuscando->setVisible(s.cepBuscando);
}

void EnderecoFormDialog::porPinoNoMapa() {
    // Off while the map is open, so a second press cannot start another one. The callback turns it
    // on again whether or not a pin was chosen.
    m_porPino->setEnabled(false);
    spawn(this,
          cacambas_enderecos_view_detail::pinoNoMapa(m_logistica, this,
                                                     cacambas::consultaDoPino(m_form->state().campos),
                                                     m_cep->text(), m_form->pontoInicial()),
          [this](std::optional<MapaPinoResultado> resultado) {
              m_porPino->setEnabled(true);
              // The pin goes to the controller and not to the widgets, so the form shows what the
              // controller keeps of it.
              if (resultado) m_form->aplicarPino(*resultado);
          });
}

// Hands the state to m_onSave and waits for its answer with both buttons off. Success closes the
// dialog; failure shows the message and turns the buttons on again so the user can correct and
// retry. The callback given to m_onSave must therefore be called on failure too, or the form stays
// locked.
void EnderecoFormDialog::save() {
    if (!m_salvar->isEnabled()) return;
    m_salvar->setEnabled(false);
    m_cancelar->setEnabled(false);
    m_erro->hide();
    // Turning Cancel off does not stop Esc or the window's close button, and the dialogs opened
    // below are deleted on close. The answer may then arrive for a dialog that is gone, which the
    // guarded pointer detects.
    QPointer<EnderecoFormDialog> self(this);
    m_onSave(m_form->state(), [self](CacambaWriteOutcome outcome) {
        if (!self) return;
        if (outcome.ok) {
            self->accept();
            return;
        }
        self->m_erro->setText(outcome.mensagem);
        self->m_erro->show();
        self->m_salvar->setEnabled(true);
        self->m_cancelar->setEnabled(true);
    });
}

// ---- The address list ------------------------------------------------------------------------

QWidget* CacambasLogistica::buildConteudoListaEnderecosCadastrados(QWidget* parent) {
    const FinancePalette p = financePaletteOf(&m_screen);
    // A reference into the screen's state, used only while building; the list gets its own QList
    // below, so a later reload changes the cards only when the dialog builds them again.
    const QList<JsonObject>& rows = m_screen.state().enderecos;
    if (rows.isEmpty()) {
        auto* empty = financeLabel(QStringLiteral("Nenhum endereço cadastrado."), p.textSecondary, 14,
                                   QFont::Normal, parent);
        empty->setObjectName(QStringLiteral("enderecosNenhum"));
        empty->setAlignment(Qt::AlignCenter);
        return empty;
    }
    // The cards are painted by the list over its model: a list at its cap builds no widget,
    // style and text layout per card.
    auto* list = new EnderecosCadastradosLista(
        [this](qint64 id) { return controller().state().excluindoEnderecos.contains(id); }, parent);
    // Only the first rows up to the cap get a card. The dialog's title counts the whole list, so
    // its number can be higher than that of the cards.
    const int shown = std::min<int>(static_cast<int>(rows.size()), cacambas::kMaxEnderecosListados);
    list->setEnderecos(rows.mid(0, shown));
    // The signals carry a reference to a row of the list. Handlers that work on after returning
    // must copy it, as the edit and delete ones do, because a reload replaces the list.
    connect(list, &EnderecosCadastradosLista::mapaPedido, this,
            [this](const JsonObject& row) { abrirNoMapa(row); });
    connect(list, &EnderecosCadastradosLista::editarPedido, this,
            [this](const JsonObject& row) { showEditarEnderecoDialog(row); });
    connect(list, &EnderecosCadastradosLista::excluirPedido, this,
            [this](const JsonObject& row) { excluirEndereco(row); });
    return list;
}

QDialog* CacambasLogistica::showEnderecosCadastradosDialog() {
    namespace d = cacambas_enderecos_view_detail;
    auto* dialog = new QDialog(&m_screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    embrulharTemaDialogo(&m_screen, dialog);
    const QSize area = m_screen.window()->size();
    // On the desktop layout a fixed 940 by 690; otherwise a share of the window, so 400 by 800
    // gives 384 by 656.
    dialog->resize(m_screen.ehLayoutDesktop() ? QSize(900 + 40, 580 + 110)
                                              : QSize(static_cast<int>(area.width() * 0.96),
                                                      static_cast<int>(area.height() * 0.82)));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 20, 20, 16);
    auto* title = tituloDialogoCacambas(QString());
    column->addWidget(title);
    // Holds one item, the list or the label for no addresses, which rebuild replaces. The title
    // and the foot stay outside it and survive a reload.
    auto* host = new QVBoxLayout;
    column->addLayout(host, 1);
    QPushButton* cadastrar = rodapeListaCadastrados(dialog, column, QStringLiteral("Cadastrar endereço"),
                                                    QStringLiteral("enderecosCadastrar"));
    connect(cadastrar, &QPushButton::clicked, this, [this] { showCadastrarEnderecoDialog(); });
    // Drawn again from the screen's list after every reload while the dialog is open.
    auto rebuild = [this, dialog, title, host, cadastrar] {
        dialog->setWindowTitle(QStringLiteral("Endereços cadastrados (") +
                               QString::number(m_screen.state().enderecos.size()) + QStringLiteral(")"));
        title->setText(dialog->windowTitle());
        cadastrar->setEnabled(!m_screen.state().carregando);
        // Must come before the new content is added, or the old list would stay above it. The old
        // widgets also have to be out of the tree before the tab order is set.
        d::esvaziar(host);
        host->addWidget(buildConteudoListaEnderecosCadastrados(dialog), 1);
        // The list is made anew under the title, after the foot's buttons: Tab reads it first.
        chainTabsInReadingOrder(dialog);
    };
    rebuild();
    // The dialog is the context object, so the connection ends with it; rebuild holds bare
    // pointers to the dialog and its parts and must not run after that.
    connect(&m_screen.controller(), &CacambasController::reloadEnded, dialog, rebuild);
    // reloadEnded comes only at the end of a load. This keeps the button in step on other state
    // changes as well, such as the start of one, without building the list again.
    connect(&m_screen.controller(), &CacambasController::stateChanged, cadastrar,
            [this, cadastrar] { cadastrar->setEnabled(!m_screen.state().carregando); });
    dialog->show();
    return dialog;
}

// Opens an empty form and returns at once, as show() does not block. The dialog deletes itself on
// close, so a caller that keeps the pointer must guard it.
QDialog* CacambasLogistica::showCadastrarEnderecoDialog() {
    QPointer<CacambasLogistica> self(this);
    auto* dialog = new EnderecoFormDialog(
        *this, true, EnderecoFormState{},
        [self](EnderecoFormState form, std::function<void(CacambaWriteOutcome)> done) {
            if (!self) return;
            self->controller().criarEndereco(form, [self, done](CacambaWriteOutcome outcome) {
                // A success message goes to the screen because done() then closes the form; a
                // failure is left to the form, which stays open and shows it.
                if (self && outcome.ok) self->screen().mostrarMensagem(outcome.mensagem);
                done(outcome);
            });
        },
        &m_screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

// Opens the form filled from the row. An id below 1 cannot name an address, so the user gets a
// message and the caller a null pointer.
QDialog* CacambasLogistica::showEditarEnderecoDialog(const JsonObject& row) {
    if (cacambas::toInt(row.variant("id")) < 1) {
        m_screen.mostrarMensagem(QStringLiteral("Não foi possível identificar o endereço para edição."));
        return nullptr;
    }
    EnderecoFormState initial;
    const qint64 cliente = cacambas::toInt(row.variant("cliente_id"));
    // A missing or zero client id leaves clienteId empty, and the form then opens with no client
    // selected instead of "Cliente #0".
    if (cliente >= 1) initial.clienteId = cliente;
    initial.principal = cacambas::enderecoPrincipal(row);
    initial.campos = cacambas::camposDoEndereco(row);
    QPointer<CacambasLogistica> self(this);
    auto* dialog = new EnderecoFormDialog(
        *this, false, initial,
        [self, row](EnderecoFormState form, std::function<void(CacambaWriteOutcome)> done) {
            if (!self) return;
            // The row captured by copy is the address as it was when the form opened; it goes
            // along with the edited state even if the list has been reloaded meanwhile.
            self->controller().editarEndereco(row, form, [self, done](CacambaWriteOutcome outcome) {
                // A success message goes to the screen because done() then closes the form; a
                // failure is left to the form, which stays open and shows it.
                if (self && outcome.ok) self->screen().mostrarMensagem(outcome.mensagem);
                done(outcome);
            });
        },
        &m_screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

// Asks first and deletes only after a yes. The row is copied into the callback, since the list
// that sent it may be rebuilt while the question is open.
void CacambasLogistica::excluirEndereco(const JsonObject& row) {
    const qint64 id = cacambas::toInt(row.variant("id"));
    if (id < 1) {
        m_screen.mostrarMensagem(QStringLiteral("Não foi possível identificar o endereço."));
        return;
    }
    // A deletion of this address is already running, so a further request is dropped without
    // asking. The list turns its delete button off from the same set.
    if (controller().state().excluindoEnderecos.contains(id)) return;
    spawn(this,
          confirmarAcaoDestrutiva(&m_screen,
                                  QStringLiteral("Excluir permanentemente o endereço ") +
                                      cacambas::rotuloExclusaoEndereco(row) + QStringLiteral("?"),
                                  QStringLiteral("Excluir endereço")),
          [this, row](bool ok) {
              if (!ok) return;
              // The answer may come after the screen has closed, hence the guarded pointer. There
              // is no form to show a failure here, so the screen gets the message for both
              // outcomes.
              QPointer<CacambasScreen> screen(&m_screen);
              controller().excluirEndereco(row, [screen](CacambaWriteOutcome outcome) {
                  if (screen) screen->mostrarMensagem(outcome.mensagem);
              });
          });
}

void CacambasLogistica::abrirNoMapa(const JsonObject& row) {
    // The context is the screen and not the list's dialog, which this method does not know.
    cacambas_enderecos_view_detail::verNoMapa(*this, &m_screen, row);
}

}  // namespace vk
