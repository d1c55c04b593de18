/*
 * Checks how a load entry, given as JSON text, turns into CargaCupomDados and then into PDF text.
 * Each test builds the entry with obj(), passes it through cargaCupomDadosFromOperacao and
 * compares the result; the last one goes on to buildCargaCupomPdf and reads the words back out.
 * The fake clock set in init() supplies "now" for entries that carry no usable time, so expected
 * dates can be written as constants.
 */
#include "core/time/clock.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"
#include "utils/carga_cupom_pdf.h"

#include <QTest>

using namespace vk;
using vk::test::await;

namespace test_carga_cupom_dados_detail {

JsonObject obj(const char* text) {
    return JsonObject::parse(QByteArray(text));
}

}  // namespace test_carga_cupom_dados_detail

// The load ticket read from a load entry of the weigher station (or one load line): title, time,
// people, lines and totals, and the thermal PDF it becomes when no weigher printer takes it.
class CargaCupomDadosTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;

  private Q_SLOTS:
    // Runs before each data row as well as each plain test. Day 6 and month 5 differ, so a swapped
    // dd/MM would show up as 05/06/2026.
    void init() { m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9))); }
    void cleanup() { m_clock.reset(); }

    void header_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("hora");
        // Bare literals are stored as QString, while the entry column is QByteArray and needs the
        // explicit wrapper. Without "sentido" the entry counts as an exit.
        QTest::newRow("no direction is an exit")
            << QByteArray(R"({"codigo_operacao":" GC-4 ","finalizado_em":"2026-03-07T09:30:00"})")
            << "Saída de carga"
            << "Saída de carga"
            << "07/03/2026 09:30:00";
        // The direction is trimmed and matched whatever its case, and saida_em wins over
        // created_at.
        QTest::newRow("arrival, exit time")
            << QByteArray(
                   R"({"sentido":" entrada ","saida_em":"2026-03-07T10:00:00","created_at":"2026-01-01T00:00:00"})")
            << "Entrada de carga"
            << "Entrada de carga"
            << "07/03/2026 10:00:00";
        // An unreadable finalizado_em does not fall through to the valid created_at: the result is
        // the fake clock's 06/05/2026 07:08:09.
        QTest::newRow("unreadable time is now")
            << QByteArray(R"({"sentido":"SAIDA","finalizado_em":"ontem","created_at":"2026-01-01T00:00:00"})")
            << "Saída de carga"
            << "Saída de carga"
            << "06/05/2026 07:08:09";
        QTest::newRow("no time is now") << QByteArray("{}") << "Saída de carga"
                                        << "Saída de carga"
                                        << "06/05/2026 07:08:09";
    }
    void header() {
        namespace d = test_carga_cupom_dados_detail;
        QFETCH(QByteArray, entry);
        QFETCH(QString, titulo);
        QFETCH(QString, documento);
        QFETCH(QString, hora);
        const CargaCupomDados c = cargaCupomDadosFromOperacao(d::obj(entry.constData()));
        QCOMPARE(c.titulo, titulo);
        QCOMPARE(c.tituloDocumento(), documento);
        QCOMPARE(c.dataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), hora);
    }

    void linesAndTotals() {
        namespace d = test_carga_cupom_dados_detail;
        // The adjacent raw strings join into one JSON text. Its last array element is a string,
        // not an object, and is dropped, which leaves four lines.
        const CargaCupomDados c = cargaCupomDadosFromOperacao(d::obj(
            R"({"codigo_operacao":" GC-4 ","placa":" ABC1D23 ","responsavel_marcacao_nome":" Joana ","cliente_nome":"Metais",)"
            R"("motorista_nome":"Rui","_carga_linhas":[)"
            R"({"material_nome":"Cobre","pesado":true,"peso_kg":"1.234,5","embalagem_nome":" bag ","embalagem_qtd":"2"},)"
            R"({"pesado":"true","peso_kg":9,"embalagem_qtd":0,"embalagem_nome":"bag"},)"
            R"({"material_nome":"Ferro","pesado":true,"peso":"10,25","embalagem_qtd":1.5,"embalagem_nome":" "},)"
            R"({"material_nome":"Latão","pesado":true,"peso_kg":50,"embalagem_nome":"bag","embalagem_qtd":3,"status":"CANCELADA"},)"
            R"("não é linha"]})"));
        QCOMPARE(c.codigoOperacao, QStringLiteral("GC-4"));
        QCOMPARE(c.placa, QStringLiteral("ABC1D23"));
        QCOMPARE(c.responsavelMarcacao, QStringLiteral("Joana"));
        QCOMPARE(c.linhas.size(), 4);
        // "1.234,5" is read with a dot for thousands and a comma for decimals, giving 1234.5; the
        // quantity "2" is accepted as text.
        QCOMPARE(c.linhas[0], (BalanceiroCargaCupomLinha{"Cobre", 1234.5, true, QStringLiteral("bag"), 2.0}));
        // Only the boolean true weighs a line; a missing name is "Material".
        QCOMPARE(c.linhas[1], (BalanceiroCargaCupomLinha{"Material", std::nullopt, false,
                                                         QStringLiteral("bag"), std::nullopt}));
        // The weight comes from "peso" because "peso_kg" is absent. The blank packaging name
        // becomes nullopt, yet its quantity 1.5 is kept.
        QCOMPARE(c.linhas[2], (BalanceiroCargaCupomLinha{"Ferro", 10.25, true, std::nullopt, 1.5}));
        QCOMPARE(c.linhas[2].embalagemRotulo(), QString());
        // A cancelled line is printed with its mark and left out of both totals.
        QCOMPARE(c.linhas[3].material, QStringLiteral("Latão (Cancelada)"));
        // 1244.75 in all: the 9 kg of the unweighed line and the cancelled 50 kg stay out.
        QCOMPARE(c.pesoTotalKg, 1234.5 + 10.25);
        // The nameless 1.5 still counts, so the total is 3.5; the quantity 0 became nullopt and
        // adds nothing.
        QCOMPARE(c.totalEmbalagens, 2.0 + 1.5);
    }

    // With no _carga_linhas, the entry's own material and weight form the single line.
    void theEntryItselfIsTheLine() {
        namespace d = test_carga_cupom_dados_detail;
        const CargaCupomDados c = cargaCupomDadosFromOperacao(
            d::obj(R"({"codigo_operacao":"GC-9","material_nome":"Cobre","pesado":true,"peso_kg":12})"));
        QCOMPARE(c.linhas.size(), 1);
        QCOMPARE(c.linhas[0].pesoKg, std::optional<double>(12.0));
        QCOMPARE(c.pesoTotalKg, 12.0);
    }

    void thePdfOfAnEntry() {
        namespace d = test_carga_cupom_dados_detail;
        // Plate and packaging are given in lower case but expected as ABC1D23 and BAG. The
        // cancelled 40 kg must not reach the printed total, and Papel, never weighed, has to show
        // "sem peso".
        const CargaCupomDados c = cargaCupomDadosFromOperacao(d::obj(
            R"({"codigo_operacao":"GC-4","placa":"abc1d23","cliente_nome":"Metais Sul","finalizado_em":"2026-03-07T09:30:00",)"
            R"("_carga_linhas":[{"material_nome":"Cobre","pesado":true,"peso_kg":100,"embalagem_nome":"bag","embalagem_qtd":2},)"
            R"({"material_nome":"Ferro","pesado":true,"peso_kg":40,"status":"CANCELADA"},{"material_nome":"Papel"}]})"));
        const QByteArray pdf = await(buildCargaCupomPdf(c, PdfPageFormat{}));
        const QString text = test::pdfText(pdf);
        // The parts are UTF-8 with accents, hence fromUtf8. Passing the part as the message makes
        // a failure name the missing text.
        for (const char* part :
             {"SAÍDA DE CARGA", "GC-4", "07/03/2026 09:30:00", "Cliente: Metais Sul", "Caminhão: ABC1D23",
              "2 BAG", "100,00 kg", "Ferro (Cancelada)", "sem peso", "Peso total: 100,00 kg", "Assinatura:"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        // Rounded because the page width is a fractional number; this is the width of a default
        // PdfPageFormat.
        QCOMPARE(qRound(test::pdfPageSize(pdf).width()), 227);
    }
};

// The class has Q_OBJECT inside a .cpp, so its .moc has to be included here, after the class is
// defined.
VK_TEST_CLASS(CargaCupomDadosTest)
#include "test_carga_cupom_dados.moc"
