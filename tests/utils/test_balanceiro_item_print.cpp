/*
 * Checks the bytes of the weigher tickets and the path that takes them to a raw printer queue. The
 * ticket tests call the byte builders with fixed times, read the bytes back and compare whole
 * lists of lines, so a missing, extra or reordered line fails. The printing tests put a fake
 * spooler and a fake print service in place and follow a ticket from the stored printer id to the
 * queue name to the bytes written. The config store and the printer preferences are reached
 * through static calls and outlive a single test, so both are reset around each one.
 */
#include "core/config/local_app_config_store.h"
#include "support/async.h"
#include "support/escpos_reader.h"
#include "support/fake_print_service.h"
#include "support/fake_raw_spooler.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/balanceiro_item_print.h"
#include "utils/balanceiro_printer_preferences.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_balanceiro_item_print_detail {

// Day, month, minute and second have one digit and the hour is past noon, so the expected
// "07/03/2026 14:05:09" also proves zero padding, day before month and the 24-hour clock.
const QDateTime kHora(QDate(2026, 3, 7), QTime(14, 5, 9));

// Keeps only the text of the lines. Tests that also check alignment, bold, cuts or reader problems
// hold on to the whole document instead.
QStringList textsOf(const QByteArray& bytes) {
    return test::readEscPos(bytes).texts();
}

// Any width other than 48 gives the 58 mm format, so the data rows must use exactly 48 or 32 for
// the expected dashes to match the format.
CouponFormat formatFor(int width) {
    return width == 48 ? CouponFormat::mm80 : CouponFormat::mm58;
}

}  // namespace test_balanceiro_item_print_detail

