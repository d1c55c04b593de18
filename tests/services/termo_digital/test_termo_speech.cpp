/*
 * Checks how order data and amounts are turned into Portuguese text for reading aloud, and how one
 * reading starts, gives way to another, stops and fails. The first half calls the text functions
 * of TermoSpeech directly, with QtTest tables or a fixed sample order, and compares whole
 * sentences. The second half runs the reading coroutines against a fake engine that records what
 * it was given. The engine pointer, the reading in progress and the last message are shared static
 * state, so they are put back around each test.
 */
#include "platform/speech_engine.h"
#include "services/termo_digital/termo_speech.h"
#include "support/async.h"
#include "support/fake_speech_engine.h"
#include "support/test_registry.h"

#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

using namespace vk;
using vk::test::await;

namespace termo_speech_test_detail {

// The sample values each exercise one spoken form: an order number with a letter and a dash, an
// ampersand in the company name, a punctuated document, a PIX key with an at sign, and one
// fractional and one whole quantity. The expected sentences in sections() depend on these exact
// values.
TermoDigitalPayload payload() {
    TermoDigitalPayload p;
    p.orderNumber = QStringLiteral("A-1024");
    p.textoLegal = QStringLiteral("Declaro, nos termos do § 2º, que o material é meu.");
    p.nomeEmpresa = QStringLiteral("Ferro & Cia");
    p.nomeQuemTrouxe = QStringLiteral("José");
    p.documentoQuemTrouxe = QStringLiteral("123.456.789-09");
    p.nomeBeneficiario = QStringLiteral("Maria");
    p.chavePix = QStringLiteral("maria@pix.com");
    p.totalPedido = 1234.5;
    TermoDigitalItem a;
    a.nome = QStringLiteral("Cobre");
    a.quantidade = 10.5;
    a.unidade = QStringLiteral("KG");
    a.valorUnitario = 38.0;
    TermoDigitalItem b;
    b.nome = QStringLiteral("Motor");
    b.quantidade = 2;
    b.unidade = QStringLiteral("UN");
    p.itens = {a, b};
    return p;
}

}  // namespace termo_speech_test_detail

namespace tst_d = termo_speech_test_detail;

class TermoSpeechTest : public QObject {
    Q_OBJECT
    test::FakeSpeechEngine m_engine;

  private Q_SLOTS:
    // The engine is emptied and installed before TermoSpeech is reset, so a test starts with no
    // recorded texts and no leftover message.
    void init() {
        m_engine.reset();
        SpeechEngine::setInstance(&m_engine);
        TermoSpeech::resetForTests();
    }
    // The reading is stopped while the fake engine is still installed, then the engine is
    // detached. A reading left running by a failed test therefore does not carry over to the next
    // one.
    void cleanup() {
        TermoSpeech::parar();
        SpeechEngine::setInstance(nullptr);
        TermoSpeech::resetForTests();
    }

    void numbers_data() {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("words");
        QTest::newRow("0") << qint64(0) << "zero";
        QTest::newRow("15") << qint64(15) << "quinze";
        QTest::newRow("40") << qint64(40) << "quarenta";
        QTest::newRow("99") << qint64(99) << "noventa e nove";
        QTest::newRow("100") << qint64(100) << "cem";
        QTest::newRow("101") << qint64(101) << "cento e um";
        QTest::newRow("999") << qint64(999) << "novecentos e noventa e nove";
        QTest::newRow("1000") << qint64(1000) << "mil";
        QTest::newRow("2001") << qint64(2001) << "dois mil e um";
        QTest::newRow("999999") << qint64(999999)
                                << "novecentos e noventa e nove mil e novecentos e noventa e nove";
        // Words end at 999999. From one million on the digits are spelled one by one, and a
        // negative number such as -42 is also spelled that way, with its sign left out.
        QTest::newRow("million") << qint64(1000000) << "1 0 0 0 0 0 0";
        QTest::newRow("negative") << qint64(-42) << "4 2";
    }
    void numbers() {
        QFETCH(qint64, n);
        QFETCH(QString, words);
        QCOMPARE(TermoSpeech::numeroSimples(n), words);
    }

