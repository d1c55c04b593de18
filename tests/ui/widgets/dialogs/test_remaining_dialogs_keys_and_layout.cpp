/*
 * Opens, one by one, the dialogs listed in a table and hands each to the shared keyboard and
 * layout check, once for each look and scale row. An opener gets a server fixture (Desk) and an
 * empty host window, brings up the dialog the way its screen does, and returns an Opened that
 * names the dialog, its primary button, its way out and what Enter and Escape should do. The row's
 * index, set by the _data slot, picks the opener from the table. A Desk lives for one row: it is
 * made before the row runs and dropped only after the dialogs are closed, since screens and
 * requests still lean on its server.
 */
#include "core/async/guarded_spawn.h"
#include "core/io/pending_io.h"
#include "core/ui/date_picker.h"
#include "core/ui/varken_dialog.h"
#include "domain/entities/balanca_config.h"
#include "domain/entities/balanca_dvr_perfil.h"
#include "domain/entities/credit_records.h"
#include "domain/entities/material_item.h"
#include "domain/entities/pix_cadastro_gaps.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "infrastructure/auth/perfis_data_source.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "presentation/features/caixa/controller/caixa_screen_prompts.h"
#include "presentation/features/caixa/widgets/caixa_dialogs.h"
#include "presentation/features/caixa/widgets/caixa_payment_notices.h"
#include "presentation/features/clients/widgets/credito_concessao_decisao_dialog.h"
#include "presentation/features/employees/widgets/ponto_resumo_cards.h"
#include "presentation/features/orders/controller/order_payee_flow.h"
#include "presentation/features/orders/widgets/order_payout_dialogs.h"
#include "presentation/features/sales/utils/pix_cadastro_gate_rules.h"
#include "presentation/features/sales/utils/purchase_pix_info.h"
#include "presentation/features/sales/widgets/balanca_dvr_perfil_picker_dialog.h"
#include "presentation/features/sales/widgets/balanceiro_item_imagens_dialog.h"
#include "presentation/features/sales/widgets/pix_cadastro_gate.h"
#include "presentation/features/sales/widgets/purchase_price_dialogs.h"
#include "presentation/features/sales/widgets/selected_payee_card.h"
#include "presentation/features/settings/view/balanca_settings_screen.h"
#include "presentation/features/settings/view/ponto_dispositivos_settings_screen.h"
#include "presentation/features/user_management/controller/user_management_controller.h"
#include "presentation/features/user_management/view/perfis_permissoes_screen.h"
#include "presentation/features/user_management/view/user_management_settings_screen.h"
#include "presentation/widgets/receipt_share_ui.h"
#include "presentation/widgets/selection_dialog.h"
#include "services/balanca/balanca_preferences.h"
#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_batida_classifier.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTime>
#include <QVBoxLayout>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

using namespace vk;

namespace test_remaining_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

// The shown dialog of that object name, once it shows.
QDialog* shownNamed(const QString& name) {
    // Stays null when the wait ends with no match, so a caller gets a null dialog rather than a
    // hang.
    QDialog* found = nullptr;
    (void)test::waitFor([&] {
        // The top-level widgets are listed afresh at each poll, because the dialog may come up
        // only once the event loop has run. The visibility check passes over a hidden dialog of
        // the same name, and if two visible ones shared it, the last in the list would win.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name)
                found = d;
        return found != nullptr;
    });
    return found;
}

// A picker as its screen opens it: its "OK" takes Enter, its "Cancelar" only rejects it.
Opened picker(const QString& name, const QString& primary = QStringLiteral("OK")) {
    // Filled by hand, as the dialog is looked up by object name and not by title. A picker with
    // another confirm label must pass it as `primary`: the period picker passes "Aplicar", and the
    // date and time pickers keep the "OK" default.
    Opened o;
    o.dialog = shownNamed(name);
    o.primary = buttonTitled(o.dialog, primary);
    o.wayOut = buttonTitled(o.dialog, QStringLiteral("Cancelar"));
    o.escapeRejects = true;
    return o;
}