// The weigher tickets read back with the shared ESC/POS reader, and their way to the weigher
// printer through the spooler.
class BalanceiroItemPrintTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

  private Q_SLOTS:
    // The new home exists before the stores are reset, so what they load next comes from this
    // test's empty home and not from values cached by the test before.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        LocalAppConfigStore::resetForTests();
        BalanceiroPrinterPreferences::resetForTests();
    }
    // Reverse order of init: the stores forget their values while the home still exists, and only
    // then is it removed.
    void cleanup() {
        LocalAppConfigStore::resetForTests();
        BalanceiroPrinterPreferences::resetForTests();
        m_home.reset();
    }

    void writerStartsWithInitCodeTableAndFont() {
        const QByteArray bytes = BalanceiroEscPosWriter(CouponFormat::mm58).bytes();
        // ESC @ resets the printer, ESC t selects code table 16 and ESC M selects font 0. These
        // eight bytes open the output before any text is added.
        QCOMPARE(bytes, QByteArray::fromHex("1b40"
                                            "1b7410"
                                            "1b4d00"));
        BalanceiroEscPosWriter w(CouponFormat::mm80);
        w.texto(QStringLiteral("OLA"), 1, true);
        // Skips the eight opening bytes. What is left is centre, bold on, normal size, the text
        // with its line feed, then size and bold put back. The alignment is not put back after the
        // line, so a following line cannot count on starting at the left.
        QCOMPARE(w.bytes().mid(8), QByteArray::fromHex("1b6101"
                                                       "1b4501"
                                                       "1d2100") +
                                       "OLA\n" +
                                       QByteArray::fromHex("1d2100"
                                                           "1b4500"));
        const test::EscPosDocument doc = test::readEscPos(w.bytes());
        QVERIFY(doc.problems.isEmpty());
        // The line must carry the state in force when its text was printed: bold is already
        // switched off again by the last bytes of the output.
        QCOMPARE(doc.lines().last().align, 1);
        QVERIFY(doc.lines().last().bold);
        QVERIFY(doc.cuts() == 0);
    }

    // Qt Test pairs this with itemTicket through the _data suffix, and QFETCH finds the columns by
    // name and type, so a rename has to be made in both. The weight is the same in all rows,
    // 1234.5, printed as "1.234,50".
    void itemTicket_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("correcao");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("material");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("boldTitle");
        const QString s48(48, QLatin1Char('-'));
        const QString s32(32, QLatin1Char('-'));
        // Only item 1 that is not a correction opens with a separator; the tickets of later items
        // begin directly with the title, under the separator that closed the one before.
        QTest::newRow("first item at 80 mm: separator before")
            << 48 << false << 1 << "Cobre"
            << QStringList{s48, "PESAGEM 1", "07/03/2026 14:05:09", "COBRE 1.234,50", s48} << false;
        // The blanks around the material are trimmed, and the capitals keep the accent: " Alumínio
        // " becomes "ALUMÍNIO".
        QTest::newRow("second item at 58 mm: no separator before")
            << 32 << false << 2 << " Alumínio "
            << QStringList{"PESAGEM 2", "07/03/2026 14:05:09", "ALUMÍNIO 1.234,50", s32} << false;
        QTest::newRow("item 0: the bare title")
            << 32 << false << 0 << "Ferro"
            << QStringList{"PESAGEM", "07/03/2026 14:05:09", "FERRO 1.234,50", s32} << false;
        // A correction is the only kind of ticket here with a bold title.
        QTest::newRow("correction of item 3, bold")
            << 48 << true << 3 << "Cobre"
            << QStringList{"###CORRECAO PESAGEM 3###", "07/03/2026 14:05:09", "COBRE 1.234,50", s48} << true;
        QTest::newRow("correction without a number")
            << 32 << true << 0 << "Cobre"
            << QStringList{"###CORRECAO PESAGEM###", "07/03/2026 14:05:09", "COBRE 1.234,50", s32} << true;
        // The name alone has 32 characters. With " 1.234,50" the line would have 41, so the cut at
        // 32 leaves the name whole and no weight at all.
        QTest::newRow("a long name is cut at the width, weight included")
            << 32 << false << 2 << "Sucata de cobre misto com verniz"
            << QStringList{"PESAGEM 2", "07/03/2026 14:05:09", "SUCATA DE COBRE MISTO COM VERNIZ", s32}
            << false;
    }
    void itemTicket() {
        namespace d = test_balanceiro_item_print_detail;
        QFETCH(int, width);
        QFETCH(bool, correcao);
        QFETCH(int, numero);
        QFETCH(QString, material);
        QFETCH(QStringList, texts);
        QFETCH(bool, boldTitle);
        const QByteArray bytes =
            buildBalanceiroItemEscPosBytes(correcao, d::kHora, material, numero, 1234.5, d::formatFor(width));
        const test::EscPosDocument doc = test::readEscPos(bytes);
        QVERIFY2(doc.problems.isEmpty(), qPrintable(doc.problems.join(QLatin1Char(';'))));
        QCOMPARE(doc.texts(), texts);
        // "PESAGEM" occurs in the plain title and inside "###CORRECAO PESAGEM 3###", so one search
        // serves all rows. The check that a line was found must come before it is dereferenced.
        const auto title = doc.lineContaining(QStringLiteral("PESAGEM"));
        QVERIFY(title);
        QCOMPARE(title->bold, boldTitle);
        // The printer would wrap a longer line by itself and break the layout.
        for (const QString& line : doc.texts()) QVERIFY(line.size() <= width);
        QCOMPARE(doc.cuts(), 0);
    }

    // Each row gives two sides and a width; the result is one line with the right side pushed to
    // the end. Lengths are counted after trimming.
    void padEsquerdaDireita_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("line");
        // 5 characters on the left and 11 on the right leave 4 blanks of the 20.
        QTest::newRow("both fit") << "2 BAG"
                                  << "1.234,50 kg" << 20 << "2 BAG    1.234,50 kg";
        QTest::newRow("sides trimmed") << "  A "
                                       << " B  " << 5 << "A   B";
        QTest::newRow("empty left: right aligned") << ""
                                                   << "sem peso" << 12 << "    sem peso";
        // With no left side the right one is cut to the width, here 6 of its 10 characters.
        QTest::newRow("empty left, right too long: cut") << ""
                                                         << "1234567890" << 6 << "123456";
        // The right side takes 8 of 16 and one blank separates the two, so the left is cut to 7:
        // "EMBALAG".
        QTest::newRow("left gives way") << "EMBALAGEM GRANDE"
                                        << "10,00 kg" << 16 << "EMBALAG 10,00 kg";
        // The left is not cut below one character and the right stays whole, so this line has 12
        // characters for a width of 8.
        QTest::newRow("left keeps one character") << "ABC"
                                                  << "1234567890" << 8 << "A 1234567890";
        // The narrowest case in which nothing is cut: 2 + 1 + 2 = 5.
        QTest::newRow("exactly one blank") << "AB"
                                           << "CD" << 5 << "AB CD";
    }
    void padEsquerdaDireita() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, width);
        QFETCH(QString, line);
        QCOMPARE(balanceiro_print::padEsquerdaDireita(left, right, width), line);
    }

    // Dashes and quotes print as their plain forms; what could command the printer or cannot be
    // printed in Latin-1 is dropped, never failing the ticket.
    void textCannotCommandThePrinter() {
        namespace d = test_balanceiro_item_print_detail;
        // The literal is split after \x1b because a hex escape takes every hex digit that follows,
        // and the "d" is one. Together they form ESC d, the paper feed command.
        const QString cliente = QStringLiteral(
            "Zé — “Ferro” d’Ouro `x` \x1b"
            "d\x07\x01 ♻🙂 fim");
        const QByteArray bytes = buildBalanceiroResumoFinalizacaoEscPosBytes(
            cliente, QStringLiteral(" ab12 "), d::kHora, CouponFormat::mm80);
        const test::EscPosDocument doc = test::readEscPos(bytes);
        QVERIFY2(doc.problems.isEmpty(), qPrintable(doc.problems.join(QLatin1Char(';'))));
        const QString s48(48, QLatin1Char('-'));
        // The é is in Latin-1 and survives as É. Of the ESC d pair only the letter is left, as a
        // plain D, and the two blanks before FIM are those on either side of the dropped symbols:
        // dropping does not join blanks.
        QCOMPARE(doc.texts(),
                 (QStringList{s48, "BALANCEIRO FINALIZADO", "CLIENTE: ZÉ - \"FERRO\" D'OURO 'X' D  FIM",
                              "CODIGO: AB12", "07/03/2026 14:05:09", s48}));
        QVERIFY(doc.lineContaining(QStringLiteral("BALANCEIRO FINALIZADO"))->bold);
        // No byte of the text part is a control byte besides the line feed.
        QVERIFY(
            !bytes.contains("\x1b"
                            "d"));
        // The bell byte is looked for in the raw bytes, so the check does not depend on how the
        // reader treats it.
        QVERIFY(!bytes.contains('\x07'));
    }

    // A client name of blanks counts as no name: the whole CLIENTE line goes, not just its value.
    void closingTicketWithoutClient() {
        namespace d = test_balanceiro_item_print_detail;
        const QStringList texts = d::textsOf(buildBalanceiroResumoFinalizacaoEscPosBytes(
            QStringLiteral("  "), QStringLiteral("x9"), d::kHora, CouponFormat::mm58));
        QCOMPARE(texts, (QStringList{QString(32, '-'), "BALANCEIRO FINALIZADO", "CODIGO: X9",
                                     "07/03/2026 14:05:09", QString(32, '-')}));
    }

    void weighingList_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("80 mm") << 48;
        QTest::newRow("58 mm") << 32;
    }
    void weighingList() {
        namespace d = test_balanceiro_item_print_detail;
        QFETCH(int, width);
        const QDateTime inicio(QDate(2026, 3, 7), QTime(8, 0, 0));
        const QDateTime fim(QDate(2026, 3, 7), QTime(9, 30, 0));
        const QDateTime propria(QDate(2026, 3, 7), QTime(8, 15, 0));
        // The first row has its own time and prints 08:15:00. The second has none and takes the
        // end time of the weighing, 09:30:00.
        const QList<BalanceiroPesagemLinha> rows{{1, QStringLiteral("Cobre"), 12.5, propria},
                                                 {3, QStringLiteral("Ferro"), 2310.5, std::nullopt}};
        const QString sep(width, QLatin1Char('-'));
        // The end time goes before the start time in the argument list, although the ticket prints
        // INICIO first. Both are of the same type, so swapped arguments would still compile.
        const QByteArray bytes = buildBalanceiroListaEscPosBytes(
            QStringLiteral("ana"), QStringLiteral("ab12"), fim, inicio, rows, d::formatFor(width), d::kHora);
        const test::EscPosDocument doc = test::readEscPos(bytes);
        QVERIFY(doc.problems.isEmpty());
        // Each weighing closes with its own separator, so the last one also ends the ticket.
        QCOMPARE(doc.texts(), (QStringList{sep, "LISTA DE PESAGENS", "CODIGO: AB12", "CLIENTE: ANA",
                                           "INICIO: 07/03/2026 08:00:00", "FINAL: 07/03/2026 09:30:00", sep,
                                           "PESAGEM 1", "07/03/2026 08:15:00", "COBRE 12,50", sep,
                                           "PESAGEM 3", "07/03/2026 09:30:00", "FERRO 2.310,50", sep}));
        QVERIFY(doc.lineContaining(QStringLiteral("LISTA DE PESAGENS"))->bold);

        // No times at all: the current time; no client line; no rows: nothing.
        const QStringList bare = d::textsOf(
            buildBalanceiroListaEscPosBytes(QString(), QStringLiteral("C1"), std::nullopt, std::nullopt,
                                            {rows[1]}, d::formatFor(width), d::kHora));
        // The INICIO and FINAL lines disappear along with their times, and row 3 falls through to
        // the last argument, 14:05:09.
        QCOMPARE(bare, (QStringList{sep, "LISTA DE PESAGENS", "CODIGO: C1", sep, "PESAGEM 3",
                                    "07/03/2026 14:05:09", "FERRO 2.310,50", sep}));
        // The result has no bytes whatever, not even the printer setup, so an empty array means
        // there is nothing to print.
        QVERIFY(buildBalanceiroListaEscPosBytes(QString(), QStringLiteral("C1"), fim, inicio, {},
                                                d::formatFor(width), d::kHora)
                    .isEmpty());
    }

    void loadTicket() {
        namespace d = test_balanceiro_item_print_detail;
        // Every optional part appears once filled and once empty: the driver has no name, and the
        // second material has neither weight nor packaging.
        BalanceiroCargaCupom cupom;
        cupom.titulo = QStringLiteral("Saída de carga");
        cupom.codigo = QStringLiteral("gc-7");
        cupom.hora = d::kHora;
        cupom.clienteNome = QStringLiteral("Metais Sul");
        cupom.placa = QStringLiteral("abc1d23");
        cupom.motoristaNome = QString();
        cupom.responsavelNome = QStringLiteral("João");
        // Packaging and amount become the left side, "2 BAG", and the weight the right side. In 32
        // columns, 5 + 11 characters leave 16 blanks between them.
        BalanceiroCargaCupomLinha pesada{QStringLiteral("Cobre"), 1234.5, true, QStringLiteral("bag"), 2.0};
        BalanceiroCargaCupomLinha semPeso{QStringLiteral("Ferro"), std::nullopt, false, std::nullopt,
                                          std::nullopt};
        cupom.linhas = {pesada, semPeso};
        cupom.pesoTotalKg = 1234.5;
        const test::EscPosDocument doc =
            test::readEscPos(buildBalanceiroCargaCupomEscPosBytes(cupom, CouponFormat::mm58));
        QVERIFY(doc.problems.isEmpty());
        const QString sep(32, QLatin1Char('-'));
        // The heading prints as SAIDA, without its accent, while names keep theirs, as in JOÃO.
        // The empty driver name leaves no line behind, and a missing weight prints "sem peso" at
        // the right edge after 24 blanks.
        QCOMPARE(doc.texts(), (QStringList{sep,
                                           "SAIDA DE CARGA",
                                           "GC-7",
                                           "07/03/2026 14:05:09",
                                           sep,
                                           "CLIENTE: METAIS SUL",
                                           "CAMINHAO: ABC1D23",
                                           "RESPONSAVEL: JOÃO",
                                           sep,
                                           "COBRE",
                                           "2 BAG                1.234,50 kg",
                                           "FERRO",
                                           "                        sem peso",
                                           sep,
                                           "PESO TOTAL: 1.234,50 kg",
                                           sep,
                                           "",
                                           "Assinatura:",
                                           QString(32, '_'),
                                           "",
                                           sep}));
        QCOMPARE(doc.lineContaining(QStringLiteral("SAIDA DE CARGA"))->align, 1);

        cupom.linhas.clear();
        cupom.pesoTotalKg = 0;
        cupom.titulo = QStringLiteral("Entrada");
        const QStringList empty = d::textsOf(buildBalanceiroCargaCupomEscPosBytes(cupom, CouponFormat::mm80));
        // Index 0 is the separator. The short title "Entrada" is completed to the full heading,
        // whereas "Saída de carga" already had it.
        QCOMPARE(empty[1], QStringLiteral("ENTRADA DE CARGA"));
        QVERIFY(empty.contains(QStringLiteral("(sem materiais)")));
        QVERIFY(empty.contains(QStringLiteral("PESO TOTAL: 0,00 kg")));
        // A whole amount prints without decimals, as in "2 BAG" above; 1.5 keeps its one decimal,
        // with a comma. The packaging name is trimmed and put in capitals.
        QCOMPARE(
            BalanceiroCargaCupomLinha({QString(), 1, true, QStringLiteral(" saco "), 1.5}).embalagemRotulo(),
            QStringLiteral("1,5 SACO"));
    }

    // The reset in init leaves no printer chosen. All three kinds of ticket then report false
    // without throwing, and stop before the printer list is even asked for.
    void withoutPrinterNothingIsSent() {
        // The fakes are not passed to the print calls; being declared is enough for them to stand
        // in, so they must live until the last await.
        test::FakeRawSpooler spooler;
        test::FakePrintService service;
        QVERIFY(!await(imprimirItemBalanceiroTicket(false, QDateTime::currentDateTime(),
                                                    QStringLiteral("Cobre"), 1, 2.0)));
        QVERIFY(
            !await(imprimirResumoFinalizacaoBalanceiroTicket(QStringLiteral("Ana"), QStringLiteral("X1"))));
        QVERIFY(
            !await(imprimirListaPesagensBalanceiroTicket(QString(), QStringLiteral("X1"), std::nullopt,
                                                         std::nullopt, {{1, QStringLiteral("A"), 1.0, {}}})));
        QVERIFY(spooler.calls().isEmpty());
        QCOMPARE(service.listings, 0);
    }

    // The stored id names a listed printer by address or name; its name is the spooler queue. An
    // id that is not listed, or a list that cannot be read, goes as it is.
    void printerNameResolved_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("failListing");
        QTest::addColumn<QString>("queue");
        QTest::newRow("by address") << "ipp://localhost/printers/pos58" << false << "POS-58";
        QTest::newRow("by name") << "POS-58" << false << "POS-58";
        // The name of this printer is only blanks, which would be useless as a queue name, so its
        // address is used.
        QTest::newRow("blank name: the address") << "usb-raw" << false << "usb-raw";
        // Even an id that matches nothing is trimmed before it is used.
        QTest::newRow("not listed: the id") << "  Outra " << false << "Outra";
        QTest::newRow("listing fails: the id") << "POS-58" << true << "POS-58";
    }
    void printerNameResolved() {
        QFETCH(QString, stored);
        QFETCH(bool, failListing);
        QFETCH(QString, queue);
        test::FakePrintService service;
        // The first name has blanks around it: the queue must come out as "POS-58", so listed
        // names are trimmed as well.
        service.list = {
            PrinterInfo{QStringLiteral("ipp://localhost/printers/pos58"), QStringLiteral(" POS-58 ")},
            PrinterInfo{QStringLiteral("usb-raw"), QStringLiteral("  ")}};
        // Set before the call, since the list is read while the name is being resolved.
        service.failListing = failListing;
        QCOMPARE(await(resolveBalanceiroPrinterName(stored)), queue);
    }

    void ticketReachesTheWeigherPrinter() {
        test::FakeRawSpooler spooler;
        test::FakePrintService service;
        service.list = {PrinterInfo{QStringLiteral("ipp://x/pos80"), QStringLiteral("POS80")}};
        // The address is what gets stored, so "open POS80" below shows that the id was turned into
        // a queue name on the way.
        await(BalanceiroPrinterPreferences::setPrinterId(QStringLiteral("ipp://x/pos80")));
        await(BalanceiroPrinterPreferences::setFormat(CouponFormat::mm80));
        const QDateTime hora(QDate(2026, 1, 2), QTime(3, 4, 5));
        QVERIFY(await(imprimirItemBalanceiroTicket(true, hora, QStringLiteral("Cobre"), 2, 10.0)));
        QCOMPARE(spooler.calls().first(), QStringLiteral("open POS80"));
        QVERIFY(spooler.calls().contains(QStringLiteral("startDoc Balanceiro item RAW")));
        // Equal to the builder's own output for the stored format: the 80 mm preference reached
        // the builder, and the spooler received the bytes unchanged. It is compared while the item
        // ticket is the only one sent.
        QCOMPARE(spooler.written(), buildBalanceiroItemEscPosBytes(true, hora, QStringLiteral("Cobre"), 2,
                                                                   10.0, CouponFormat::mm80));
        QVERIFY(
            await(imprimirResumoFinalizacaoBalanceiroTicket(QStringLiteral("Ana"), QStringLiteral("AB"))));
        QVERIFY(spooler.calls().contains(QStringLiteral("startDoc Balanceiro resumo RAW")));
        // Each ticket opens the printer for itself and must close it again, or the queue would
        // stay held after printing.
        QCOMPARE(spooler.openHandles(), 0);

        // A spooler failure reaches the caller, who treats the ticket as not printed.
        spooler.failStep(test::FakeRawSpooler::Step::open);
        // A missing printer is reported as false, but a failing one as an exception, so callers
        // have to handle both.
        bool threw = false;
        try {
            await(imprimirItemBalanceiroTicket(false, hora, QStringLiteral("Cobre"), 1, 1.0));
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
    }
};

// The class has Q_OBJECT in a .cpp, so the generated .moc must be included after its definition;
// without it the build does not link.
VK_TEST_CLASS(BalanceiroItemPrintTest)
#include "test_balanceiro_item_print.moc"
