/*
 * Runs the payee register against a fake API server: as a page of its own, as a tab of the clients
 * screen, and embedded for the deletion dialog; the avatar with its hover preview is tested by
 * itself. PayeeServer keeps one record that changes with each save, so what a test stores comes
 * back on the next read. Most waits are given the fake clock. init() installs the image loader and
 * the file picker as shared instances before a screen exists, and cleanup() takes them out again
 * only after the widgets are deleted.
 */
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/view/clients_screen.h"
#include "presentation/features/pagamentos/view/payment_user_management_screen.h"
#include "presentation/features/pagamentos/view/user_detail_sheet.h"
#include "presentation/features/pagamentos/widgets/endereco_form_fields.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_avatar.h"
#include "presentation/widgets/decoded_image_widgets.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_file_picker.h"
#include "support/public_geo_fixture.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QBuffer>
#include <QEnterEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace payment_user_management_screen_test_detail {

// The preview test counts the pages of this document, so it must stay at exactly one.
QByteArray onePagePdf() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: the painter is destroyed first and ends the drawing, then the
        // writer goes, and only then is the buffer read. Read earlier, the PDF could be
        // incomplete.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        painter.drawText(QPointF(400, 800), QStringLiteral("RG de ANA LIMA"));
    }
    return buffer.data();
}

QByteArray pngBytes(const QColor& color) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Keys and banks are plain texts here and not arrays. The same record serves as a row of the list
// and as the answer for the single payee.
QJsonObject ana() {
    return QJsonObject{{"id", 7},
                       {"nome_completo", "ANA LIMA"},
                       {"cpf_cnpj", "12345678909"},
                       {"telefone", "41999998888"},
                       {"tem_foto", false},
                       {"chaves_pix", "ana@exemplo.com"},
                       {"bancos", "Nubank ag 0001 cc 12345-6"}};
}

// Covers the sparse case: a name in small letters that the screen shows in capitals, a null
// document and an empty text of keys.
QJsonObject bruno() {
    return QJsonObject{
        {"id", 8}, {"nome_completo", "bruno souza"}, {"cpf_cnpj", QJsonValue()}, {"chaves_pix", ""}};
}

