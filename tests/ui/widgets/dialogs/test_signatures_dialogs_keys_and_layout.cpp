#include "core/auth/user_account.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "presentation/features/assinaturas/controller/sigvel_remoto_assinaturas_controller.h"
#include "presentation/features/assinaturas/view/sigvel_remoto_assinaturas_screen.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "support/close_dialogs.h"
#include "support/dialog_table_checks.h"
#include "support/fake_file_picker.h"
#include "support/sigvel_test_env.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "support/written_pdf.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace vk;

namespace test_signatures_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;
using test::waitForDialog;

// The signed sale's document as the signing service keeps it: one A4 page with its text.
QByteArray signedDocument() {
    return test::writtenPdf({QStringLiteral("Venda / carga de materiais — Reciclagem São João")}, 30,
                            QStringLiteral("Assinado por Carlos Gonçalves em 11/05/2024 09:12"));
}

// What the rows open the remote signatures' page on: the signing service on a fake server with
// a document waiting for its signature and a signed one with its PDF, for a manager.
struct Desk {
    test::SigvelTestEnv env;
    test::FakeFilePicker picker;

    Desk() {
        env.signIn();
        env.server.onJson("GET", "/api/sigvel/remoto", 200, R"({"items":[
            {"id":3,"titulo":"Termo de responsabilidade — caçamba 14","status":"aguardando",
             "codigoAcesso":"AB12CD","criadoEm":"2024-05-10T14:30:00"},
            {"id":7,"titulo":"Venda / carga de materiais","status":"assinado","codigoAcesso":"QW77ER",
             "criadoEm":"2024-05-11T08:05:00Z","temPdf":true,"assinanteNome":"Carlos Gonçalves",
             "assinadoEm":"11/05/2024 09:12"}]})");
        env.server.onJson("GET", "/api/sigvel/remoto/3", 200, R"({"documento":{"id":3,
            "titulo":"Termo de responsabilidade — caçamba 14","status":"aguardando","codigoAcesso":"AB12CD"}})");
        env.server.onJson("GET", "/api/sigvel/remoto/7", 200, R"({"documento":{"id":7,
            "titulo":"Venda / carga de materiais","status":"assinado","codigoAcesso":"QW77ER","temPdf":true,
            "assinanteNome":"Carlos Gonçalves","assinadoEm":"11/05/2024 09:12"}})");
        env.server.on("GET", "/api/sigvel/remoto/7/pdf", [](const test::RecordedRequest&) {
            return test::FakeResponse{200, signedDocument(), "application/pdf"};
        });
    }
    ~Desk() {
        (void)test::waitFor([] { return PendingIo::count() == 0; });
    }

    // The page over the whole host window, its list read.
    SigvelRemotoAssinaturasScreen* screenOn(QWidget* host) {
        SigvelRemotoAssinaturasScreen::Services services;
        services.controller.currentUser = [] {
            UserAccount u;
            u.id = 31;
            u.usuarioLogin = QStringLiteral("marta");
            u.nomeCompleto = QStringLiteral("Marta Ribeiro");
            u.privilegio = QStringLiteral("master");
            return std::optional<UserAccount>(u);
        };
        services.controller.nomeEmpresa = []() -> QCoro::Task<QString> {
            co_return QStringLiteral("Reciclagem São João");
        };
        services.controller.sigvel = env.api();
        services.picker = &picker;
        auto* screen = new SigvelRemotoAssinaturasScreen(std::move(services), host);
        screen->resize(host->size());
        screen->show();
        (void)test::waitFor(
            [screen] { return !screen->controller().state().carregando && screen->cards().size() == 2; });
        return screen;
    }

    // The details of the document titled `title`, as a tap on its card opens them.
    BottomSheet* details(QWidget* host, const QString& title) {
        SigvelRemotoAssinaturasScreen* screen = screenOn(host);
        const QList<JsonObject> cards = screen->cards();
        for (int row = 0; row < cards.size(); ++row)
            if (SigvelRemotoAssinaturasController::titulo(cards[row]) == title) {
                QTest::mouseClick(screen->lista()->viewport(), Qt::LeftButton, {},
                                  screen->cardRect(row).center());
                (void)test::waitFor([screen] { return screen->detalhe() != nullptr; });
                return screen->detalhe();
            }
        return nullptr;
    }
};

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The remote signatures' dialogs besides the new document's form and its code (rows of the
// catalogue table), each opened over the host window as the page opens it.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Cancelar documento"),
         [](Desk& desk, QWidget* host) {
             if (BottomSheet* sheet =
                     desk.details(host, QStringLiteral("Termo de responsabilidade — caçamba 14")))
                 test::click(buttonTitled(sheet, QStringLiteral("Cancelar")));
             Opened o =
                 waitForDialog(QStringLiteral("Cancelar documento?"), QString(), QStringLiteral("Voltar"));
             // The code stops working for the client at once: Enter takes no action there.
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("PDF assinado"),
         [](Desk& desk, QWidget* host) {
             if (BottomSheet* sheet = desk.details(host, QStringLiteral("Venda / carga de materiais")))
                 test::click(buttonTitled(sheet, QStringLiteral("Abrir PDF")));
             Opened o;
             // The preview goes by the document's title.
             (void)test::waitFor([&] {
                 for (QWidget* w : QApplication::topLevelWidgets())
                     if (auto* p = qobject_cast<PdfPreviewScreen*>(w);
                         p && p->isVisible() && p->title() == QStringLiteral("Venda / carga de materiais"))
                         o.dialog = p;
                 return o.dialog != nullptr;
             });
             auto* preview = qobject_cast<PdfPreviewScreen*>(o.dialog.data());
             if (!preview) return o;
             (void)test::waitFor([preview] { return preview->view()->isReady(); });
             (void)test::waitFor([] { return PendingIo::count() == 0; });
             // Its way out only closes it, as Escape does.
             o.wayOut = preview->closeButton();
             o.escapeRejects = true;
             return o;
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

}  // namespace test_signatures_dialogs_keys_and_layout_detail

// The remote signatures' dialogs (a document's cancellation and its signed PDF), opened over a
// window of a 1366 x 768 screen at 100, 150 and 200 %, in both looks: each fits the screen, no
// control cut or under another, no label cut, every control named, every Tab stop shows its ring
// in reading order, Enter presses its primary action and Escape answers it as its way out.
class SignaturesDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_signatures_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_signatures_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_signatures_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_signatures_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

VK_TEST_CLASS(SignaturesDialogsKeysAndLayoutTest)
#include "test_signatures_dialogs_keys_and_layout.moc"