    void money_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::newRow("point decimals") << "1234.50"
                                        << "mil e duzentos e trinta e quatro reais e cinquenta centavos";
        // A point followed by three digits groups thousands, so 1.234 is 1234 reais, while in
        // 1234.50 the two digits after the point are cents.
        QTest::newRow("three after the point") << "1.234"
                                               << "mil e duzentos e trinta e quatro reais";
        QTest::newRow("grouped with cents")
            << "1.234,56"
            << "mil e duzentos e trinta e quatro reais e cinquenta e seis centavos";
        QTest::newRow("one real") << "1"
                                  << "um real";
        QTest::newRow("one cent") << "0,01"
                                  << "zero reais e um centavo";
        // The amount is past the range spoken in words, so the reais are spelled as digits, and
        // cents equal to zero are not mentioned.
        QTest::newRow("huge") << "12345678.00"
                              << "1 2 3 4 5 6 7 8 reais";
        QTest::newRow("not a number") << "abc"
                                      << "valor abc";
    }
    void money() {
        QFETCH(QString, text);
        QFETCH(QString, words);
        QCOMPARE(TermoSpeech::valorMonetarioParaFala(text), words);
    }

    void cleaning_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");
        // Without R$ in front, 1.500 stays as written and just the unit is replaced, so weights
        // are not read as money.
        QTest::newRow("weight without money") << "Total 1.500 kg"
                                              << "Total 1.500 quilos";
        QTest::newRow("units") << "10 UN e 2 pc"
                               << "10 unidade e 2 peca";
        QTest::newRow("money") << "Pago R$ 12,50 hoje"
                               << "Pago doze reais e cinquenta centavos hoje";
        QTest::newRow("no blank") << "R$1"
                                  << "um real";
        QTest::newRow("grouped amount whole")
            << "R$ 1.234,50"
            << "mil e duzentos e trinta e quatro reais e cinquenta centavos";
        // Slash and ampersand become a blank and "e", the dash becomes a period and the ellipsis
        // shrinks to a single one.
        QTest::newRow("symbols") << "A/B & 50% — fim…"
                                 << "A B e 50 por cento . fim.";
        QTest::newRow("section sign") << "§ 2º"
                                      << "paragrafo 2o";
        QTest::newRow("period then line feed") << "Fim.\nOutra."
                                               << "Fim. Outra.";
        QTest::newRow("empty after cleaning") << " / * # "
                                              << "";
    }
    void cleaning() {
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        QCOMPARE(TermoSpeech::limparParaFala(text), spoken);
    }

    void sections() {
        const TermoDigitalPayload p = tst_d::payload();
        // A fractional quantity gets two decimals and a comma, 10.5 giving 10,50, while 2 stays a
        // bare 2. The second item has no unit price set, and its sentence ends without a price.
        QCOMPARE(TermoSpeech::secaoMateriais(p),
                 QStringLiteral(
                     "Materiais do pedido. Cobre: quantidade 10,50 quilos, valor pago trinta e oito reais "
                     "por quilos. Motor: quantidade 2 unidade."));
        // Identifiers are spelled digit by digit with the rest dropped, A-1024 giving 1 0 2 4. The
        // PIX key with letters is read as text instead, its at sign becoming a blank.
        QCOMPARE(TermoSpeech::secaoDadosCliente(p),
                 QString::fromUtf8(
                     "Dados do cliente e do pedido. Pedido numero 1 0 2 4. Empresa: Ferro e Cia. Quem "
                     "trouxe: José. Documento de quem trouxe: 1 2 3 4 5 6 7 8 9 0 9. Beneficiario: Maria. "
                     "Chave PIX: maria pix.com. Valor total do pedido: mil e duzentos e trinta e quatro "
                     "reais e cinquenta centavos."));
        TermoDigitalPayload q = p;
        // A document without a single digit drops its whole sentence. The phone-like PIX key below
        // has no letters, so it is spelled as digits without the plus sign, brackets and dash.
        q.documentoQuemTrouxe = QStringLiteral(" - ");
        q.chavePix = QStringLiteral("+55 (41) 99876-5432");
        q.itens.clear();
        QVERIFY(!TermoSpeech::secaoDadosCliente(q).contains(QStringLiteral("Documento de quem trouxe")));
        QVERIFY(TermoSpeech::secaoDadosCliente(q).contains(
            QStringLiteral("Chave PIX: 5 5 4 1 9 9 8 7 6 5 4 3 2.")));
        QCOMPARE(TermoSpeech::secaoMateriais(q),
                 QStringLiteral("Materiais do pedido. Nenhum material informado."));
        QVERIFY(TermoSpeech::secaoTermo(p).startsWith(
            QStringLiteral("Texto do termo de responsabilidade. Declaro")));
    }

    void speakingStoppingAndASecondReading() {
        bool first = false;
        // The closure is kept in a named variable because the coroutine reaches its captures
        // through it after suspending; a temporary lambda would be gone by then.
        auto running = [&]() -> QCoro::Task<void> {
            co_await TermoSpeech::lerMateriais(tst_d::payload());
            first = true;
        };
        // A QCoro task runs at once up to its first suspension, so the engine already holds the
        // text on the next line, without an event loop turn.
        auto a = running();
        QVERIFY(TermoSpeech::falando());
        QCOMPARE(m_engine.spoken.size(), 1);
        // A second reading stops the first silently and plays.
        bool second = false;
        auto other = [&]() -> QCoro::Task<void> {
            co_await TermoSpeech::lerDados(tst_d::payload());
            second = true;
        };
        auto b = other();
        // Nothing stopped the first reading explicitly: its awaiting coroutine completes because
        // the second one took over, and no message is left behind.
        QVERIFY(QTest::qWaitFor([&] { return first; }));
        QVERIFY(TermoSpeech::falando());
        QCOMPARE(m_engine.spoken.size(), 2);
        QVERIFY(!TermoSpeech::ultimaMensagem());
        TermoSpeech::parar();
        QVERIFY(!TermoSpeech::falando());
        QVERIFY(QTest::qWaitFor([&] { return second; }));
        QVERIFY(!TermoSpeech::ultimaMensagem());
    }

    void aFailureIsToldAndAnEmptyTextIsANotice() {
        // The engine's error text reaches the caller as an exception and is also kept as the last
        // message, with the reading state cleared.
        m_engine.failWith = QStringLiteral("Nenhuma voz em portugues instalada.");
        QString error;
        try {
            await(TermoSpeech::falar(QStringLiteral("Olá")));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        QCOMPARE(error, QStringLiteral("Nenhuma voz em portugues instalada."));
        QVERIFY(!TermoSpeech::falando());
        QCOMPARE(TermoSpeech::ultimaMensagem().value_or(QString()),
                 QStringLiteral("Nenhuma voz em portugues instalada."));
        m_engine.failWith.clear();
        // Cleaning leaves nothing of this text. The call returns without throwing, and the reason
        // is found in the last message.
        await(TermoSpeech::falar(QStringLiteral(" // ")));
        QCOMPARE(TermoSpeech::ultimaMensagem().value_or(QString()),
                 QStringLiteral("Texto vazio apos limpeza"));
        QCOMPARE(m_engine.spoken.size(), 1);
        // The engine now completes a text at once, so await returns without parar(). A successful
        // reading also clears the notice left by the previous call.
        m_engine.finishNow = true;
        await(TermoSpeech::falar(QStringLiteral("ok")));
        QVERIFY(!TermoSpeech::falando());
        QVERIFY(!TermoSpeech::ultimaMensagem());
    }

    void withoutAnEngineTheReadingFails() {
        SpeechEngine::setInstance(nullptr);
        QVERIFY_THROWS_EXCEPTION(SpeechError, await(TermoSpeech::falar(QStringLiteral("Olá"))));
        QVERIFY(TermoSpeech::ultimaMensagem()->startsWith(QStringLiteral("Leitura em voz indisponivel")));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
VK_TEST_CLASS(TermoSpeechTest)
#include "test_termo_speech.moc"
