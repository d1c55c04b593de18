/*
 * Checks how cash movements and cash sessions become timeline rows, subtitles, badges and accent
 * colours, and which movements may be reversed or have their note edited. The helpers build
 * records with sound default values, and each test changes just the fields its rule looks at. The
 * wide timeline merges movements with session openings and closings by time, while the narrow list
 * holds movements alone in the order loaded. The last test maps the error code in a server answer
 * to the message shown to the user.
 */
#include "presentation/features/caixa/utils/caixa_timeline.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using namespace vk::caixa;

namespace test_caixa_timeline_detail {

// An empty time text makes an undated movement. The status defaults to ATIVO, so a test about
// reversed movements has to pass or set another one. The fixed user is what shows up as "Operador:
// Ana" in the expected subtitles.
CashMovement movement(qint64 id, const QString& type, double value, const QString& at,
                      const QString& status = QStringLiteral("ATIVO")) {
    CashMovement m;
    m.id = id;
    m.type = type;
    m.value = value;
    m.dateTime = at;
    m.status = status;
    m.user = QStringLiteral("Ana");
    return m;
}

// The id is a QVariant, so a test can pass a number or a text. An empty closing time stands for a
// session that is still open. The operator name is padded with spaces on purpose, to show that the
// subtitle trims it.
CashSessionHistoryEntry session(const QVariant& id, const QString& opened, const QString& closed,
                                double initial = 100, double final = 250) {
    CashSessionHistoryEntry s;
    s.id = id;
    s.openedAt = opened;
    s.closedAt = closed;
    s.initialBalance = initial;
    s.finalBalance = final;
    s.operatorName = QStringLiteral("  joao ");
    return s;
}

// The opening time is the lower limit that the reversal rule compares movements with.
CashSessionStatus openSession(const QString& openedAt) {
    CashSessionStatus s;
    s.hasOpenSession = true;
    s.id = 9;
    s.openedAt = openedAt;
    return s;
}

// Reducing the rows to their titles lets one comparison check the order, the number and the
// wording of the rows together.
QStringList titlesOf(const QList<CaixaTimelineRow>& rows) {
    QStringList titles;
    for (const CaixaTimelineRow& r : rows) titles.append(r.title);
    return titles;
}

}  // namespace test_caixa_timeline_detail

class CaixaTimelineTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Movements and session rows mixed, newest first; undated and foreign-typed rows left out.
    void timelineMixesMovementsAndSessionsNewestFirst() {
        namespace d = test_caixa_timeline_detail;
        // The times are out of order, so the result proves a sort and not just a reversal of the
        // input. The ajuste row has a valid time and is dropped for its type; the last row has a
        // valid type and is dropped for its missing time.
        const QList<CashMovement> movements{
            d::movement(1, QStringLiteral("entrada_pix"), 70, QStringLiteral("2026-01-15T10:00:00")),
            d::movement(2, QStringLiteral("saida_dinheiro"), 20, QStringLiteral("2026-01-15T12:30:00")),
            d::movement(3, QStringLiteral("ajuste"), 5, QStringLiteral("2026-01-15T11:00:00")),
            d::movement(4, QStringLiteral("entrada_dinheiro"), 9, QString()),
        };
        // Session 7 is closed and gives two rows, an opening and a closing; session 8 gives an
        // opening alone. Session 8 also has a text id and a space in place of the T in its time,
        // and both forms must work.
        const QList<CashSessionHistoryEntry> sessions{
            d::session(7, QStringLiteral("2026-01-15T08:00:00"), QStringLiteral("2026-01-15T18:00:00")),
            d::session(QStringLiteral("8"), QStringLiteral("2026-01-16 08:00:00"), QString()),
        };
        const QList<CaixaTimelineRow> rows = buildTimelineRows(movements, sessions, std::nullopt);
        // In time order: session 8 opens on the 16th at 08:00, session 7 closes on the 15th at
        // 18:00, then come the exit at 12:30, the entry at 10:00 and the opening of session 7 at
        // 08:00. Movement titles are made from the type code, so saida_dinheiro reads Saida
        // Dinheiro.
        QCOMPARE(d::titlesOf(rows), (QStringList{"Abertura de caixa", "Fechamento de caixa", "Saida Dinheiro",
                                                 "Entrada Pix", "Abertura de caixa"}));
        QCOMPARE(rows[0].subtitle, QStringLiteral("Sessão #8 | Operador: joao"));
        // An opening row shows the session's initial balance and a closing row its final one,
        // hence 100 here and 250 below.
        QCOMPARE(rows[0].value, 100.0);
        QCOMPARE(rows[1].kind, TimelineKind::fechamento);
        QCOMPARE(rows[1].value, 250.0);
        QCOMPARE(rows[1].subtitle, QStringLiteral("Sessão #7 | Operador: joao"));
        // A movement row carries the movement it was made from, so code holding the row can get
        // back to the full record.
        QVERIFY(rows[2].movement.has_value());
        QCOMPARE(rows[2].subtitle, QStringLiteral("Operador: Ana"));
        // Openings, closings, exits and entries each have their own accent; grey, for reversals,
        // is covered further down.
        QCOMPARE(timelineAccent(rows[0]), TimelineAccent::blue);
        QCOMPARE(timelineAccent(rows[1]), TimelineAccent::deepOrange);
        QCOMPARE(timelineAccent(rows[2]), TimelineAccent::red);
        QCOMPARE(timelineAccent(rows[3]), TimelineAccent::green);
        QVERIFY(buildTimelineRows({}, {}, std::nullopt).isEmpty());
    }

    // The narrow list keeps the undated movement, in load order, its subtitle starting with "-".
    void narrowListKeepsUndatedMovementsInLoadOrder() {
        namespace d = test_caixa_timeline_detail;
        const QList<CashMovement> movements{
            d::movement(1, QStringLiteral("entrada_pix"), 70, QStringLiteral("2026-01-15T10:00:00")),
            d::movement(3, QStringLiteral("ajuste"), 5, QStringLiteral("2026-01-15T11:00:00")),
            d::movement(4, QStringLiteral("entrada_dinheiro"), 9, QString()),
        };
        // Of the three movements the ajuste is dropped for its type, which leaves ids 1 and 4. No
        // sorting takes place: the undated row stays second because it was loaded after the first.
        const QList<CashMovement> rows = narrowMovementRows(movements);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].id.toLongLong(), 4LL);
        QCOMPARE(buildMovementSubtitle(rows[1], std::nullopt), QStringLiteral("- | Operador: Ana"));
    }

    // One line in the timeline, three in the narrow list; the reason follows.
    void subtitlesCarryOrderClientNoteAndReason() {
        namespace d = test_caixa_timeline_detail;
        CashMovement m =
            d::movement(5, QStringLiteral("saida_pix"), 80, QStringLiteral("2026-01-15T10:05:00"));
        m.orderNumber = QStringLiteral("15");
        m.orderKind = QStringLiteral("compra");
        m.clientName = QStringLiteral("Ana Souza");
        m.observacao = QStringLiteral("troco");
        const QList<CaixaTimelineRow> rows = buildTimelineRows({m}, {}, std::nullopt);
        // The bar separates the operator from the details and the bullet separates the details
        // from one another. The order kind is capitalised in front of its number. There is no date
        // in this form, unlike in the one below.
        QCOMPARE(rows.first().subtitle,
                 QString::fromUtf8("Operador: Ana | Compra #15 • Ana Souza • Obs: troco"));
        // The same parts, but with the date to the minute in front and a line break where the
        // timeline has a bar.
        QCOMPARE(buildMovementSubtitle(m, std::nullopt),
                 QString::fromUtf8("15/01/2026 10:05 | Operador: Ana\nCompra #15 • Ana Souza • Obs: troco"));
        // The movement is changed after the first rows were built, so the rows are built again to
        // pick up the reason. It is added last, after a bar in the timeline and on its own line in
        // the narrow list.
        m.status = QStringLiteral("ESTORNADO");
        m.motivoEstorno = QStringLiteral("valor errado");
        QCOMPARE(
            buildTimelineRows({m}, {}, std::nullopt).first().subtitle,
            QString::fromUtf8("Operador: Ana | Compra #15 • Ana Souza • Obs: troco | Motivo: valor errado"));
        QVERIFY(buildMovementSubtitle(m, std::nullopt).endsWith(QStringLiteral("\nMotivo: valor errado")));
    }

    // A reversal shows in two ways: the original movement has the status estornado, in either
    // case, and the launch that undoes it has a type starting with estorno_ while its own status
    // is still ATIVO. The badges differ, ESTORNADO and ESTORNO, but both rows turn grey.
    void badgesAndGreyAccent_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("grey");
        QTest::newRow("active exit") << "saida_pix"
                                     << "ATIVO"
                                     << "" << false;
        QTest::newRow("reversed exit") << "saida_pix"
                                       << "estornado"
                                       << "ESTORNADO" << true;
        QTest::newRow("reversal launch") << "estorno_saida_pix"
                                         << "ATIVO"
                                         << "ESTORNO" << true;
    }
    void badgesAndGreyAccent() {
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(QString, badge);
        QFETCH(bool, grey);
        const CashMovement m =
            test_caixa_timeline_detail::movement(1, type, 10, QStringLiteral("2026-01-15T10:00:00"), status);
        QCOMPARE(estornoBadgeText(m), badge);
        // Calling first() needs a non-empty list, so each type in the table must be one that the
        // timeline accepts; an ajuste row here would break the test.
        const CaixaTimelineRow row = buildTimelineRows({m}, {}, std::nullopt).first();
        QCOMPARE(timelineAccent(row) == TimelineAccent::grey, grey);
    }

    // The first row meets every condition, and each row expected to be refused changes a single
    // thing in it. A failure therefore points straight at the condition that broke.
    void reversalRule_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("sessionOpen");
        QTest::addColumn<QString>("at");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("expected");
        const QString inSession = QStringLiteral("2026-01-15T10:00:00");
        QTest::newRow("active entry of the session")
            << "entrada_dinheiro"
            << "ATIVO" << true << true << inSession << qint64(3) << true;
        // The limit is inclusive: a movement at 09:00:00, the very moment the session opened,
        // belongs to it, while one at 08:59 does not.
        QTest::newRow("at the opening instant")
            << "entrada_dinheiro"
            << "ATIVO" << true << true << "2026-01-15T09:00:00" << qint64(3) << true;
        QTest::newRow("before the opening")
            << "entrada_dinheiro"
            << "ATIVO" << true << true << "2026-01-15T08:59:00" << qint64(3) << false;
        // Without a date nothing shows that the movement came before the opening, so the time
        // condition does not refuse it.
        QTest::newRow("undated") << "saida_pix"
                                 << "ATIVO" << true << true << "" << qint64(3) << true;
        QTest::newRow("session closed") << "entrada_dinheiro"
                                        << "ATIVO" << true << false << inSession << qint64(3) << false;
        // The server's flag is required but not sufficient: false refuses an otherwise valid
        // movement, and true does not rescue the rows below.
        QTest::newRow("server refuses") << "entrada_dinheiro"
                                        << "ATIVO" << false << true << inSession << qint64(3) << false;
        QTest::newRow("reversed") << "entrada_dinheiro"
                                  << "ESTORNADO" << true << true << inSession << qint64(3) << false;
        QTest::newRow("reversal launch") << "estorno_entrada_dinheiro"
                                         << "ATIVO" << true << true << inSession << qint64(3) << false;
        QTest::newRow("other type") << "ajuste"
                                    << "ATIVO" << true << true << inSession << qint64(3) << false;
        // An id of 0 counts as no id, so there would be nothing to name in a reversal request.
        QTest::newRow("no id") << "entrada_dinheiro"
                               << "ATIVO" << true << true << inSession << qint64(0) << false;
    }
    void reversalRule() {
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(bool, allowed);
        QFETCH(bool, sessionOpen);
        QFETCH(QString, at);
        QFETCH(qint64, id);
        QFETCH(bool, expected);
        CashMovement m = test_caixa_timeline_detail::movement(id, type, 10, at, status);
        m.podeEstornar = allowed;
        CashSessionStatus session =
            test_caixa_timeline_detail::openSession(QStringLiteral("2026-01-15T09:00:00"));
        // Just the flag is changed; the session id and opening time stay filled in. The closed
        // case thus shows that the rule looks at the flag and does not infer an open session from
        // the other fields.
        session.hasOpenSession = sessionOpen;
        QCOMPARE(canEstornarOpenMovement(m, session), expected);
    }

    // A manual movement, one without an order number, can have its note edited even when the
    // server flag is false. For a movement tied to an order the flag decides, as the two order
    // rows show.
    void noteRule_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("serverAllows");
        QTest::addColumn<bool>("expected");
        QTest::newRow("manual entry") << "entrada_dinheiro"
                                      << "" << false << true;
        // The capital and the accent must not matter: Saída_pix is treated like saida_pix.
        QTest::newRow("manual exit accented") << "Saída_pix"
                                              << "" << false << true;
        QTest::newRow("order line") << "saida_pix"
                                    << "15" << false << false;
        QTest::newRow("order line marked by the server") << "saida_pix"
                                                         << "15" << true << true;
        QTest::newRow("reversal launch") << "estorno_saida_pix"
                                         << "" << false << false;
        // The direction alone is not enough; the type needs a part after the underscore, as in
        // entrada_dinheiro.
        QTest::newRow("bare type") << "entrada"
                                   << "" << false << false;
        QTest::newRow("other type") << "ajuste"
                                    << "" << false << false;
    }
    void noteRule() {
        QFETCH(QString, type);
        QFETCH(QString, order);
        QFETCH(bool, serverAllows);
        QFETCH(bool, expected);
        CashMovement m =
            test_caixa_timeline_detail::movement(4, type, 10, QStringLiteral("2026-01-15T10:00:00"));
        m.orderNumber = order;
        m.podeEditarObservacao = serverAllows;
        QCOMPARE(canEditMovementObservacao(m), expected);
    }

    // The message is chosen by the code under the "error" key, and the server's own text is not
    // shown. A new code needs its row here as well as its message, or it falls under the general
    // one.
    void reversalRefusalMessages_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("ja_estornado") << QByteArray(R"({"error":"ja_estornado"})")
                                      << QString::fromUtf8("Esta movimentação já foi estornada.");
        QTest::newRow("lancamento_de_estorno")
            << QByteArray(R"({"error":"lancamento_de_estorno"})")
            << QString::fromUtf8("Não é possível estornar um lançamento de estorno.");
        QTest::newRow("caixa_fechado")
            << QByteArray(R"({"error":"caixa_fechado"})")
            << QString::fromUtf8("Caixa fechado — estorno não permitido neste momento.");
        QTest::newRow("motivo_obrigatorio") << QByteArray(R"({"error":"motivo_obrigatorio"})")
                                            << QString::fromUtf8("Informe o motivo do estorno.");
        QTest::newRow("fora da sessao")
            << QByteArray(R"({"error":"movimentacao_fora_da_sessao_aberta"})")
            << QString::fromUtf8("Só é possível estornar movimentações da sessão aberta.");
        QTest::newRow("nao estornavel")
            << QByteArray(R"({"error":"movimentacao_nao_estornavel"})")
            << QString::fromUtf8("Este tipo de movimentação não pode ser estornado.");
        // An unknown code, an answer without a code and no answer at all end in the same general
        // message, so the user is told about the failure in each case.
        QTest::newRow("unknown code") << QByteArray(R"({"error":"outro"})")
                                      << QString::fromUtf8("Não foi possível estornar a movimentação.");
        QTest::newRow("no code") << QByteArray(R"({"message":"x"})")
                                 << QString::fromUtf8("Não foi possível estornar a movimentação.");
        QTest::newRow("no answer") << QByteArray()
                                   << QString::fromUtf8("Não foi possível estornar a movimentação.");
    }
    void reversalRefusalMessages() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        std::optional<JsonObject> parsed;
        // Empty bytes leave the optional unset, which is how the rule is told that no answer came;
        // they are not parsed as JSON.
        if (!answer.isEmpty()) parsed = JsonObject::parse(answer);
        QCOMPARE(mensagemErroEstornoCaixa(parsed), message);
    }
};

VK_TEST_CLASS(CaixaTimelineTest)
#include "test_caixa_timeline.moc"
