#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/view/entrada_saida_carga_tab.h"
#include "presentation/features/sales/widgets/carga_fotos_dialogs.h"
#include "presentation/features/sales/widgets/carga_registro_dialogs.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "presentation/widgets/selection_dialog.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/keyboard_checks.h"
#include "support/pdf_reader.h"
#include "support/qr_reader.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPdfDocument>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include <memory>

using namespace vk;

namespace test_carga_registro_tab_detail {

const QString kRascunho = QStringLiteral("/api/balanceiro/saidas-carga/rascunho");
const QString kSaidas = QStringLiteral("/api/balanceiro/saidas-carga");

QByteArray jpeg() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return out;
}

}  // namespace test_carga_registro_tab_detail

// The operator's load on screen, offscreen over the fake company server: a truck, a weighed
// line and one without weight, and a phone photo arriving through the QR session.
class EntradaSaidaCargaRegistroTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_window;
    EntradaSaidaCargaTab* m_tab = nullptr;
    int m_registrados = 0;
    int m_fotosServidas = 0;
    int m_cuponsPedidos = 0;
    int m_proximaLinha = 500;

    const EntradaSaidaCargaTabState& s() const { return m_tab->controller().state(); }
    template <class T>
    T* waitDialog() {
        T* found = nullptr;
        test::waitFor([&found] { return (found = test::openDialog<T>()) != nullptr; });
        return found;
    }

    static void applyLook(bool dark) {
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
    }

  private Q_SLOTS:
    void init() {
        using namespace test_carga_registro_tab_detail;
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
        m_registrados = 0;
        m_fotosServidas = 0;
        m_cuponsPedidos = 0;
        test::FakeApiServer& server = m_fx->server;
        server.onJson("GET", "/api/supplies/categories", 200, "[]");
        server.onJson("GET", "/api/supplies/items", 200, "[]");
        server.onJson("GET", "/api/balanceiro/saidas-carga/rascunhos", 200, R"({"items":[]})");
        server.onJson("POST", kRascunho, 201, R"({"operacao_grupo_id":"g1"})");
        server.onJson("PATCH", kRascunho + "/g1", 200, "{}");
        m_proximaLinha = 500;
        server.on("POST", kRascunho + "/g1/itens", [this](const test::RecordedRequest& r) {
            Q_UNUSED(r);
            return test::FakeResponse::json(
                201,
                QByteArray(R"({"id":)") + QByteArray::number(++m_proximaLinha) + R"(,"numero_operacao":44})");
        });
        server.onJson("GET", kRascunho + "/g1/imagens-operacao", 200, R"({"items":[]})");
        server.on("GET", kSaidas + "/*", [this](const test::RecordedRequest& r) {
            // The first line's photos appear once the phone has sent one.
            if (r.path.endsWith("/imagens") && r.path.contains("/501/") && m_fotosServidas > 0)
                return test::FakeResponse::json(200,
                                                R"({"items":[{"id":70,"content_url":"/media/70.jpg"}]})");
            if (r.path.contains("/upload-sessao/tk"))
                return test::FakeResponse::json(200, R"({"status":"aberta"})");
            return test::FakeResponse::json(200, R"({"items":[]})");
        });
        server.on("GET", "/media/70.jpg", [](const test::RecordedRequest&) {
            test::FakeResponse answer{200, jpeg(), "image/jpeg"};
            return answer;
        });
        server.onJson("POST", kSaidas + "/upload-sessao", 201,
                      "{\"token\":\"tk\",\"url\":\"https://fotos.exemplo.test/s/tk\"}");
        server.onJson("POST", kSaidas + "/upload-sessao/tk/cancelar", 200, "{}");
        server.onJson("GET", "/api/employees", 200, R"([{"codigo":7,"nome":"Carla Souza"}])");
        server.onJson("POST", kRascunho + "/g1/finalizar", 200, R"({"count":2})");
    }
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        test::waitFor([] { return true; });
        m_tab = nullptr;
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_clock.reset();
        m_fx.reset();
        applyLook(false);
    }

    void aLoadFromTheTruckToItsTicket_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void aLoadFromTheTruckToItsTicket() {
        QFETCH(bool, dark);
        const QString look = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        applyLook(dark);
        EntradaSaidaCargaTabController::Services services;
        services.dataSource = m_fx->dataSource.get();
        MaterialItem cobre;
        cobre.id = QStringLiteral("5");
        cobre.code = QStringLiteral("COB");
        cobre.name = QStringLiteral("Cobre misto");
        MaterialItem latao;
        latao.id = QStringLiteral("6");
        latao.code = QStringLiteral("LAT");
        latao.name = QStringLiteral("Latão");
        services.materials = [cobre, latao] { return QList<MaterialItem>{cobre, latao}; };
        services.usuarioLogin = [] { return std::optional<QString>(QStringLiteral("ana")); };
        services.machineId = []() -> QCoro::Task<QString> { co_return QStringLiteral("pc-1"); };
        services.hostName = [] { return QStringLiteral("BALANCA-01"); };
        // No weigher printer answers: the ticket falls back to its preview.
        services.imprimirCupomCarga = [this](CargaCupomDados) -> QCoro::Task<bool> {
            ++m_cuponsPedidos;
            co_return false;
        };
        m_window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        m_tab = new EntradaSaidaCargaTab(
            std::move(services), [this] { ++m_registrados; }, m_window.get());
        column->addWidget(m_tab);
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(test::waitFor([this] { return !s().loading; }, m_clock.get()));
        ScannerEnterGuard::instance().ensureAttached();

        // The truck, then a weighed line by keys and one without weight by the button.
        m_tab->controller().aplicarCaminhaoSelecionado(JsonObject::parse(R"({"id":3,"placa":"ABC1D23"})"));
        QVERIFY(test::waitPaced([this] { return s().temGrupo(); }, *m_clock));
        m_tab->materialField()->setFocus();
        test::typeAtPace(m_tab->materialField(), QStringLiteral("cob"), *m_clock);
        test::enterAfterPause(m_tab->materialField(), *m_clock);
        QVERIFY(m_tab->quantidadeField()->hasFocus());
        test::typeAtPace(m_tab->quantidadeField(), QStringLiteral("12,5"), *m_clock);
        test::enterAfterPause(m_tab->quantidadeField(), *m_clock);
        QVERIFY(test::waitPaced([this] { return s().itens.size() == 1; }, *m_clock));
        QVERIFY(m_tab->materialField()->hasFocus());
        test::typeAtPace(m_tab->materialField(), QStringLiteral("lat"), *m_clock);
        test::enterAfterPause(m_tab->materialField(), *m_clock);
        test::click(m_tab->adicionarButton());
        QVERIFY(test::waitPaced([this] { return s().itens.size() == 2; }, *m_clock));
        QCOMPARE(m_tab->resumoValor(QStringLiteral("Operação"))->toolTip(), QStringLiteral("GC-44"));
        QCOMPARE(m_tab->resumoValor(QStringLiteral("Peso Total"))->toolTip(), QStringLiteral("12,50 KG"));
        QCOMPARE(m_tab->resumoValor(QStringLiteral("Itens"))->toolTip(), QStringLiteral("2"));
        QCOMPARE(m_tab->resumoValor(QStringLiteral("Caminhão"))->toolTip(),
                 QStringLiteral("ABC1D23 · Empresa"));
        QVERIFY(m_tab->registrarButton()->isEnabled());
        QVERIFY(test::waitFor([this] { return m_tab->linhaRows().size() == 3; }));  // two lines, a divider
        QVERIFY(test::findByText<QLabel>(m_tab, QStringLiteral("12,5 kg")));
        QVERIFY(test::findByText<QLabel>(m_tab, QStringLiteral("sem peso")));
        test::grabToPng(m_window.get(), QStringLiteral("carga_linhas") + look);

        // A phone photo through the QR session of the first line.
        QWidget* first = m_tab->linhaRows().first();
        test::click(test::findByName<QToolButton>(first, QStringLiteral("cargaLinhaFotos")));
        auto* fotos = waitDialog<CargaFotosLinhaDialog>();
        QVERIFY(fotos);
        QVERIFY(test::findByText<QLabel>(fotos, QStringLiteral("Nenhuma foto ainda.")));
        test::click(fotos->adicionarViaQrButton());
        auto* sessao = waitDialog<CargaSessaoFotosDialog>();
        QVERIFY(sessao);
        QCOMPARE(test::decodeQr(sessao->qrLabel()->pixmap().toImage()).value_or(QString()),
                 QStringLiteral("https://fotos.exemplo.test/s/tk"));
        test::grabToPng(sessao, QStringLiteral("carga_sessao_qr") + look);
        m_fotosServidas = 1;
        QVERIFY(test::waitPaced(
            [this] { return !s().itens[0].fotos.isEmpty() && s().itens[0].fotos[0].bytes.has_value(); },
            *m_clock));
        sessao->reject();
        QVERIFY(test::waitPaced(
            [this] {
                return !m_fx->server
                            .requestsTo("POST", "/api/balanceiro/saidas-carga/upload-sessao/tk/cancelar")
                            .isEmpty();
            },
            *m_clock));
        QVERIFY(test::waitFor([this] {
            auto* b =
                test::findByName<QToolButton>(m_tab->linhaRows().first(), QStringLiteral("cargaLinhaFotos"));
            return b && b->text() == QStringLiteral("1");
        }));

        // "Registrar": the review of the exit, with the load's lines.
        QVERIFY(test::waitFor([this] { return QApplication::activeModalWidget() == nullptr; }));
        test::click(m_tab->registrarButton());
        auto* revisao = waitDialog<CargaConfirmacaoRegistroDialog>();
        QVERIFY2(revisao, qPrintable(test::snackText(m_tab)));
        test::grabToPng(revisao, QStringLiteral("carga_revisao") + look);
        QCOMPARE(test::lowContrastTexts(revisao).join(QStringLiteral(" / ")), QString());
        QCOMPARE(test::cutLabels(revisao), QStringList());
        QCOMPARE(revisao->windowTitle(), QStringLiteral("Confirmar Saída de carga"));
        QVERIFY(test::findByText<QLabel>(revisao, QStringLiteral("GC-44")));
        QVERIFY(test::findByText<QLabel>(revisao, QStringLiteral("• COB - Cobre misto — 12,50 kg")));
        QVERIFY(test::findByText<QLabel>(revisao, QStringLiteral("• LAT - Latão — sem peso")));
        test::click(revisao->confirmarButton());

        // No line has packaging: the whole load is asked about, and "Não" goes on.
        VarkenDialog* embalagem = nullptr;
        QVERIFY(test::waitFor([&embalagem] {
            return (embalagem = test::openVarkenDialog(QStringLiteral("Bags / Pallets"))) != nullptr;
        }));
        test::click(embalagem->actionButton(QStringLiteral("Não")));

        // The marker, picked from the active employees.
        auto* responsavel = waitDialog<SelectionDialog>();
        QVERIFY(responsavel);
        QCOMPARE(responsavel->windowTitle(), QStringLiteral("Responsável pela marcação"));
        QVERIFY(test::waitFor([responsavel] {
            return responsavel->controller().state().labels.contains(QStringLiteral("Carla Souza"));
        }));
        const QRect row = responsavel->listView()->visualRect(responsavel->listView()->model()->index(0, 0));
        QTest::mouseClick(responsavel->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());

        // The finalize request carries the exit, its truck and marker, and this computer.
        QVERIFY(test::waitFor([this] {
            return !m_fx->server
                        .requestsTo("POST", test_carga_registro_tab_detail::kRascunho +
                                                QStringLiteral("/g1/finalizar"))
                        .isEmpty();
        }));
        const JsonObject body =
            JsonObject::parse(m_fx->server
                                  .requestsTo("POST", test_carga_registro_tab_detail::kRascunho +
                                                          QStringLiteral("/g1/finalizar"))
                                  .first()
                                  .body);
        QCOMPARE(body.json().value("sentido", std::string()), std::string("SAIDA"));
        QCOMPARE(body.json().value("placa", std::string()), std::string("ABC1D23"));
        QCOMPARE(body.json().value("caminhao_id", 0), 3);
        QCOMPARE(body.json().value("responsavel_marcacao_id", 0), 7);
        QCOMPARE(body.json().value("responsavel_marcacao_nome", std::string()), std::string("Carla Souza"));
        QCOMPARE(body.json().value("usuario_login", std::string()), std::string("ana"));
        QCOMPARE(body.json().value("dispositivo_id", std::string()), std::string("pc-1"));
        QCOMPARE(body.json().value("dispositivo_nome", std::string()), std::string("BALANCA-01"));

        // Registered, then the print offer: the thermal ticket with no weigher printer falls back
        // to its 80 mm preview, which carries the operation code.
        auto* impressao = waitDialog<CargaImpressaoDialog>();
        QVERIFY(impressao);
        QCOMPARE(m_registrados, 1);
        QVERIFY(s().itens.isEmpty());
        test::grabToPng(impressao, QStringLiteral("carga_impressao") + look);
        QCOMPARE(test::lowContrastTexts(impressao), QStringList());
        QCOMPARE(test::cutLabels(impressao), QStringList());
        QCOMPARE(test::unreachableButtons(impressao), QStringList());
        // With the keys: the signature box, "Não", "Cupom térmico", "PDF A4", each with its ring.
        impressao->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(impressao));
        QCOMPARE(
            test::tabChainFaults(impressao, {},
                                 impressao->findChild<QWidget*>(QStringLiteral("cargaImpressaoAssinatura"))),
            QStringList());
        test::click(impressao->cupomButton());
        QVERIFY(test::waitFor([this] { return m_cuponsPedidos == 1; }));
        auto* preview = waitDialog<PdfPreviewScreen>();
        QVERIFY(preview);
        QCOMPARE(preview->title(), QStringLiteral("Cupom GC-44"));
        QVERIFY(test::waitFor([preview] { return preview->view()->isReady(); }));
        const QByteArray pdf = preview->view()->pdf();
        QVERIFY(std::abs(test::pdfPageSize(pdf).width() - 80.0 / 25.4 * 72.0) < 2.0);
        const QString text = test::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("GC-44")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Carla Souza")), qPrintable(text));
        test::grabToPng(preview, QStringLiteral("carga_cupom_pdf") + look);
    }

    // Escape on the print offer answers "Não" as its click would, wherever the focus is: the
    // caller hears "no print", never a dismissal it might read as something else.
    void escapeOnThePrintOfferAnswersNo_data() {
        QTest::addColumn<bool>("onTheSignatureBox");
        QTest::newRow("focus where it starts") << false;
        QTest::newRow("focus on the signature box") << true;
    }
    void escapeOnThePrintOfferAnswersNo() {
        QFETCH(bool, onTheSignatureBox);
        auto asking =
            mostrarImpressaoCarga(m_window.get(), QStringLiteral("Escolha o formato para saída GC-44."));
        auto* impressao = waitDialog<CargaImpressaoDialog>();
        QVERIFY(impressao);
        impressao->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(impressao));
        QCOMPARE(impressao->focusWidget(), impressao->pdfButton());
        if (onTheSignatureBox) {
            QTest::keyClick(impressao->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QTest::keyClick(impressao->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QTest::keyClick(impressao->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(impressao->focusWidget(), impressao->assinaturaBox());
            QTest::keyClick(impressao->assinaturaBox(), Qt::Key_Space);
            QVERIFY(impressao->assinaturaBox()->isChecked());
        }
        QCOMPARE(test::escapeFault(impressao, impressao->naoButton()), QString());
        const auto escolha = test::await(std::move(asking));
        QVERIFY(escolha);
        QCOMPARE(escolha->escolha, QStringLiteral("nao"));
        QCOMPARE(m_cuponsPedidos, 0);
    }
};

VK_TEST_CLASS(EntradaSaidaCargaRegistroTabTest)
#include "test_entrada_saida_carga_registro_tab.moc"