// A negative count leaves its field out, while 0 is written. wrap(rows, 12, 2) gives both totals
// beside the data.
QByteArray wrap(const QJsonValue& data, qint64 total = -1, qint64 filtered = -1) {
    QJsonObject body{{"data", data}};
    if (total >= 0) body.insert("total_cadastros", total);
    if (filtered >= 0) body.insert("total_filtrados", filtered);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The company's payees on the fake server: the list searches by name or document, Ana's
// record changes as the screens save it.
struct PayeeServer {
    // Several handlers capture this object and stay registered on the server, so it must not be
    // moved and must live as long as requests can come in. cleanup() drops it after the windows
    // are gone.
    explicit PayeeServer(test::FakeApiServer& server) {
        server.on("GET", "/api/usuarios-pagamento", [this](const test::RecordedRequest& r) {
            // An empty search returns both rows. Bruno's null document reads as an empty text, so
            // a search by digits finds only Ana, and he can be found by name alone.
            const QString q = r.query.queryItemValue("q");
            QJsonArray rows;
            for (const QJsonObject& row : {record, bruno()})
                if (q.isEmpty() || row.value("cpf_cnpj").toString().contains(q) ||
                    row.value("nome_completo").toString().contains(q, Qt::CaseInsensitive))
                    rows.append(row);
            // The total stays 12 whatever is found, while the filtered count follows the rows, so
            // the tests can tell the two counters apart.
            return test::FakeResponse::json(200, wrap(rows, 12, rows.size()));
        });
        server.on("GET", "/api/usuarios-pagamento/7", [this](const test::RecordedRequest&) {
            return test::FakeResponse::json(200, wrap(record));
        });
        server.on("GET", "/api/usuarios-pagamento/8",
                  [](const test::RecordedRequest&) { return test::FakeResponse::json(200, wrap(bruno())); });
        server.onJson("GET", "/api/usuarios-pagamento/verificar-documento", 200, R"({"duplicado":false})");
        // Only the phone is taken over into the record. The other fields of the body are checked
        // by the test in the recorded request.
        server.on("PUT", "/api/usuarios-pagamento/7", [this](const test::RecordedRequest& r) {
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            record.insert("telefone", body.value("telefone"));
            return test::FakeResponse::json(200, wrap(record));
        });
        // Stores the address in the record but answers with the address alone, not with the whole
        // payee.
        server.on("PUT", "/api/usuarios-pagamento/7/endereco", [this](const test::RecordedRequest& r) {
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            record.insert("endereco", body);
            return test::FakeResponse::json(200, wrap(body));
        });
        // The upload's content is not read. The answer holds just the id; name and type go into
        // the record, where the next read finds them. Id 31 must match the path of the content
        // handler below.
        server.on("POST", "/api/usuarios-pagamento/7/documentos", [this](const test::RecordedRequest&) {
            record.insert("documentos", QJsonArray{QJsonObject{{"id", 31},
                                                               {"nome_original", "rg_ana.pdf"},
                                                               {"tipo", "identidade"},
                                                               {"content_type", "application/pdf"}}});
            record.insert("documentos_count", 1);
            return test::FakeResponse::json(201, R"({"data":{"id":31}})");
        });
        server.on("GET", "/api/usuarios-pagamento/documentos/31/conteudo", [](const test::RecordedRequest&) {
            test::FakeResponse r;
            r.body = onePagePdf();
            r.contentType = "application/pdf";
            return r;
        });
        server.onJson("DELETE", "/api/usuarios-pagamento/8", 200, R"({"ok":true})");
    }
    // Initialised before the constructor body runs. The handlers read it when a request arrives,
    // not when they are registered, so they answer with the latest saved state.
    QJsonObject record = ana();
};

// The outcome of the wait is dropped on purpose: a dialog that does not appear in time gives
// nullptr, and the caller has to check for it.
VarkenDialog* waitDialog(const QString& title, test::FakeClock& clock) {
    VarkenDialog* dialog = nullptr;
    (void)test::waitPaced([&] { return (dialog = test::openVarkenDialog(title)) != nullptr; }, clock);
    return dialog;
}

// Hidden previews are passed over, because a closed one can still exist until its deletion has
// run.
PdfPreviewScreen* shownPdfPreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PdfPreviewScreen*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// A dismissed bar counts as no message, so an old text cannot satisfy a later check.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar && !bar->isDismissed() ? bar->text() : QString();
}

// Compares with the name as the row presents it, so Bruno is found as "BRUNO SOUZA". Tests call
// this again after a reload instead of keeping the pointer.
QWidget* rowNamed(PaymentUserManagementScreen* screen, const QString& name) {
    for (QWidget* row : screen->rows())
        if (row->accessibleName() == name) return row;
    return nullptr;
}

}  // namespace payment_user_management_screen_test_detail

