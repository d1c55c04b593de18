/*
 * Checks how a remote-signature form becomes the text the signer reads and an ordered JSON
 * structure, and how the form's controller guards its input. The first test class fills
 * SigvelRemotoCampos by hand and passes it straight to the builder, comparing whole texts, key
 * lists and parsed totals. The second works through the controller's setters, adicionarFoto and
 * confirmar, then reads the outcome from state(), the returned object and the aviso signal. A fake
 * clock and a fake picker replace real time and the file dialog, so a photo test must queue its
 * answer before adicionarFoto is called.
 */
#include "core/json/json.h"
#include "presentation/features/assinaturas/controller/sigvel_remoto_novo_documento_controller.h"
#include "presentation/features/assinaturas/data/sigvel_remoto_estrutura.h"
#include "support/fake_clock.h"
#include "support/fake_file_picker.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vk;

namespace sigvel_remoto_estrutura_test_detail {

// Built through MaterialLinha::toMap, so these rows carry the same trimming and default unit that
// materialLinhaMap checks.
JsonObject material(const char* descricao, const char* quantidade, const char* unidade = "kg") {
    return MaterialLinha{QString::fromUtf8(descricao), QString::fromUtf8(quantidade),
                         QString::fromUtf8(unidade)}
        .toMap();
}

// A sale with every section filled. The second material has an empty quantity, so it gets no
// "Quantidade" line of its own. The total 1234.5 prints with a point for thousands, a comma for
// decimals and two decimal places. Fixed labels have no accents while typed values keep theirs,
// which is why the tests decode this constant with fromUtf8.
const char* const kVendaEsperada =
    "Venda / carga de materiais\n"
    "\n"
    "DOCUMENTO DE VENDA / CARGA DE MATERIAIS\n"
    "----------------------------------------\n"
    "Placa do caminhao: ABC1D23\n"
    "Motorista: José Pereira\n"
    "CPF do motorista: 12345678901\n"
    "Quantidade: aproximada\n"
    "\n"
    "Materiais carregados:\n"
    "  1. Cobre misto\n"
    "     Quantidade: 120,5 kg\n"
    "  2. Sucata de ferro\n"
    "\n"
    "Valor total: R$ 1.234,50\n"
    "\n"
    "Fotos anexadas: 2 (visiveis no app Sigvel e no PDF assinado).\n"
    "\n"
    "Observacoes / texto complementar:\n"
    "Carga conferida na balança 2.\n"
    "\n"
    "Ao assinar, o motorista/cliente confirma a conferencia da carga, materiais, quantidades e valor "
    "informados neste documento.";

// The photo line comes before the typed text, and that text stands without the "Observacoes"
// heading a sale gives it.
const char* const kReciboEsperado =
    "Recibo\n"
    "\n"
    "Fotos anexadas: 1 (visiveis no app Sigvel e no PDF assinado).\n"
    "\n"
    "Recebi a quantia referente ao frete.\n"
    "\n"
    "Ao assinar, o cliente confirma o recebimento descrito neste recibo.";

// With no photos, the photo line disappears together with the blank line after it, so the title is
// followed directly by the typed text.
const char* const kTermoEsperado =
    "Termo de responsabilidade\n"
    "\n"
    "Declaro que o material é de origem lícita.\n"
    "\n"
    "Ao assinar, o cliente declara ter lido e concordado com o teor deste termo de responsabilidade.";

// Plate, driver, CPF, total, photos and notes are left out when blank, labels included. The
// quantity mode and the material list always print in a sale: an unset mode reads "exata", and an
// empty list gets its own placeholder.
const char* const kVendaVazia =
    "Carga\n"
    "\n"
    "DOCUMENTO DE VENDA / CARGA DE MATERIAIS\n"
    "----------------------------------------\n"
    "Quantidade: exata\n"
    "\n"
    "Materiais carregados:\n"
    "  (nenhum item informado)\n"
    "\n"
    "Ao assinar, o motorista/cliente confirma a conferencia da carga, materiais, quantidades e valor "
    "informados neste documento.";

// Encodes a real image in memory, because the controller decodes what it is given and arbitrary
// bytes would not do. The side length in pixels sets how much shrinking the photo needs.
QByteArray jpeg(int lado) {
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(QColor(0x20, 0x80, 0xC0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 95);
    return bytes;
}

}  // namespace sigvel_remoto_estrutura_test_detail

namespace sret_d = sigvel_remoto_estrutura_test_detail;

// Uses no controller, clock or picker, so a failure here points at formatting or parsing and not
// at form state or timing.
class SigvelRemotoEstruturaBuilderTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The body picks its input by tipo, and its last branch takes whatever is neither a sale nor a
    // receipt. A row for a new type therefore needs a branch of its own, or it is filled as a
    // term.
    void formatarTexto_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("venda_materiais") << "venda_materiais" << QString::fromUtf8(sret_d::kVendaEsperada);
        QTest::newRow("recibo") << "recibo" << QString::fromUtf8(sret_d::kReciboEsperado);
        QTest::newRow("termo") << "termo" << QString::fromUtf8(sret_d::kTermoEsperado);
    }
    // Compares the complete text, so a changed blank line or section order fails too. The sale's
    // input is padded on purpose: " abc1d23 " must come out as "ABC1D23" and " Cobre misto "
    // without its outer spaces.
    void formatarTexto() {
        QFETCH(QString, tipo);
        QFETCH(QString, esperado);
        SigvelRemotoCampos c;
        c.tipo = tipo;
        int fotos = 0;
        if (tipo == u"venda_materiais") {
            c.titulo = QStringLiteral("  Venda / carga de materiais ");
            c.placa = QStringLiteral(" abc1d23 ");
            c.motoristaNome = QString::fromUtf8(" José Pereira");
            c.motoristaCpf = QStringLiteral("12345678901");
            c.quantidadeModo = QStringLiteral("aproximada");
            c.materiais = {sret_d::material(" Cobre misto ", "120,5"),
                           sret_d::material("Sucata de ferro", "")};
            c.valorTotal = 1234.5;
            c.observacoes = QString::fromUtf8("Carga conferida na balança 2.");
            // The text needs only the number of photos; their names and bytes go into the
            // structure that montarEstrutura builds.
            fotos = 2;
        } else if (tipo == u"recibo") {
            c.titulo = QStringLiteral("Recibo");
            c.observacoes = QStringLiteral("Recebi a quantia referente ao frete.");
            c.valorTotal = 99.0;  // a receipt's text prints no load data, the value included
            c.placa = QStringLiteral("XYZ9A99");
            fotos = 1;
        } else {
            c.titulo = QStringLiteral("Termo de responsabilidade");
            c.observacoes = QString::fromUtf8("Declaro que o material é de origem lícita.");
        }
        QCOMPARE(SigvelRemotoEstruturaBuilder::formatarTexto(c, fotos), esperado);
    }

    // Sets nothing but type and title, so each other line in the expected text comes from a
    // default or from fixed wording.
    void aSaleWithoutMaterialsSaysSo() {
        SigvelRemotoCampos c;
        c.tipo = QStringLiteral("venda_materiais");
        c.titulo = QStringLiteral("Carga");
        QCOMPARE(SigvelRemotoEstruturaBuilder::formatarTexto(c, 0), QString::fromUtf8(sret_d::kVendaVazia));
    }

    // The printed name is taken from "descricao", then from "nome", and last from the fixed word
    // "Material". The maps are built by hand because MaterialLinha::toMap writes "descricao"
    // itself. The first map has no unit either, yet its quantity prints as "3 kg". A nameless row
    // still takes number 2 in the text, whereas montarEstrutura drops such a row.
    void aMaterialMapWithoutDescricaoSuppliesItsName() {
        SigvelRemotoCampos c;
        c.tipo = QStringLiteral("venda_materiais");
        c.titulo = QStringLiteral("Carga");
        Json semDescricao = Json::object();
        semDescricao["nome"] = "Alumínio";
        semDescricao["quantidade"] = "3";
        Json vazio = Json::object();
        vazio["descricao"] = "  ";
        c.materiais = {JsonObject(semDescricao), JsonObject(vazio)};
        const QString t = SigvelRemotoEstruturaBuilder::formatarTexto(c, 0);
        QVERIFY(t.contains(QString::fromUtf8("  1. Alumínio\n     Quantidade: 3 kg\n  2. Material\n")));
    }

    // The lists are compared in order, so moving a key fails as surely as losing one. Both rows
    // use the same materials and the same photo, which is why "materiais" and "anexos" appear even
    // for the blank form.
    void montarEstruturaKeepsTheKeysInOrderAndLeavesBlanksOut_data() {
        QTest::addColumn<bool>("completa");
        QTest::addColumn<QStringList>("chaves");
        QTest::newRow("everything") << true << QStringList{"versao",        "tipo",         "placa",
                                                           "motoristaNome", "motoristaCpf", "quantidadeModo",
                                                           "materiais",     "valorTotal",   "observacoes",
                                                           "anexos"};
        QTest::newRow("blank form") << false
                                    << QStringList{"versao", "tipo", "quantidadeModo", "materiais", "anexos"};
    }
    // The blank form shows absence in several ways: a plate of spaces, empty driver fields, notes
    // without a value and a total never set. Each must remove its key instead of writing an empty
    // value.
    void montarEstruturaKeepsTheKeysInOrderAndLeavesBlanksOut() {
        QFETCH(bool, completa);
        QFETCH(QStringList, chaves);
        SigvelRemotoCampos c;
        c.tipo = QStringLiteral("termo");
        c.placa = completa ? QStringLiteral(" abc1d23 ") : QStringLiteral("  ");
        c.motoristaNome = completa ? QStringLiteral(" Ana ") : QString();
        c.motoristaCpf = completa ? QStringLiteral("123") : QString();
        c.observacoes = completa ? std::optional<QString>(QStringLiteral(" obs ")) : std::nullopt;
        if (completa) c.valorTotal = 10.25;
        // The second row has a quantity but only spaces for a name. The name decides, so the row
        // is dropped and the list ends with one entry.
        c.materiais = {sret_d::material("Cobre", "2"), sret_d::material("   ", "9")};
        QList<JsonObject> anexos{AnexoFoto{QByteArray("\x89PNG", 4), QStringLiteral("a.png")}.toMap()};
        const JsonObject e = SigvelRemotoEstruturaBuilder::montarEstrutura(c, anexos);
        QCOMPARE(e.keys(), chaves);
        // Compared as JSON, so the version must be the number 1 and not the text "1".
        QVERIFY(e.json()["versao"] == Json(1));
        QCOMPARE(e.list("materiais").size(), 1);
        QCOMPARE(e.list("materiais").first().keys(), (QStringList{"descricao", "quantidade", "unidade"}));
        const JsonObject foto = e.list("anexos").first();
        QCOMPARE(foto.keys(), (QStringList{"nome", "mime", "base64"}));
        // A photo that is not JPEG is still described as one: every photo is re-encoded on attach.
        QCOMPARE(foto.text("mime"), QStringLiteral("image/jpeg"));
        // The four bytes 89 50 4E 47 form one full group of three, "iVBO", and a single byte left
        // over, "Rw" plus two padding signs.
        QCOMPARE(foto.text("base64"), QStringLiteral("iVBORw=="));
        if (completa) {
            QCOMPARE(e.text("placa"), QStringLiteral("ABC1D23"));
            QCOMPARE(e.text("motoristaNome"), QStringLiteral("Ana"));
            QCOMPARE(e.text("observacoes"), QStringLiteral("obs"));
            QCOMPARE(e.json()["valorTotal"].get<double>(), 10.25);
        }
    }

    // The quantity stays text with its decimal comma, only trimmed: " 1,5 " becomes "1,5" and not
    // the number 1.5. A unit of spaces falls back to "kg". Comparing against Json values checks
    // the stored type as well as the content.
    void materialLinhaMap() {
        const JsonObject m =
            MaterialLinha{QStringLiteral(" Cobre "), QStringLiteral(" 1,5 "), QStringLiteral(" ")}.toMap();
        QCOMPARE(m.text("descricao"), QStringLiteral("Cobre"));
        QVERIFY(m.json()["quantidade"] == Json("1,5"));
        QVERIFY(m.json()["unidade"] == Json("kg"));
    }

    void lerValorTotal_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("presente");
        QTest::addColumn<double>("valor");
        QTest::newRow("blank") << "  " << true << false << 0.0;
        QTest::newRow("decimal comma") << "1234,50" << true << true << 1234.5;
        QTest::newRow("point") << "12.5" << true << true << 12.5;
        QTest::newRow("thousands point") << "1.234,50" << true << true << 1234.5;
        QTest::newRow("comma before a point") << "1,234.50" << false << false << 0.0;
        QTest::newRow("letters") << "12a" << false << false << 0.0;
        QTest::newRow("infinity") << "inf" << false << false << 0.0;
    }
    // Two results are checked apart: the flag tells whether the text was acceptable, the optional
    // whether it held a value. Blank text is acceptable without a value, so a caller must look at
    // the flag to tell an empty field from an unreadable one.
    void lerValorTotal() {
        QFETCH(QString, texto);
        QFETCH(bool, ok);
        QFETCH(bool, presente);
        QFETCH(double, valor);
        // Starts as false, so a true afterwards can only have been written by the call.
        bool lido = false;
        const std::optional<double> v = SigvelRemotoEstruturaBuilder::lerValorTotal(texto, &lido);
        QCOMPARE(lido, ok);
        QCOMPARE(v.has_value(), presente);
        if (presente) QCOMPARE(*v, valor);
    }
};