// A photo of the scale's platform, as the camera sends it.
QByteArray photo(const QColor& colour) {
    // A 640 x 360 frame in the given colour with a dark grey block in its middle: the block is 240
    // x 120 and starts at (200, 120), which leaves 200 pixels at each side and 120 above and
    // below.
    QImage image(640, 360, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(200, 120, 240, 120, Qt::darkGray);
    // Ends the painting before the image is encoded; the painter would otherwise stay active on
    // the image until the function returns.
    painter.end();
    QByteArray bytes;
    // The buffer writes through a pointer into `bytes`, so it must not outlive it; declared after
    // it, it is destroyed first.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A coroutine because the selection dialog is given a task that yields its items. It awaits
// nothing, so the list is ready as soon as the task runs and the dialog has no slow load to wait
// for.
QCoro::Task<QList<QString>> materials() {
    co_return QList<QString>{QStringLiteral("Cobre mel"), QStringLiteral("Alumínio latinha prensada"),
                             QStringLiteral("Metal amarelo (latão)"), QStringLiteral("Ferro fundido"),
                             QStringLiteral("Bateria automotiva")};
}

// One item of a payment as the divergence notice reads it. The flag is set outright and not worked
// out from the two prices, so equal prices would still be marked as diverging. For "Cobre mel" the
// map carries 38.5 as the entered price and 41.0 as the one in force.
QVariantMap diverging(const QString& material, double pedido, double vigente) {
    return {{QStringLiteral("material"), material},
            {QStringLiteral("precoDiverge"), true},
            {QStringLiteral("precoInserido"), pedido},
            {QStringLiteral("precoVigente"), vigente}};
}

// The payee of a purchase order as its details read it.
OrderPayoutData payee() {
    // Both the PIX key and the bank account are filled, so the same record serves the PIX dialog
    // and the bank account dialog. The values are already formatted with dots and dashes, and the
    // names are long and accented, which gives the checks for cut labels something to measure.
    OrderPayoutData data;
    data.nome = QStringLiteral("José Antônio Ferreira de Araújo");
    data.chave = QStringLiteral("jose.araujo@sucatasul.com.br");
    data.tipoChave = QStringLiteral("E-mail");
    data.contato = QStringLiteral("(41) 99999-8888");
    data.documento = QStringLiteral("123.456.789-09");
    data.bancoNome = QStringLiteral("Banco Cooperativo do Brasil");
    data.bancoCodigo = QStringLiteral("756");
    data.agencia = QStringLiteral("3012-4");
    data.conta = QStringLiteral("10.245-6");
    data.tipoConta = QStringLiteral("Corrente");
    return data;
}

// A dialog of the tree's own class, shown as its opener shows it: its way out only rejects it.
template <class D>
Opened shown(D* dialog, const QString& primary, const QString& wayOut) {
    // The dialog deletes itself when closed, so what is returned here holds only while it is open.
    // open() returns at once, unlike exec(), which lets the buttons be looked up with the dialog
    // already on screen.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    Opened o;
    o.dialog = dialog;
    o.primary = buttonTitled(dialog, primary);
    o.wayOut = buttonTitled(dialog, wayOut);
    o.escapeRejects = true;
    return o;
}

// A person of the purchase whose record lacks what the company asks.
PixCadastroGateParty party(const QString& key, const QString& role, qint64 id, const QString& nome,
                           bool blocking) {
    // `blocking` decides which pair of gaps is set: true marks the address and the document as
    // blocking, false marks the address and the photo as mere warnings. A party thus always has
    // two gaps, both of the same severity.
    PixCadastroGateParty p;
    p.key = key;
    p.roleLabel = role;
    p.id = id;
    p.nome = nome;
    (blocking ? p.gaps.enderecoBloqueia : p.gaps.enderecoAvisa) = true;
    (blocking ? p.gaps.documentoBloqueia : p.gaps.fotoAvisa) = true;
    return p;
}

// A period with two punches beyond the tolerance.
PontoApuracaoPeriodo acimaDaTolerancia() {
    // The figures are written by hand and have to agree with each other, as nothing here computes
    // them from the punches.
    PontoApuracaoPeriodo periodo;
    PontoApuracaoDia dia;
    dia.data = QDate(2026, 3, 9);
    dia.trabalha = true;
    dia.temRegistro = true;
    // These two match the entries below: the 08:25 entry has 25 minutes, of which 10 are taken off
    // and 15 remain, and the 17:30 exit has 30, of which 10 are taken off and 20 remain.
    dia.atrasoAcimaTolerancia = 15;
    dia.saidaAntecipadaAcimaTolerancia = 20;
    dia.violacoes = {{TipoBatidaPonto::entrada, QDateTime(dia.data, QTime(8, 25)), 25, 15, 10},
                     {TipoBatidaPonto::saida, QDateTime(dia.data, QTime(17, 30)), 30, 20, 10}};
    // With a single day in the period, the period's totals are simply that day's 15 and 20. A
    // second day would have to be added to both.
    periodo.dias = {dia};
    periodo.totalAtrasoAcimaTolerancia = 15;
    periodo.totalSaidaAntecipadaAcimaTolerancia = 20;
    return periodo;
}

// What the rows that read the server open their screens on.
struct Desk {
    test::DataSourceFixture fx;

    // Resets the preferences before anything else, so that a row does not start from what an
    // earlier one stored, then signs in and sets the replies that the screens ask for when they
    // load.
    Desk() {
        PreferenceStore::resetForTests();
        fx.signIn();
        // The raw string uses the `json` delimiter because the text holds a closing parenthesis
        // followed by a quote, in "Coletas (motorista)", which would end a plain raw string too
        // early. The two profiles are the two rows that the "Excluir perfil" opener waits for;
        // changing their number means changing that wait.
        fx.server.onJson(
            "GET", "/perfis", 200,
            R"json({"perfis":[{"id":4,"codigo":"balanca","nome":"Balança e pátio","qtd_permissoes":6},)json"
            R"json({"id":9,"codigo":"coletas","nome":"Coletas (motorista)","is_sistema":true,)json"
            R"json("qtd_permissoes":3}]})json");
        // The list of clocks is empty on purpose of the rows that use it: they hand the screen the
        // clock built by portaria() and do not pick one from the list.
        fx.server.onJson("GET", "/api/ponto/dispositivos", 200, R"({"items":[]})");
        // Two users, because usersOn() waits for exactly two rows and then clicks the second.
        // Adding or removing one here would make that wait run out.
        fx.server.onJson("GET", "/user_management/users", 200,
                         R"({"users":[{"id":1,"usuario":"chefe","privilegio":"master"},)"
                         R"({"id":2,"usuario":"maria.conceicao","privilegio":"gerente"}]})");
    }
    // The body runs before the fixture member is destroyed, so requests still in flight can be
    // answered by the fake server while they are waited for.
    ~Desk() {
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        // Queued writes are let through before the reset; in the other order, a late write could
        // put a value back after the store was cleared and carry it into the next row.
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();
    }
};

// The users' list over the host window with its second user chosen, as a click leaves it.
UserManagementSettingsScreen* usersOn(Desk& desk, QWidget* host) {
    // The host must come without a layout, as a widget takes only one. This is why an opener calls
    // this helper once and keeps working on the screen it returns.
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    auto* users = new UserManagementSettingsScreen(
        std::make_shared<UserManagementDataSource>(desk.fx.server.baseUrl()),
        UserListRights{true, true, true, true, QStringLiteral("master")}, host);
    column->addWidget(users);
    users->show();
    (void)test::waitFor([&] { return users->list()->model()->rowCount() == 2; });
    // The click is possible only now that the rows are there: before the list is read, the index
    // would be invalid and its rectangle empty.
    QTableView* list = users->list();
    // Sent to the viewport, which is the widget that receives an item view's mouse events and
    // whose coordinates visualRect() uses. Index (1, 1) is the second row, second column, and its
    // centre is sure to fall inside the cell.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 1)).center());
    return users;
}

// A question whose action removes something and that no typed code guards: Enter takes nothing.
Opened removal(const QString& title, const QString& wayOut = QStringLiteral("Cancelar")) {
    // The empty primary title says that no button is expected to answer Enter, and the flag below
    // makes the check demand that Enter leaves the question unanswered. The result can also serve
    // as a plain wait for the dialog when an opener has to go one step further.
    Opened o = test::waitForDialog(title, QString(), wayOut);
    o.enterTakesNothing = true;
    return o;
}

// The yard's clocks' page over the host window, its list read.
PontoDispositivosSettingsScreen* clocksOn(Desk& desk, QWidget* host) {
    // Unlike usersOn(), this returns right after showing the page, without waiting for rows: the
    // served list is empty and the callers pass their own clock. The request may still be running
    // then, and Desk's destructor waits for it.
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    auto* clocks = new PontoDispositivosSettingsScreen(
        *desk.fx.dataSource, nullptr, [] {}, {}, host);
    column->addWidget(clocks);
    clocks->show();
    return clocks;
}

// A clock of the yard, as the server lists it.
PontoDispositivoConfig portaria() {
    // The loopback host keeps any connection attempt on this machine. The long name with a dash
    // and accents is there to be laid out in the dialogs' texts and fields.
    PontoDispositivoConfig clock;
    clock.id = QStringLiteral("a");
    clock.nome = QStringLiteral("Portaria — entrada dos caminhões");
    clock.host = QStringLiteral("127.0.0.1");
    clock.porta = 1;
    clock.numeroSerie = QStringLiteral("00014003750123456");
    clock.apiId = 7;
    return clock;
}

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The shared pickers, the selection list, the cash desk's movement and payment notices and the
// weigher's and payee's dialogs no other table opens, each as its screen opens it.
const QList<QPair<QString, Opener>>& dialogs() {
    // Built once, on the first call, and shared by the _data slot and the test slot, so an index
    // taken from one is valid in the other. The first member of a pair is the row's name and the
    // key for knownFaults(); it need not be the dialog's title, which each opener waits for on its
    // own.
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Escolher data"),
         [](Desk&, QWidget* host) {
             // spawn() starts the picker's coroutine and lets the opener go on while the dialog is
             // unanswered; awaiting it here would block before the dialog could be checked. The
             // callback drops the chosen date because the row tests the dialog and not its result.
             // The start date, 9 March 2026, lies within the allowed range from 1 January 2025 to
             // 31 December 2026.
             spawn(host,
                   pickDate(host, QDate(2026, 3, 9), QDate(2025, 1, 1), QDate(2026, 12, 31),
                            QStringLiteral("Selecione a data inicial")),
                   [](std::optional<QDate>) {});
             return picker(QStringLiteral("datePickerDialog"));
         }},
        {QStringLiteral("Escolher hora"),
         [](Desk&, QWidget* host) {
             spawn(host, pickTime(host, QTime(14, 30), QStringLiteral("Selecione hora inicial")),
                   [](std::optional<QTime>) {});
             return picker(QStringLiteral("timePickerDialog"));
         }},
        {QStringLiteral("Escolher período"),
         [](Desk&, QWidget* host) {
             // The confirm label is changed to "Aplicar", so picker() has to be told to look for
             // that title; with its default "OK" it would find no primary button.
             DateRangePickerTexts texts;
             texts.helpText = QStringLiteral("Selecione o período das despesas");
             texts.confirmText = QStringLiteral("Aplicar");
             spawn(host,
                   pickDateRange(host, QDate(2026, 3, 1), QDate(2026, 3, 31), QDate(2025, 1, 1),
                                 QDate(2026, 12, 31), texts),
                   [](std::optional<std::pair<QDate, QDate>>) {});
             return picker(QStringLiteral("dateRangePickerDialog"), QStringLiteral("Aplicar"));
         }},
        {QStringLiteral("Lista de escolha"),
         [](Desk&, QWidget* host) {
             spawn(host,
                   showSelectionDialog<QString>(host, materials(), QStringLiteral("Selecionar material")),
                   [](std::optional<QString>) {});
             // Looked up by class, and `primary` is left unset, which is why neither picker() nor
             // shown() is used here: both of them look for a primary button.
             Opened o;
             (void)test::waitFor([&] {
                 for (QWidget* w : QApplication::topLevelWidgets())
                     if (auto* d = qobject_cast<SelectionDialog*>(w); d && d->isVisible()) o.dialog = d;
                 return o.dialog != nullptr;
             });
             // Enter picks the highlighted row; no button is its primary action.
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Cancelar"));
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Registrar entrada"),
         [](Desk&, QWidget* host) {
             const QList<ManualMovementMethod> methods = {
                 {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
                 {QStringLiteral("pix"), QStringLiteral("PIX")},
                 {QStringLiteral("cartao"), QStringLiteral("Cartão de débito")}};
             // The second argument chooses the direction: true gives the "Registrar entrada"
             // dialog waited for below, false the "Registrar saída" one of the next row. The key
             // "dinheiro" has to be one of the methods listed above, as it names the one chosen at
             // the start.
             spawn(host, showCaixaManualMovementDialog(host, true, methods, QStringLiteral("dinheiro"), true),
                   [](std::optional<ManualMovementDraft>) {});
             return test::waitForDialog(QStringLiteral("Registrar entrada"), QStringLiteral("Salvar"),
                                        QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Registrar saída com o caixa fechado"),
         [](Desk&, QWidget* host) {
             // This variant offers a single method, PIX, and passes false as the last argument
             // where the row above passes true. The row's name adds the closed cash desk to tell
             // it apart, while the dialog's title is just "Registrar saída", so the wait uses the
             // shorter text.
             const QList<ManualMovementMethod> methods = {{QStringLiteral("pix"), QStringLiteral("PIX")}};
             spawn(host, showCaixaManualMovementDialog(host, false, methods, QStringLiteral("pix"), false),
                   [](std::optional<ManualMovementDraft>) {});
             return test::waitForDialog(QStringLiteral("Registrar saída"), QStringLiteral("Salvar"),
                                        QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Preços divergem do vigente"),
         [](Desk&, QWidget* host) {
             QVariantMap payment;
             payment.insert(QStringLiteral("number"), QStringLiteral("4821"));
             payment.insert(QStringLiteral("tabelaPrecosNome"), QStringLiteral("Sucateiros Região Sul"));
             payment.insert(QStringLiteral("items"),
                            QVariantList{diverging(QStringLiteral("Cobre mel"), 38.5, 41.0),
                                         diverging(QStringLiteral("Alumínio latinha prensada"), 6.2, 6.8),
                                         diverging(QStringLiteral("Metal amarelo (latão)"), 24.9, 26.0)});
             // The task yields no value, so spawn() takes no result callback here, unlike in the
             // rows of the pickers.
             spawn(host, showCaixaPriceDivergenceDialog(host, payment));
             // Its lone "Entendi" is its way out.
             return test::waitForDialog(QStringLiteral("Preços divergem do vigente"),
                                        QStringLiteral("Entendi"), QStringLiteral("Entendi"));
         }},
        {QStringLiteral("Pagamento já realizado"),
         [](Desk&, QWidget* host) {
             QVariantMap info;
             info.insert(QStringLiteral("orderNumber"), QStringLiteral("4821"));
             info.insert(QStringLiteral("confirmedByFirstName"), QStringLiteral("Maria da Conceição"));
             info.insert(QStringLiteral("confirmedByLastName"), QStringLiteral("Souza"));
             info.insert(QStringLiteral("beneficiario"), QStringLiteral("José Antônio Ferreira de Araújo"));
             spawn(host, showCaixaAlreadyPaidDialog(host, std::nullopt, info));
             return test::waitForDialog(QStringLiteral("Pagamento já realizado"), QStringLiteral("Entendi"),
                                        QStringLiteral("Entendi"));
         }},
        {QStringLiteral("Perfil DVR da operacao"),
         [](Desk&, QWidget* host) {
             const QList<BalancaDvrPerfil> perfis = {
                 {QStringLiteral("p1"), QStringLiteral("Balança rodoviária — pátio"), 1, 2},
                 {QStringLiteral("p2"), QStringLiteral("Balança de piso — galpão"), 3, 4}};
             // The dialog's title ends in "(F2)" and the row's name does not, so the wait must
             // spell out the full title.
             spawn(host, mostrarBalancaDvrPerfilPicker(host, perfis), [](std::optional<BalancaDvrPerfil>) {});
             // A row takes Enter as its own click; no button is the primary action.
             return test::waitForDialog(QStringLiteral("Perfil DVR da operacao (F2)"), QString(),
                                        QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Imagens da pesagem"),
         [](Desk&, QWidget* host) {
             // An ordinary call that returns with the dialog showing, so there is no task to
             // spawn. The two photos have their red and blue swapped (55 77 99 and 99 77 55),
             // which keeps them distinct on screen. The title waited for is "Imagens — " followed
             // by the label passed here.
             showBalanceiroItemImagensDialog(host, QStringLiteral("Cobre mel — 1.250,50 kg"),
                                             photo(QColor(0x55, 0x77, 0x99)),
                                             photo(QColor(0x99, 0x77, 0x55)));
             // Its lone "Fechar" is its way out.
             return test::waitForDialog(QStringLiteral("Imagens — Cobre mel — 1.250,50 kg"),
                                        QStringLiteral("Fechar"), QStringLiteral("Fechar"));
         }},
        {QStringLiteral("QR Code PIX"),
         [](Desk&, QWidget* host) {
             // The key is the formatted form of the same number that cpfCnpj holds as bare digits,
             // so the two fields agree as they would in one record.
             PixInfo pix;
             pix.name = QStringLiteral("José Antônio Ferreira de Araújo");
             pix.type = QStringLiteral("CPF");
             pix.key = QStringLiteral("123.456.789-09");
             pix.cpfCnpj = QStringLiteral("12345678909");
             spawn(host, showPixQrDialog(host, false, pix, 1520.40));
             return test::waitForDialog(QStringLiteral("QR Code PIX"), QStringLiteral("Fechar"),
                                        QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Simulacao de credito"),
         [](Desk&, QWidget* host) {
             // A finished simulation, filled in by hand: the scores, limit and decision are given
             // and not calculated here. The figures are kept consistent with the texts: 8 of 9
             // cycles settled is about 89 %, in line with the reason that speaks of more than 85
             // %, and the 15000 asked for is under the limit of 18000.
             CreditoConcessaoSimulacao sim;
             sim.algoritmoVersao = QStringLiteral("credito-v2.3");
             sim.clienteNome = QStringLiteral("Reciclagem Conceição & Filhos Ltda.");
             sim.valorSolicitado = 15000.0;
             sim.finalidade = QStringLiteral("Capital de giro para compra de sucata de cobre");
             sim.scoreComercial = 712;
             sim.scoreConfianca = 655;
             sim.scoreExposicao = 480;
             sim.exposicaoFinanceira = 8200.0;
             sim.maiorCreditoQuitado = 12000.0;
             sim.ciclosTotal = 9;
             sim.ciclosQuitados = 8;
             sim.limiteCalculadoV2 = 18000.0;
             sim.decisaoCodigo = QStringLiteral("APROVAR_COM_CONDICOES");
             sim.decisaoRotulo = QStringLiteral("Aprovar com condições");
             sim.classificacaoRisco = QStringLiteral("Moderado");
             sim.condicoes = {QStringLiteral("Prazo máximo de 30 dias"),
                              QStringLiteral("Abatimento mínimo de 20 % por entrega")};
             sim.motivos = {QStringLiteral("Histórico de quitação acima de 85 %"),
                            QStringLiteral("Exposição atual abaixo do limite")};
             spawn(host, CreditoConcessaoDecisaoDialog::show(host, sim), [](std::optional<bool>) {});
             // The primary button's label depends on the simulation's decision, so it is asked
             // from the dialog's class with the same `sim`; a literal here would break when the
             // decision above is changed.
             return test::waitForDialog(QStringLiteral("Simulacao de credito"),
                                        CreditoConcessaoDecisaoDialog::primaryLabel(sim),
                                        QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Preço de compra inválido"),
         [](Desk&, QWidget* host) {
             MaterialItem material;
             material.id = QStringLiteral("COB1");
             material.code = QStringLiteral("COB1");
             material.name = QStringLiteral("Cobre mel");
             material.unit = QStringLiteral("KG");
             // Shows the notice directly, with no task to spawn, for two prices that differ: 45.0
             // and 41.0.
             PurchasePriceDialogs::showPurchasePriceConflictDialog(host, material, 45.0, 41.0);
             // Its lone "Entendi" is its way out.
             return test::waitForDialog(QStringLiteral("Preço de compra inválido"), QStringLiteral("Entendi"),
                                        QStringLiteral("Entendi"));
         }},
        {QStringLiteral("Compartilhar via WhatsApp"),
         [](Desk&, QWidget* host) {
             // The factory only builds the dialog. Showing it and having it deleted on close are
             // left to the caller, so both are done here before the wait, which would otherwise
             // never see it.
             VarkenDialog* dialog = QtReceiptShareUi::createShareFormatDialog(host);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             // Each format is a tile that takes Enter as its own click; no button is the primary.
             return test::waitForDialog(QStringLiteral("Compartilhar via WhatsApp"), QString(),
                                        QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Texto do pedido"),
         [](Desk&, QWidget* host) {
             VarkenDialog* dialog = QtReceiptShareUi::createTextActionDialog(host);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             return test::waitForDialog(QStringLiteral("Texto do pedido"), QStringLiteral("Compartilhar"),
                                        QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Dados PIX do pedido"),
         [](Desk&, QWidget* host) {
             // A record read at the counter: Enter closes it, as its focus starts on "Fechar"; the
             // copy and the payee's change take their clicks only.
             return shown(new OrderPixPaymentDialog(payee(), 1520.40, false, true, QStringLiteral("4821"),
                                                    false, host),
                          QStringLiteral("Fechar"), QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Dados da conta bancária"),
         [](Desk&, QWidget* host) {
             // "Fechar" is given both as the primary button and as the way out, so Enter and
             // Escape are each expected to close the dialog.
             return shown(new OrderBankPaymentDialog(payee(), false, host), QStringLiteral("Fechar"),
                          QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Cadastro incompleto que bloqueia"),
         [](Desk&, QWidget* host) {
             spawn(host,
                   showPixCadastroMultiPartyGapsDialog(
                       host,
                       {party(QStringLiteral("beneficiario"),
                              QStringLiteral("Beneficiário (recebedor PIX/conta)"), 41,
                              QStringLiteral("José Antônio Ferreira de Araújo"), true)},
                       true, 0),
                   [](std::optional<QString>) {});
             // Put together by hand because two visible buttons can carry the same text "Atualizar
             // cadastro", and a lookup by title could return the one on the person's card. Those
             // on the cards are told apart by an object name that starts with "gapUpdate_".
             Opened o;
             o.dialog = shownNamed(QStringLiteral("pixCadastroGapsDialog"));
             // The dialog's own "Atualizar cadastro", not the same words on the person's card.
             if (o.dialog)
                 for (QAbstractButton* b : o.dialog->findChildren<QAbstractButton*>())
                     if (b->text() == QStringLiteral("Atualizar cadastro") && b->isVisible() &&
                         !b->objectName().startsWith(QStringLiteral("gapUpdate_")))
                         o.primary = b;
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Cancelar"));
             return o;
         }},
        {QStringLiteral("Cadastros incompletos que avisam"),
         [](Desk&, QWidget* host) {
             // Two parties with warnings only, so the flag after the list is false where the
             // blocking row passes true. Each gets an address and a photo gap from party(), which
             // makes this the taller of the two variants.
             spawn(host,
                   showPixCadastroMultiPartyGapsDialog(
                       host,
                       {party(QStringLiteral("beneficiario"),
                              QStringLiteral("Beneficiário (recebedor PIX/conta)"), 41,
                              QStringLiteral("José Antônio Ferreira de Araújo"), false),
                        party(QStringLiteral("trouxe"), QStringLiteral("Quem trouxe o material"), 57,
                              QStringLiteral("Maria da Conceição Souza"), false)},
                       false, 0),
                   [](std::optional<QString>) {});
             // Two persons, no one action first: Enter chooses nothing of its own.
             Opened o;
             // The blocking row's dialog has this same object name, so the search relies on
             // cleanup() having closed the dialogs of the row before.
             o.dialog = shownNamed(QStringLiteral("pixCadastroGapsDialog"));
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Cancelar"));
             return o;
         }},
        {QStringLiteral("Acima da tolerancia"),
         [](Desk&, QWidget* host) {
             // The date format is passed in, so the day of the sample period, 9 March 2026, reads
             // 09/03/2026.
             spawn(host,
                   mostrarDetalheAcimaTolerancia(host, acimaDaTolerancia(), QStringLiteral("dd/MM/yyyy")));
             return test::waitForDialog(QStringLiteral("Acima da tolerancia"), QStringLiteral("Fechar"),
                                        QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Remover usuário"),
         [](Desk& desk, QWidget* host) {
             // Removal works on the list's current selection, which is why usersOn() clicks a row
             // before it returns the screen.
             usersOn(desk, host)->removeSelected();
             return removal(QStringLiteral("Remover usuário"));
         }},
        {QStringLiteral("Confirmação adicional"),
         [](Desk& desk, QWidget* host) {
             usersOn(desk, host)->removeSelected();
             // Used here as a wait for the first question; only its dialog is needed, to find the
             // button that leads on to the second one. What is returned to the check is the second
             // question alone.
             const Opened first = removal(QStringLiteral("Remover usuário"));
             test::click(buttonTitled(first.dialog, QStringLiteral("Continuar")));
             return removal(QStringLiteral("Confirmação adicional"));
         }},
        {QStringLiteral("Validação de senha"),
         [](Desk& desk, QWidget* host) {
             usersOn(desk, host)->removeSelected();
             const Opened first = removal(QStringLiteral("Remover usuário"));
             test::click(buttonTitled(first.dialog, QStringLiteral("Continuar")));
             const Opened second = removal(QStringLiteral("Confirmação adicional"));
             // Third step of the same removal: "Continuar" on the first question, "Confirmar
             // remoção" on the second, then the password. The last dialog is waited for without
             // removal(), since here Enter is expected to press "Confirmar".
             test::click(buttonTitled(second.dialog, QStringLiteral("Confirmar remoção")));
             return test::waitForDialog(QStringLiteral("Validação de senha"), QStringLiteral("Confirmar"),
                                        QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Redefinir senha"),
         [](Desk& desk, QWidget* host) {
             usersOn(desk, host)->resetSelectedPassword();
             return test::waitForDialog(QStringLiteral("Redefinir senha"), QStringLiteral("Atualizar"),
                                        QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Excluir perfil"),
         [](Desk& desk, QWidget* host) {
             // Follows the steps of usersOn() for the profiles' screen: a layout without margins,
             // the screen shown, a wait for its two rows, then a real click to select one.
             auto* column = new QVBoxLayout(host);
             column->setContentsMargins(0, 0, 0, 0);
             auto* perfis = new PerfisPermissoesScreen(
                 std::make_shared<PerfisDataSource>(desk.fx.server.baseUrl()), host);
             column->addWidget(perfis);
             perfis->show();
             (void)test::waitFor([&] { return perfis->list()->model()->rowCount() == 2; });
             QTableView* list = perfis->list();
             // Selects the first row. Of the two profiles Desk serves, the second is marked
             // is_sistema and the first is not.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               list->visualRect(list->model()->index(0, 0)).center());
             perfis->deleteSelected();
             return removal(QStringLiteral("Excluir perfil"));
         }},
        {QStringLiteral("Remover balança"),
         [](Desk&, QWidget* host) {
             BalancaConfig patio;
             patio.id = QStringLiteral("a");
             patio.nome = QStringLiteral("Balança rodoviária — pátio");
             patio.portaSerial = QStringLiteral("COM3");
             // The scale is stored, and the write awaited, before the screen is built, so that the
             // screen finds it when it loads. Desk resets the preferences at both ends of the row,
             // which keeps this scale out of the others.
             test::await(BalancaPreferences::salvarLista({patio}));
             auto* column = new QVBoxLayout(host);
             column->setContentsMargins(0, 0, 0, 0);
             auto* scales = new BalancaSettingsScreen(
                 nullptr, [] {}, {}, host);
             column->addWidget(scales);
             scales->show();
             (void)test::waitFor([&] { return !scales->isShowingLoading() && scales->radios().size() == 1; });
             // Index 0 is valid only because the wait above has seen loading end with exactly one
             // scale listed.
             scales->remover(0);
             return removal(QStringLiteral("Remover balança"));
         }},
        {QStringLiteral("Remover dispositivo"),
         [](Desk& desk, QWidget* host) {
             // The clock comes from portaria() and not from the page, whose served list is empty.
             clocksOn(desk, host)->remover(portaria());
             return removal(QStringLiteral("Remover dispositivo"));
         }},
        {QStringLiteral("Editar dispositivo de ponto"),
         [](Desk& desk, QWidget* host) {
             const PontoDispositivoConfig clock = portaria();
             clocksOn(desk, host)->adicionarOuEditar(&clock);
             return test::waitForDialog(QStringLiteral("Editar dispositivo de ponto"),
                                        QStringLiteral("Salvar"), QStringLiteral("Cancelar"));
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays. A failing row
// of theirs is an expected failure that prints the faults; one that passes fails, to take the
// dialog off the list. The list only shrinks.
QString knownFaults(const QString& dialog) {
    // Keyed by the row's name in dialogs(). With no entry, value() gives an empty string for each
    // of them, so no row is excused and a fault in any dialog fails its test.
    static const QHash<QString, QString> known = {};
    return known.value(dialog);
}

}  // namespace test_remaining_dialogs_keys_and_layout_detail

// The shared date, time and period pickers, the selection list, the cash desk's movement and
// payment notices, the weigher's DVR profile and photos and the payee's QR code, opened over a
// window of a 1366 x 768 screen at 100, 150 and 200 %, in both looks: each fits the screen, no
// control cut or under another, no label cut, every control named, every Tab stop shows its ring
// in reading order, Enter presses its primary action and Escape answers it as its way out.
class RemainingDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_remaining_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row, not once per slot, so each
    // combination of dialog, look and scale gets its own server, session and preferences.
    void init() { m_desk = std::make_unique<test_remaining_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        // The dialogs go first, as they and their tasks may still use the Desk's server and data
        // source; its destructor then waits for the remaining requests.
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    // Runs before the first init(), when m_desk is still empty, so it may read the names in the
    // table but must not call an opener.
    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_remaining_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_remaining_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        // The bindings refer to the pair inside the static table, so they stay valid for the whole
        // row. A row's position must not change between the _data slot and this lookup, which
        // holds because the table is const.
        const auto& [name, open] = d::dialogs().at(index);
        // The check takes an opener that needs only the host, so the lambda adds this row's Desk.
        // It dereferences m_desk when called, which is fine as init() has already filled it.
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

// The class is declared in a .cpp and has Q_OBJECT, so moc's output is included at the end, after
// the full class definition it refers to.
VK_TEST_CLASS(RemainingDialogsKeysAndLayoutTest)
#include "test_remaining_dialogs_keys_and_layout.moc"