// Server, record and window are new for each test function. The file picker is the exception: it
// lives as long as the class, so cleanup() has to empty its answers.
class PaymentUserManagementScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<NetworkImageLoader> m_images;
    std::unique_ptr<test::PublicGeoServices> m_geo;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<payment_user_management_screen_test_detail::PayeeServer> m_payees;
    test::FakeFilePicker m_picker;
    // The page opened as a task; only the first test sets it. It finishes when the page is closed.
    std::unique_ptr<test::RunningTask<std::optional<JsonObject>>> m_page;
    std::unique_ptr<QWidget> m_window;

    // The page is a top-level window of its own, so it is not searched for below m_window. The
    // QPointer turns null when the screen is deleted, and a wait can call this before the page is
    // up.
    QPointer<PaymentUserManagementScreen> pageScreen() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("paymentUsersPage") && w->isVisible())
                return w->findChild<PaymentUserManagementScreen*>();
        return nullptr;
    }

  private Q_SLOTS:
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_fx = std::make_unique<test::DataSourceFixture>();
        // Signing in comes before the screens, since their requests carry the session; the avatar
        // test checks the token that is sent.
        m_fx->signIn();
        m_geo = std::make_unique<test::PublicGeoServices>();
        // The path has the CEP as bare digits although the answer writes it with a hyphen. The uf
        // of this answer later has to show up as estado in the saved address.
        m_geo->server.onJson(
            "GET", QStringLiteral("/cep/ws/80010000/json/"), 200,
            QStringLiteral(R"({"cep":"80010-000","logradouro":"Rua XV de Novembro","complemento":"",)"
                           R"("bairro":"Centro","localidade":"Curitiba","uf":"PR"})")
                .toUtf8());
        // The handlers must be in place before a screen is created, because the list is requested
        // without further action by the test.
        m_payees = std::make_unique<payment_user_management_screen_test_detail::PayeeServer>(m_fx->server);
        SalesLocalDataSource* ds = m_fx->dataSource.get();
        // Images are fetched through the signed-in data source, which is how the photo request
        // gets its Authorization header.
        m_images = std::make_unique<NetworkImageLoader>(NetworkImageLoader::authenticatedFetch(ds));
        NetworkImageLoader::setInstance(m_images.get());
        FilePicker::setInstance(&m_picker);
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        // Rejecting the dialogs lets code that waits for an answer go on, so that the page task
        // below can finish.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        // The task was started with the window and the data source, so both must stay until it is
        // done.
        if (m_page) (void)test::waitFor([this] { return m_page->done; });
        m_page.reset();
        m_window.reset();
        // Runs pending deleteLater() calls while the image loader, picker and server are still
        // there for the destructors.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The picker and the loader are cleared only now that no widget is left that could ask for
        // them.
        FilePicker::setInstance(nullptr);
        NetworkImageLoader::setInstance(nullptr);
        m_picker.answers.clear();
        m_payees.reset();
        m_geo.reset();
        m_fx.reset();
        m_clock.reset();
    }

    // A payee found by part of its CPF, its contact corrected, its address found by CEP and
    // saved, an identity PDF uploaded and viewed in the preview.
    void findCorrectAndCompleteAPayee() {
        namespace d = payment_user_management_screen_test_detail;
        test::FakeClock& clock = *m_clock;
        PaymentUserManagementScreen::Options options;
        // The last part of the test opens a document, so the permission is granted here.
        options.canViewDocuments = [] { return true; };
        m_page = test::startTask(openPaymentUserManagementPage(m_window.get(), *m_fx->dataSource, options));
        auto& page = m_page;
        QPointer<PaymentUserManagementScreen> screen;
        QVERIFY(
            test::waitPaced([&] { return (screen = pageScreen()) && screen->rows().size() == 2; }, clock));
        // Both numbers come from the server's answer: two rows sent, and 12 as the fixed total.
        QCOMPARE(screen->countersLabel()->text(), QStringLiteral("Filtrados: 2 | Total de cadastros: 12"));
        // A null document gets a label saying so, whereas an empty text of keys gets no label at
        // all.
        QVERIFY(
            d::rowNamed(screen, "BRUNO SOUZA")->findChild<QLabel*>(QStringLiteral("paymentUserNoDocument")));
        QVERIFY(!d::rowNamed(screen, "BRUNO SOUZA")->findChild<QLabel*>(QStringLiteral("paymentUserPix")));
        test::grabToPng(screen->window(), QStringLiteral("payee_register_list"));

        // Typing at a person's pace: one request, 400 ms after the last key.
        m_fx->server.clear();
        screen->searchField()->setFocus();
        // "456" lies inside Ana's 12345678909. Three keys at this pace must give one request with
        // the full text, none for "4" or "45".
        test::typeAtPace(screen->searchField(), QStringLiteral("456"), clock);
        QVERIFY(test::waitPaced([&] { return screen->rows().size() == 1; }, clock));
        const auto lists = m_fx->server.requestsTo("GET", "/api/usuarios-pagamento");
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists.first().query.queryItemValue("q"), QStringLiteral("456"));
        QCOMPARE(screen->countersLabel()->text(), QStringLiteral("Filtrados: 1 | Total de cadastros: 12"));

        // Open it and correct the contact.
        QVERIFY(test::waitPaced(
            [&] { return d::rowNamed(screen, "ANA LIMA") && d::rowNamed(screen, "ANA LIMA")->isVisible(); },
            clock));
        // The row is looked up after the search, since the list from before it has been replaced.
        test::click(d::rowNamed(screen, "ANA LIMA"));
        UserDetailSheet* sheet = nullptr;
        QVERIFY(test::waitPaced([&] { return (sheet = screen->openSheet()) && sheet->isVisible(); }, clock));
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("ANA LIMA"));
        // The save button stays hidden until editing starts.
        QVERIFY(!sheet->saveUserButton()->isVisible());
        test::click(sheet->editButton());
        QVERIFY(sheet->saveUserButton()->isVisible());
        QVERIFY(sheet->nomeField()->isVisible());
        // The field masks what is typed, 41988887777 to (41) 98888-7777, while the request further
        // down must hold the bare digits.
        test::replaceText(sheet->telefoneField(), QStringLiteral("41988887777"));
        QCOMPARE(sheet->telefoneField()->text(), QStringLiteral("(41) 98888-7777"));
        test::grabToPng(sheet->window(), QStringLiteral("payee_sheet_editing"));
        // Clearing drops the recorded requests while the handlers go on answering, so the count
        // below covers this save alone.
        m_fx->server.clear();
        test::click(sheet->saveUserButton());
        // Saving the contact closes the sheet; saving the address further down leaves it open.
        QVERIFY(test::waitPaced([&] { return !screen->openSheet(); }, clock));
        const auto updates = m_fx->server.requestsTo("PUT", "/api/usuarios-pagamento/7");
        QCOMPARE(updates.size(), 1);
        const QJsonObject sent = QJsonDocument::fromJson(updates.first().body).object();
        QCOMPARE(sent.value("telefone").toString(), QStringLiteral("41988887777"));
        // The untouched fields are sent along too, the document without its mask.
        QCOMPARE(sent.value("nome_completo").toString(), QStringLiteral("ANA LIMA"));
        QCOMPARE(sent.value("cpf_cnpj").toString(), QStringLiteral("12345678909"));
        // The name was not changed, so the question about the holder's name must not be open.
        QVERIFY(!test::openVarkenDialog(QStringLiteral("Confirme o nome do titular")));

        // Open it again: the address by CEP.
        QVERIFY(test::waitPaced([&] { return !screen->controller().state().busy; }, clock));
        m_fx->server.clear();
        QVERIFY(test::waitPaced(
            [&] { return d::rowNamed(screen, "ANA LIMA") && d::rowNamed(screen, "ANA LIMA")->isVisible(); },
            clock));
        test::click(d::rowNamed(screen, "ANA LIMA"));
        QVERIFY(test::waitPaced([&] { return (sheet = screen->openSheet()) && sheet->isVisible(); }, clock));
        // The saved phone has made the round trip: PUT changed the record, and the sheet shows it
        // as bare digits in its info view.
        QVERIFY(test::waitPaced(
            [&] { return sheet->findChild<QLabel*>("infoTelefone")->text() == "41988887777"; }, clock));
        // The sheet reads the record again when it opens; its answer refills the address, so
        // the CEP is looked up once it is in, as an operator would after the sheet settled.
        QVERIFY(test::waitPaced([&] { return sheet->controller().state().endereco.revision >= 2; }, clock));
        EnderecoFormFields* endereco = sheet->enderecoFields();
        // Typed without the hyphen, in the form the lookup path above expects.
        test::replaceText(endereco->cep(), QStringLiteral("80010000"));
        test::click(endereco->buscarCep());
        QVERIFY(
            test::waitPaced([&] { return endereco->logradouro()->text() == "Rua XV de Novembro"; }, clock));
        test::replaceText(endereco->numero(), QStringLiteral("120"));
        test::click(sheet->saveEnderecoButton());
        QVERIFY(test::waitPaced(
            [&] { return !m_fx->server.requestsTo("PUT", "/api/usuarios-pagamento/7/endereco").isEmpty(); },
            clock));
        const QJsonObject address =
            QJsonDocument::fromJson(
                m_fx->server.requestsTo("PUT", "/api/usuarios-pagamento/7/endereco").first().body)
                .object();
        // Street and state were never typed; they come from the CEP answer, whose "uf" is sent as
        // "estado". Only the number was entered by hand.
        QCOMPARE(address.value("logradouro").toString(), QStringLiteral("Rua XV de Novembro"));
        QCOMPARE(address.value("estado").toString(), QStringLiteral("PR"));
        QCOMPARE(address.value("numero").toString(), QStringLiteral("120"));
        QVERIFY(test::waitPaced([&] { return d::snackText(sheet) == "Endereço salvo com sucesso."; }, clock));
        QVERIFY(sheet->isVisible());

        // A PDF uploaded and viewed.
        QVERIFY(sheet->findChild<QLabel*>("detailDocsEmpty"));
        // The answer has to be ready before the click, because the picker is asked as part of
        // handling it.
        m_picker.answers = {test::FakeFilePicker::pdf(QStringLiteral("rg_ana.pdf"))};
        test::click(sheet->uploadDocumentButton());
        QToolButton* view = nullptr;
        // The button appears once the document is in the sheet's list, so this waits for the
        // upload and for the new list.
        QVERIFY(test::waitPaced(
            [&] { return (view = test::findShownByName<QToolButton>(sheet, "detailDocumentoVer")); }, clock));
        // The order of the extensions is compared as well.
        QCOMPARE(m_picker.askedExtensions.last(), (QStringList{"jpg", "jpeg", "png", "pdf"}));
        QCOMPARE(d::snackText(sheet), QStringLiteral("Documento enviado (criptografado)."));
        test::grabToPng(sheet->window(), QStringLiteral("payee_sheet_documents"));
        test::click(view);
        PdfPreviewScreen* preview = nullptr;
        QVERIFY(test::waitPaced([&] { return (preview = d::shownPdfPreview()); }, clock));
        // A page count of 1 shows that the downloaded bytes were read as a PDF, not just that a
        // window opened.
        QCOMPARE(preview->pageCount(), 1);
        QCOMPARE(preview->title(), QStringLiteral("rg_ana.pdf"));
        test::grabToPng(preview, QStringLiteral("payee_document_preview"));
        test::click(preview->closeButton());
        // The message about the audit is looked for after the preview has been closed, on the
        // sheet below it.
        QVERIFY(test::waitPaced(
            [&] { return d::snackText(sheet) == "Visualizacao registrada na auditoria."; }, clock));

        test::click(sheet->closeButton());
        QVERIFY(test::waitPaced([&] { return !screen->openSheet(); }, clock));
        // The back button is searched in the whole window, not in the screen widget.
        test::click(test::findByName<QToolButton>(screen->window(), QStringLiteral("paymentUsersBack")));
        QVERIFY(test::waitPaced([&] { return page->done; }, clock));
        // The task has a result, and the optional inside it is empty: leaving by the back button
        // returns no payee.
        QVERIFY(!*page->result);
    }

    void theClientsScreenShowsTheRegister() {
        namespace d = payment_user_management_screen_test_detail;
        ClientsScreen::Services services;
        auto* clients = new ClientsScreen(*m_fx->dataSource, services, m_window.get());
        clients->resize(m_window->size());
        clients->show();
        QCOMPARE(clients->tabs()->tabText(1), QStringLiteral("Conta e PIX"));
        // The payee tab is fetched after the switch, so the test does not need it to exist before
        // it is first shown.
        clients->tabs()->setCurrentIndex(1);
        PaymentUserManagementScreen* payees = clients->payeesTab();
        // Embedded, the register leaves out its own app bar, since the clients screen around it
        // has one place for the tabs already.
        QVERIFY(payees->options().embedded);
        QVERIFY(!payees->findChild<QWidget*>(QStringLiteral("paymentUsersAppBar")));
        QVERIFY(test::waitPaced([&] { return payees->rows().size() == 2; }, *m_clock));
        QVERIFY(d::rowNamed(payees, "ANA LIMA"));
        // The list masks the document, 12345678909 to 123.456.789-09, though the record holds only
        // digits.
        QCOMPARE(d::rowNamed(payees, "ANA LIMA")->findChild<QLabel*>("paymentUserDocument")->text(),
                 QStringLiteral("CPF/CNPJ: 123.456.789-09"));
        test::grabToPng(m_window.get(), QStringLiteral("payee_register_clients_tab"));
    }

    void deletionWantsTheShownCode() {
        namespace d = payment_user_management_screen_test_detail;
        test::FakeClock& clock = *m_clock;
        PaymentUserManagementScreen::Options options;
        // Embedded, the screen can be placed straight into the test window, with no page task to
        // wait for.
        options.embedded = true;
        auto* screen = new PaymentUserManagementScreen(*m_fx->dataSource, options, m_window.get());
        screen->resize(m_window->size());
        screen->show();
        QVERIFY(test::waitPaced([&] { return screen->rows().size() == 2; }, clock));
        test::click(d::rowNamed(screen, "BRUNO SOUZA")->findChild<QToolButton*>("paymentUserDelete"));
        VarkenDialog* dialog = d::waitDialog(QStringLiteral("Excluir cadastro"), clock);
        QVERIFY(dialog);
        QCOMPARE(dialog->messageLabel()->text(),
                 QStringLiteral("Para excluir o cadastro de \"BRUNO SOUZA\", digite o código abaixo:"));
        // The code is read from the dialog, as the test cannot know it beforehand.
        const QString code = test::findByName<QLabel>(dialog, "deleteCode")->text();
        auto* field = test::findByName<QLineEdit>(dialog, "deleteCodeField");
        // Focus may arrive through the event loop, so the check is repeated for a while instead of
        // made once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
        // The letter is dropped and the rest cut to four digits, so "a12345" becomes "1234".
        test::typeText(field, QStringLiteral("a12345"));
        QCOMPARE(field->text(), QStringLiteral("1234"));
        // The shown code could itself be 1234; then 4321 is used, so the entry is wrong in each
        // case.
        const QString wrong = code == QLatin1String("1234") ? QStringLiteral("4321") : QStringLiteral("1234");
        test::replaceText(field, wrong);
        // Return confirms like the button does. With a wrong code the dialog must stay open, name
        // the error and send nothing.
        test::pressKey(field, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(test::findByName<QLabel>(dialog, "deleteCodeError")->text(),
                 QStringLiteral("Código incorreto. Digite exatamente ") + code + QStringLiteral("."));
        test::grabToPng(dialog, QStringLiteral("payee_delete_code"));
        QVERIFY(m_fx->server.requestsTo("DELETE", "/api/usuarios-pagamento/8").isEmpty());
        test::replaceText(field, code);
        test::click(dialog->actionButton(QStringLiteral("Excluir cadastro")));
        // The request is awaited before the message, so a failure tells which of the two did not
        // come.
        QVERIFY(test::waitPaced(
            [&] { return !m_fx->server.requestsTo("DELETE", "/api/usuarios-pagamento/8").isEmpty(); },
            clock));
        QVERIFY(
            test::waitPaced([&] { return d::snackText(screen) == "Cadastro excluído com sucesso."; }, clock));
    }

    void avatarPreviewFollowsTheMouse() {
        namespace d = payment_user_management_screen_test_detail;
        test::FakeClock& clock = *m_clock;
        // Registered here because PayeeServer has no answer for photos.
        m_fx->server.on("GET", "/api/usuarios-pagamento/7/foto", [](const test::RecordedRequest&) {
            test::FakeResponse r;
            r.body = d::pngBytes(QColor(0x2E, 0x7D, 0x32));
            r.contentType = "image/png";
            return r;
        });
        // With an id, a photo flag and no address, the avatar asks for the photo under the payee's
        // own path.
        auto* avatar =
            new UsuarioPagamentoAvatar(7, QStringLiteral("ANA LIMA"), true, QString(), 28, m_window.get());
        avatar->setHoverPreview(true);
        bool hovered = false;
        avatar->setHoverCallback([&hovered](bool in) { hovered = in; });
        avatar->move(40, 40);
        avatar->show();
        QVERIFY(test::waitPaced([&] { return avatar->loader().hasBytes(); }, clock));
        const auto photos = m_fx->server.requestsTo("GET", "/api/usuarios-pagamento/7/foto");
        QCOMPARE(photos.size(), 1);
        QCOMPARE(photos.first().header("Authorization"), QByteArray("Bearer tok-123"));

        // The avatar sits at 40,40, so the local point 5,5 is 45,45 in the window. sendEvent()
        // does not take ownership, so the same event can be sent again below.
        QEnterEvent enter(QPointF(5, 5), QPointF(45, 45), QPointF(45, 45));
        QApplication::sendEvent(avatar, &enter);
        QVERIFY(hovered);
        QWidget* preview = avatar->previewWidget();
        QVERIFY(preview && preview->isVisible());
        // Without this the preview could take the mouse from the avatar, which would then see a
        // leave event and close it.
        QVERIFY(preview->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The preview opens 12 pixels to the right of the avatar and 8 pixels above its top: x is
        // 40 plus the width plus 12, y is 40 minus 8.
        QCOMPARE(preview->pos(), QPoint(40 + avatar->width() + 12, 32));
        test::grabToPng(m_window.get(), QStringLiteral("payee_avatar_preview"));
        // Out and back within 120 ms: the same preview stays.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(avatar, &leave);
        // 80 ms is still inside the delay. The 200 ms after the return go well past it, so a
        // closing timer that had not been stopped would show here.
        clock.advance(80);
        QApplication::sendEvent(avatar, &enter);
        clock.advance(200);
        QCOMPARE(avatar->previewWidget(), preview);
        QApplication::sendEvent(avatar, &leave);
        // One millisecond more than the delay, and this time the mouse does not come back.
        clock.advance(121);
        QVERIFY(!avatar->previewWidget());
        QVERIFY(!hovered);
        // Only the radius or the name: no new request; a new address: a new one.
        avatar->setRadius(36);
        avatar->setPayee(7, QStringLiteral("ANA"), true, QString());
        // The count includes the first load, so 1 means that neither change fetched the photo
        // again.
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/usuarios-pagamento/7/foto").size(), 1);
        // Another host gets no session.
        m_fx->server.on("GET", "/cdn/ana.png", [](const test::RecordedRequest&) {
            test::FakeResponse r;
            r.body = QByteArray("not an image");
            r.contentType = "image/png";
            return r;
        });
        // Both names lead to the same fake server, but they differ as hosts. That makes the
        // address foreign and still lets the test see the request.
        QString other = m_fx->server.baseUrl() + QStringLiteral("/cdn/ana.png");
        other.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        avatar->setPayee(7, QStringLiteral("ANA"), true, other);
        QVERIFY(test::waitPaced([&] { return !m_fx->server.requestsTo("GET", "/cdn/ana.png").isEmpty(); },
                                clock));
        QVERIFY(!m_fx->server.requestsTo("GET", "/cdn/ana.png").first().hasHeader("Authorization"));
        // The initial can be checked only when loading is over, for until then the bad bytes may
        // not have been tried.
        QVERIFY(test::waitPaced([&] { return !avatar->loader().loading(); }, clock));
        // Undecodable bytes: the initial.
        QCOMPARE(avatar->initial(), QStringLiteral("A"));

        // No photo, no id: nothing asked; the framed preview says so.
        m_fx->server.clear();
        // The flag says there is a photo, but id 0 and an empty address leave nowhere to ask for
        // it.
        auto* framed =
            new UsuarioPagamentoFotoPreview(0, QStringLiteral("BRUNO"), true, QString(), m_window.get());
        framed->setGeometry(200, 40, 220, 220);
        framed->show();
        auto* plain =
            new UsuarioPagamentoAvatar(8, QStringLiteral("bruno"), false, QString(), 22, m_window.get());
        plain->show();
        // A real wait, not the fake clock: it lets the event loop deliver a request that should
        // not have been made before the list is checked.
        QTest::qWait(20);
        QVERIFY(m_fx->server.requests.isEmpty());
        QCOMPARE(framed->placeholderText(), QStringLiteral("Sem foto de BRUNO"));
        // The initial is a capital although the name is given in small letters.
        QCOMPARE(plain->initial(), QStringLiteral("B"));
        // Hover preview was not switched on here, and there is no photo to enlarge either.
        QVERIFY(!plain->previewAllowed());
        test::grabToPng(framed, QStringLiteral("payee_foto_placeholder"));
    }
};

VK_TEST_CLASS(PaymentUserManagementScreenTest)
#include "test_payment_user_management_screen.moc"