// Each test function, and each data row, starts with a fresh form because init and cleanup run
// around it.
class SigvelRemotoNovoDocumentoControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // The controller is given a plain pointer to this picker and uses it after adicionarFoto has
    // returned, so the picker must outlive the controller.
    std::unique_ptr<test::FakeFilePicker> m_picker;
    std::unique_ptr<SigvelRemotoNovoDocumentoController> m_c;
    std::unique_ptr<QSignalSpy> m_avisos;

    // Gives an empty string when no notice was emitted, so a missing notice shows up as a failed
    // comparison; calling last() on an empty spy would not be valid.
    QString ultimoAviso() const {
        return m_avisos->isEmpty() ? QString() : m_avisos->last().first().toString();
    }
    void vendaValida() {
        m_c->onTipoChanged(QStringLiteral("venda_materiais"));
        m_c->setPlaca(QStringLiteral("abc1d23"));
        m_c->setMotoristaNome(QStringLiteral("Ana Lima"));
        m_c->setMaterial(0,
                         MaterialLinha{QStringLiteral("Cobre"), QStringLiteral("10"), QStringLiteral("kg")});
    }
    // Returns true once the controller is idle and either a photo or a notice has been added since
    // the call, so callers must still check which one came. The counts are taken first because
    // earlier photos and notices would otherwise satisfy the wait. A cancelled picker yields
    // neither and has to be waited for differently.
    bool anexar() {
        const int antes = int(m_c->state().fotos.size());
        const int avisos = int(m_avisos->size());
        m_c->adicionarFoto();
        // The photo is read and shrunk off the interface thread: real work, paced time.
        return test::waitPaced(
            [&] {
                return !m_c->state().ocupado &&
                       (m_c->state().fotos.size() > antes || m_avisos->size() > avisos);
            },
            *m_clock);
    }

  private Q_SLOTS:
    // The picker must exist before the controller that receives its pointer, and the controller
    // before the spy that connects to its signal.
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_picker = std::make_unique<test::FakeFilePicker>();
        m_c = std::make_unique<SigvelRemotoNovoDocumentoController>(m_picker.get());
        m_avisos = std::make_unique<QSignalSpy>(m_c.get(), &SigvelRemotoNovoDocumentoController::aviso);
    }
    // Releases in the reverse order of init, so the controller is gone before the picker and the
    // clock it was used with.
    void cleanup() {
        m_avisos.reset();
        m_c.reset();
        m_picker.reset();
        m_clock.reset();
    }

    // The three types treat an existing title differently. A term fills only a blank one. A
    // receipt replaces the titles belonging to the other two types but keeps one the user wrote,
    // and lower-case "termo assinado" counts as the user's. A sale overwrites whatever is there.
    void typeSwitchSetsTheTitle_data() {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("depois");
        QTest::newRow("term fills a blank title") << "  "
                                                  << "termo"
                                                  << "Termo de responsabilidade";
        QTest::newRow("term keeps a sale's title") << "Venda / carga de materiais"
                                                   << "termo"
                                                   << "Venda / carga de materiais";
        QTest::newRow("receipt replaces a term's title") << "Termo de responsabilidade"
                                                         << "recibo"
                                                         << "Recibo";
        QTest::newRow("receipt replaces a sale's title") << "Venda / carga de materiais"
                                                         << "recibo"
                                                         << "Recibo";
        QTest::newRow("receipt keeps its own title") << "Frete de junho"
                                                     << "recibo"
                                                     << "Frete de junho";
        QTest::newRow("receipt is case-sensitive") << "termo assinado"
                                                   << "recibo"
                                                   << "termo assinado";
        QTest::newRow("sale always sets its title") << "Frete de junho"
                                                    << "venda_materiais"
                                                    << "Venda / carga de materiais";
    }
    // The title has to be set before the type, since the switch decides by the title it finds. The
    // total of "5" is there only to show that the switch leaves other fields alone.
    void typeSwitchSetsTheTitle() {
        QFETCH(QString, antes);
        QFETCH(QString, tipo);
        QFETCH(QString, depois);
        m_c->setTitulo(antes);
        m_c->setValorTotal(QStringLiteral("5"));
        m_c->onTipoChanged(tipo);
        QCOMPARE(m_c->state().tipo, tipo);
        QCOMPARE(m_c->state().titulo, depois);
        QCOMPARE(m_c->state().valorTotal, QStringLiteral("5"));  // nothing else changes
    }

    // The first column names the branch that prepares the form, the second is the exact notice,
    // spelled without accents as the controller emits it.
    void refusals_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("short title, term") << "titulo-termo"
                                           << "Informe um titulo (min. 3 caracteres).";
        QTest::newRow("short title, sale") << "titulo-venda"
                                           << "Informe um titulo (min. 3 caracteres).";
        QTest::newRow("no plate") << "placa"
                                  << "Informe a placa do caminhao.";
        QTest::newRow("short driver") << "motorista"
                                      << "Informe o nome do motorista.";
        QTest::newRow("blank materials") << "materiais"
                                         << "Inclua ao menos um material.";
        QTest::newRow("short text") << "texto"
                                    << "Informe o texto do documento (min. 10 caracteres).";
        QTest::newRow("unreadable total") << "valor"
                                          << "Valor total invalido.";
    }
    // Lengths count after trimming, and the inputs sit just below the limits: "  ab " leaves 2 of
    // the 3 characters a title needs, and " 123456789 " is 11 characters as typed but 9 of the
    // required 10 once trimmed.
    void refusals() {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        if (caso == u"titulo-termo") {
            m_c->setTitulo(QStringLiteral("  ab "));
            m_c->setTexto(QStringLiteral("Texto longo o bastante"));
        } else if (caso == u"titulo-venda") {
            vendaValida();
            m_c->setTitulo(QStringLiteral("ab"));
        } else if (caso == u"placa") {
            vendaValida();
            m_c->setPlaca(QStringLiteral("   "));
        } else if (caso == u"motorista") {
            vendaValida();
            m_c->setMotoristaNome(QStringLiteral(" Jo "));
        } else if (caso == u"materiais") {
            // Leaves two lines, one with a quantity but no name and one untouched. Neither counts
            // as a material, so a quantity alone does not satisfy the rule.
            vendaValida();
            m_c->adicionarMaterial();
            m_c->setMaterial(0,
                             MaterialLinha{QStringLiteral("  "), QStringLiteral("3"), QStringLiteral("kg")});
        } else if (caso == u"texto") {
            // Only the text is set, so this case relies on a new form having an acceptable title
            // and not being a sale.
            m_c->setTexto(QStringLiteral(" 123456789 "));
        } else if (caso == u"valor") {
            vendaValida();
            m_c->setValorTotal(QStringLiteral("1,234.50"));
        }
        // Copied by value, so the comparison below uses a snapshot taken before confirmar and not
        // the live state.
        const SigvelRemotoNovoDocumentoState antes = m_c->state();
        QVERIFY(!m_c->confirmar());
        QCOMPARE(ultimoAviso(), mensagem);
        QCOMPARE(m_c->state(), antes);  // what was typed stays
    }

    // Follows one total through both outputs: the typed "1234,50" appears as "R$ 1.234,50" in the
    // text and as the number 1234.5 in the structure.
    void aSaleBecomesTheResult() {
        vendaValida();
        m_c->adicionarMaterial();
        // A nameless line beside a valid one does not block confirmation, unlike a form where no
        // line has a name.
        m_c->setMaterial(1, MaterialLinha{QStringLiteral(" "), QStringLiteral("4"), QStringLiteral("kg")});
        m_c->setValorTotal(QStringLiteral("1234,50"));
        m_c->setTtlMinutos(120);
        const std::optional<JsonObject> r = m_c->confirmar();
        QVERIFY(r);
        QCOMPARE(r->keys(), (QStringList{"titulo", "texto", "tipo", "ttl", "estrutura"}));
        QCOMPARE(r->text("titulo"), QStringLiteral("Venda / carga de materiais"));
        QCOMPARE(r->text("tipo"), QStringLiteral("venda_materiais"));
        QVERIFY(r->json()["ttl"] == Json(120));
        QVERIFY(r->text("texto").contains(QStringLiteral("Valor total: R$ 1.234,50")));
        QVERIFY(r->text("texto").contains(QStringLiteral("Placa do caminhao: ABC1D23")));
        const JsonObject e = r->object("estrutura");
        QCOMPARE(e.list("materiais").size(), 1);  // the blank line is dropped
        QCOMPARE(e.json()["valorTotal"].get<double>(), 1234.5);
        // No text was typed, which a sale allows, and the key is then absent and not empty.
        QVERIFY(!e.contains("observacoes"));
    }

    // Switching from sale to term does not clear the load fields. The plate and the total still
    // reach the structure, while the signer's text leaves the total out. The sale's title also
    // survives, because a term fills only a blank title.
    void aTermKeepsTheLoadValueInTheStructureOnly() {
        vendaValida();
        m_c->setValorTotal(QStringLiteral("50,00"));
        m_c->onTipoChanged(QStringLiteral("termo"));
        m_c->setTexto(QStringLiteral("Declaro a origem do material."));
        const std::optional<JsonObject> r = m_c->confirmar();
        QVERIFY(r);
        QCOMPARE(r->text("titulo"), QStringLiteral("Venda / carga de materiais"));
        QVERIFY(!r->text("texto").contains(QStringLiteral("Valor total")));
        QCOMPARE(r->object("estrutura").json()["valorTotal"].get<double>(), 50.0);
        QCOMPARE(r->object("estrutura").text("placa"), QStringLiteral("ABC1D23"));
    }

    // Removing the only line leaves one in place, so the form can't run out of lines to edit. With
    // two lines the same call does remove one, and an added line already has its unit set to "kg".
    void materialLinesKeepOneAtLeast() {
        m_c->removerMaterial(0);
        QCOMPARE(m_c->state().materiais.size(), 1);
        m_c->adicionarMaterial();
        QCOMPARE(m_c->state().materiais.size(), 2);
        QCOMPARE(m_c->state().materiais[1].unidade, QStringLiteral("kg"));
        m_c->removerMaterial(0);
        QCOMPARE(m_c->state().materiais.size(), 1);
    }

    // The controller is busy from the moment of the call, before the picker opens, and stopping
    // one millisecond short of the wait shows that gap. The picked name is only spaces, so the
    // photo gets a numbered one, "foto_1.jpg".
    void aPhotoIsShrunkAfterTheWaitAndNamed() {
        m_picker->answers << PickedFile{QStringLiteral("  "), QString(), sret_d::jpeg(2400)};
        m_c->adicionarFoto();
        QVERIFY(m_c->state().ocupado);
        // The picker opens only once the short wait has passed.
        m_clock->advance(SigvelRemotoNovoDocumentoController::kEsperaSeletorMs - 1);
        QVERIFY(m_picker->askedExtensions.isEmpty());
        QVERIFY(test::waitPaced([&] { return !m_c->state().ocupado; }, *m_clock));
        QCOMPARE(m_picker->askedExtensions.size(), 1);
        QVERIFY(m_picker->askedExtensions.first().contains(QStringLiteral("jpg")));
        QCOMPARE(m_c->state().fotos.size(), 1);
        QCOMPARE(m_c->state().fotos.first().nome, QStringLiteral("foto_1.jpg"));
        // The limit is 200 × 1024 bytes. The decoding check after it shows that the smaller data
        // is still an image.
        QVERIFY(m_c->state().fotos.first().bytes.size() <= 204800);
        QVERIFY(!QImage::fromData(m_c->state().fotos.first().bytes).isNull());
    }

    // Here the picker hands over a path and no bytes, so the controller reads the file itself. The
    // file is closed first so that its content is on disk, and the temporary folder must live
    // until anexar returns.
    void aPhotoFromDiskKeepsItsName() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("carga.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(sret_d::jpeg(300));
        f.close();
        m_picker->answers << test::FakeFilePicker::onDisk(QStringLiteral(" carga.jpg "), path);
        QVERIFY(anexar());
        QCOMPARE(m_c->state().fotos.size(), 1);
        QCOMPARE(m_c->state().fotos.first().nome, QStringLiteral("carga.jpg"));
    }

    void photoFailures_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("empty bytes and no path") << "vazio";
        QTest::newRow("unreadable path") << "caminho";
    }
    // Both failures lead to the same notice, and anexar returns true because of that notice, not
    // because of a photo. The last two checks make sure that nothing was added and that the form
    // isn't left busy.
    void photoFailures() {
        QFETCH(QString, caso);
        if (caso == u"vazio")
            m_picker->answers << PickedFile{QStringLiteral("a.jpg"), QString(), QByteArray()};
        else
            m_picker->answers << test::FakeFilePicker::onDisk(QStringLiteral("b.jpg"),
                                                              QStringLiteral("/nao/existe.jpg"));
        QVERIFY(anexar());
        QCOMPARE(ultimoAviso(), SigvelRemotoNovoDocumentoController::textoFalhaFoto());
        QVERIFY(m_c->state().fotos.isEmpty());
        QVERIFY(!m_c->state().ocupado);
    }

    // No answer is queued, which the fake treats as a cancelled dialog. The test waits for the
    // busy flag alone, because anexar would wait for a photo or notice that never comes.
    void aCancelledPickerAddsNothingAndSaysNothing() {
        m_c->adicionarFoto();
        QVERIFY(test::waitFor([&] { return !m_c->state().ocupado; }, m_clock.get()));
        QVERIFY(m_c->state().fotos.isEmpty());
        QVERIFY(m_avisos->isEmpty());
    }

    // Six photos with the same name are accepted, so names need not be unique. The seventh is
    // refused within the call itself: the notice is checked without any waiting, and the answer
    // still in the queue proves the picker stayed shut.
    void theSeventhPhotoIsRefused() {
        const QByteArray bytes = sret_d::jpeg(40);
        for (int i = 0; i < 6; ++i) {
            m_picker->answers << PickedFile{QStringLiteral("f.jpg"), QString(), bytes};
            QVERIFY(anexar());
        }
        QCOMPARE(m_c->state().fotos.size(), 6);
        m_picker->answers << PickedFile{QStringLiteral("f.jpg"), QString(), bytes};
        m_c->adicionarFoto();
        QCOMPARE(ultimoAviso(), QStringLiteral("Limite de 6 fotos."));
        QVERIFY(!m_c->state().ocupado);
        QCOMPARE(m_picker->answers.size(), 1);  // the picker was not opened
        m_c->removerFoto(0);
        QCOMPARE(m_c->state().fotos.size(), 5);
    }

    // The text is made valid first, so only the busy state can explain the refusal. Once the
    // picker has ended without a photo, the same form is confirmed unchanged.
    void noConfirmationWhileAPhotoIsAttached() {
        m_c->setTexto(QStringLiteral("Texto longo o bastante"));
        m_c->adicionarFoto();
        QVERIFY(m_c->state().ocupado);
        QVERIFY(!m_c->confirmar());
        QVERIFY(test::waitFor([&] { return !m_c->state().ocupado; }, m_clock.get()));
        QVERIFY(m_c->confirmar());
    }
};

// Both classes use Q_OBJECT inside a .cpp file, so the moc output has to be included at the end of
// this same file.
VK_TEST_CLASS(SigvelRemotoEstruturaBuilderTest)
VK_TEST_CLASS(SigvelRemotoNovoDocumentoControllerTest)
#include "test_sigvel_remoto_estrutura.moc"
