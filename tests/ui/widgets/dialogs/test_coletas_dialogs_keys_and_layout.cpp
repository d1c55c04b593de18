#include "core/io/pending_io.h"
#include "core/ui/varken_dialog.h"
#include "platform/file_picker.h"
#include "presentation/features/coletas/controller/coletas_nova_controller.h"
#include "presentation/features/coletas/view/coletas_forms.h"
#include "presentation/widgets/bottom_sheet.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/coletas_test_env.h"
#include "support/dialog_table_checks.h"
#include "support/fake_clock.h"
#include "support/fake_device_position.h"
#include "support/fake_file_picker.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

using namespace vk;

namespace test_coletas_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// The collections server a driver's wizard talks to: the trucks, the materials and one
// operation made for the client typed.
struct Desk {
    test::FakeClock clock;
    test::ColetasTestEnv env;
    test::FakeDevicePosition gps;
    test::FakeFilePicker picker;

    Desk() {
        env.signIn();
        env.server.onJson("GET", "/api/coletas/veiculos", 200,
                          js("{'items':[{'id':4,'rotulo':'Caminhão 4','placa':'ABC1D23'}]}"));
        env.server.onJson(
            "GET", "/api/coletas/materiais", 200,
            js("{'items':[{'id':10,'nome':'Cobre misto'},{'id':11,'nome':'Alumínio panela'}]}"));
        env.server.onJson("POST", "/api/coletas/checklist", 200, js("{'ok':true}"));
        env.server.onJson("POST", "/api/coletas/operacoes", 200,
                          js("{'operacao':{'id':55,'codigo_operacao':'COL-55'}}"));
        env.server.onJson("PATCH", "/api/coletas/operacoes/55", 200, js("{'operacao':{'id':55}}"));
        env.server.onJson("POST", "/api/coletas/operacoes/55/itens", 200, js("{'item':{'id':901}}"));
        env.server.onJson("POST", "/api/coletas/gps/batch", 200, js("{'status':'ok'}"));
        FilePicker::setInstance(&picker);
    }
    ~Desk() {
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        FilePicker::setInstance(nullptr);
    }

    // The wizard over the whole host window, brought to its materials step: truck, checks and
    // client given, the operation made.
    ColetasNovaScreen* atMaterials(QWidget* host) {
        auto* screen = new ColetasNovaScreen(
            [](bool) {}, [] { return std::optional<QString>(QStringLiteral("Rui")); }, env.api(), host);
        auto* column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(screen);
        screen->show();
        ColetasNovaController& c = screen->controller();
        (void)test::waitFor([&] { return !c.state().loading && !c.state().veiculos.isEmpty(); });
        if (c.state().veiculos.isEmpty()) return screen;
        c.selecionarVeiculo(c.state().veiculos.first());
        for (const char* k : {"cnh", "pneus", "luz_freio", "luzes", "oleo", "extintor"})
            c.setCheck(QString::fromLatin1(k), true);
        test::await(c.avancarChecklist());
        c.setClienteTexto(QStringLiteral("Ferro Velho Conceição & Filhos Comércio de Sucatas"));
        test::await(c.criarComCliente());
        (void)test::waitFor([&] { return c.state().step == 3; });
        return screen;
    }
};

// The house dialog titled `title` shown over the wizard.
VarkenDialog* shownHouseDialog(const QString& title) {
    VarkenDialog* found = nullptr;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VarkenDialog*>(w);
                d && d->isVisible() && d->titleLabel()->text() == title)
                found = d;
        return found != nullptr;
    });
    return found;
}

Opened answered(VarkenDialog* dialog, const QString& primary, const QString& wayOut) {
    Opened o;
    o.dialog = dialog;
    o.primary = buttonTitled(dialog, primary);
    o.wayOut = buttonTitled(dialog, wayOut);
    return o;
}

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The wizard's questions, each opened over the host window by the screen's own button.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Trocar cliente"),
         [](Desk& desk, QWidget* host) {
             ColetasNovaScreen* screen = desk.atMaterials(host);
             // The head's client button (the foot's "Trocar cliente" shows only with the keyboard up).
             test::click(test::findShownByName<QPushButton>(screen, QStringLiteral("coletasHeadCliente")));
             return answered(shownHouseDialog(QStringLiteral("Trocar cliente")), QStringLiteral("Salvar"),
                             QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Cancelar coleta?"),
         [](Desk& desk, QWidget* host) {
             ColetasNovaScreen* screen = desk.atMaterials(host);
             test::click(test::findShownByName<QToolButton>(screen, QStringLiteral("coletasNovaCancelar")));
             Opened o = answered(shownHouseDialog(QStringLiteral("Cancelar coleta?")), QString(),
                                 QStringLiteral("Voltar"));
             // It cancels the collection: Enter takes no action.
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Finalizar sem itens?"),
         [](Desk& desk, QWidget* host) {
             ColetasNovaScreen* screen = desk.atMaterials(host);
             screen->controller().irParaFotos();
             QPushButton* finalizar = nullptr;
             (void)test::waitFor([&] {
                 return (finalizar =
                             test::findShownByName<QPushButton>(screen, QStringLiteral("coletasFinalizar")));
             });
             test::click(finalizar);
             return answered(shownHouseDialog(QStringLiteral("Finalizar sem itens?")),
                             QStringLiteral("Finalizar"), QStringLiteral("Voltar"));
         }},
    };
    return all;
}

// The sheet of the cargo's lines, as the materials step's bar opens it with one line in.
const QList<QPair<QString, std::function<QWidget*(Desk&, QWidget*)>>>& sheets() {
    static const QList<QPair<QString, std::function<QWidget*(Desk&, QWidget*)>>> all = {
        {QStringLiteral("Itens da carga"),
         [](Desk& desk, QWidget* host) -> QWidget* {
             ColetasNovaScreen* screen = desk.atMaterials(host);
             ColetasNovaController& c = screen->controller();
             c.setMaterialTexto(QStringLiteral("Cobre misto"));
             c.setPesoTexto(QStringLiteral("1234,5"));
             test::await(c.confirmarItemForm());
             QPushButton* bar = nullptr;
             (void)test::waitFor([&] {
                 return (bar = test::findShownByName<QPushButton>(screen, QStringLiteral("coletasItensBar")));
             });
             test::click(bar);
             BottomSheet* sheet = nullptr;
             (void)test::waitFor([&] { return (sheet = BottomSheet::openOver(screen)) != nullptr; });
             return sheet;
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays. A failing row
// of theirs is an expected failure that prints the faults; one that passes fails, to take the
// dialog off the list. The list only shrinks.
QString knownFaults(const QString& dialog) {
    static const QHash<QString, QString> known = {};
    return known.value(dialog);
}

}  // namespace test_coletas_dialogs_keys_and_layout_detail

// The field collection wizard's questions and its sheet of the cargo's lines, opened over a window of a 1366
// x 768 screen at 100, 150 and 200 %, in both looks: each fits the screen, no control cut or under another,
// no label cut, every control named, every Tab stop shows its ring in reading order, Enter presses its
// primary action (none where it cancels the collection) and Escape answers it as its way out.
class ColetasDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_coletas_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_coletas_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_coletas_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_coletas_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }

    void everySheetPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_coletas_dialogs_keys_and_layout_detail::sheets()));
    }
    void everySheetPassesTheChecks() {
        namespace d = test_coletas_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::sheets().at(index);
        test::verifySheetRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

VK_TEST_CLASS(ColetasDialogsKeysAndLayoutTest)
#include "test_coletas_dialogs_keys_and_layout.moc"
