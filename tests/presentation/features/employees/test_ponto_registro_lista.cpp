/*
 * Checks how a list of time punches becomes display cards: analisar works over the whole list,
 * montarLinhas turns punches and analysis into one card each, in the same order, and
 * LinhasIncrementais gives the same cards while it redoes only the groups that changed. The
 * helpers build punches from field maps and reduce a card to text, so whole lists can be compared
 * at once. The tests of the incremental build take the full build as their yardstick and
 * gruposRefeitos as the measure of the work done.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "presentation/features/employees/utils/ponto_registro_lista.h"
#include "support/test_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vk;
namespace pl = vk::ponto_lista;

namespace ponto_registro_lista_test_detail {

// A punch with a CPF and the status ATIVO unless campos says otherwise: insert overwrites, so a
// given key replaces its default. Tests that need a punch without a CPF call fromVariantMap
// directly.
JsonObject batida(const QVariantMap& campos) {
    QVariantMap m{{"cpf_ponto", "12345678901"}, {"status", "ATIVO"}};
    for (auto it = campos.begin(); it != campos.end(); ++it) m.insert(it.key(), it.value());
    return JsonObject::fromVariantMap(m);
}

// The punches as the data source hands them on.
QList<PontoRegistro> recs(const QList<JsonObject>& punches) {
    return PontoRegistro::fromJsonList(punches);
}

// Gives the card at indice after the whole list has been analysed, because a punch is judged
// together with its neighbours: the second of two close punches is a duplicate only in the
// presence of the first. An index outside the list makes at() throw.
pl::LinhaRegistro uma(const QList<JsonObject>& punches, int indice, bool gestor = true,
                      const PontoMapaNomes& nomes = {}) {
    const QList<PontoRegistro> registros = recs(punches);
    const pl::AnaliseRegistros a = pl::analisar(registros, PontoJornadaConfig::padraoSemanal(), std::nullopt);
    return pl::montarLinhas(registros, a, nomes, gestor).at(static_cast<std::size_t>(indice));
}

// The texts keep the order of the badges, so an expected list also fixes which badge comes first.
QStringList textos(const pl::LinhaRegistro& l) {
    QStringList out;
    for (const pl::Badge& b : l.badges) out << b.texto;
    return out;
}

// Everything a card shows and offers, as one text.
QString resumo(const pl::LinhaRegistro& l) {
    // Flags go in as numbers and a missing id as a dash. The incremental tests compare the built
    // cards through this text, so they notice a difference only in the fields listed here.
    QStringList out{l.id ? QString::number(*l.id) : QStringLiteral("-"),
                    l.nomeExibicao,
                    l.documento,
                    l.dataHoraTexto,
                    l.rotuloHistorico,
                    l.linhaInvalidacao,
                    l.linhaManual,
                    QString::number(l.badgesAntesDosBotoes),
                    QString::number(int(l.omitirManualNaLinha)),
                    QString::number(int(l.invalidado)),
                    QString::number(int(l.manual)),
                    QString::number(int(l.duplicata))};
    // Colour and tooltip are part of the text, so two cards with equal badge texts but other
    // colours still differ.
    for (const pl::Badge& b : l.badges)
        out << b.texto + QLatin1Char('/') + QString::number(int(b.cor)) + b.tooltip;
    for (pl::AcaoRegistro a : l.acoes) out << QString::number(int(a));
    return out.join(QLatin1Char('|'));
}

// One entry for each card, in order, so a failed QCOMPARE points to the first card that differs.
QStringList resumos(const std::vector<pl::LinhaRegistro>& linhas) {
    QStringList out;
    for (const pl::LinhaRegistro& l : linhas) out << resumo(l);
    return out;
}

// Three employees over five days, four punches a day, some a minute apart, one without id and
// one without a readable time.
QList<JsonObject> semana() {
    QList<JsonObject> out;
    const QTime horas[4] = {QTime(7, 58), QTime(12, 1), QTime(13, 2), QTime(17, 4)};
    int id = 100;
    // Sixty punches with ids 100 to 159, so an id is the index plus 100. Twelve make a day and
    // four an employee-day: index 21 falls on day 6, third employee, second punch. The tests below
    // pick punches by such indexes, so a change to these loops moves them.
    for (int dia = 5; dia < 10; ++dia)
        for (int pessoa = 0; pessoa < 3; ++pessoa)
            for (int k = 0; k < 4; ++k) {
                QTime hora = horas[k];
                // Every seventh id is put one minute after the slot before it. Id 105 is the
                // second punch of its day and gets 07:59 instead of 12:01, a repeat of 07:58; id
                // 112 is a first punch and just moves from 07:58 to 07:59.
                if (id % 7 == 0) hora = horas[k > 0 ? k - 1 : 0].addSecs(60);
                // The CPFs have eleven digits and differ for each employee: 10000000000,
                // 10000007919 and 10000015838. The id is raised only here, after the test on it
                // above, so time and id belong to the same punch.
                out << batida(
                    {{"id", id++},
                     {"cpf_ponto", QStringLiteral("%1").arg(10000000000LL + pessoa * 7919LL)},
                     {"data_hora",
                      QDateTime(QDate(2026, 1, dia), hora).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
            }
    // Both extra punches carry batida's default CPF, so they join none of the days built above.
    // They sit at indexes 60 and 61.
    out << batida({{"data_hora", "2026-01-06 09:00:00"}, {"origem", "MANUAL"}});
    out << batida({{"id", 999}, {"data_hora", "quando?"}});
    return out;
}

}  // namespace ponto_registro_lista_test_detail

namespace prlt_d = ponto_registro_lista_test_detail;

// Lets addColumn and QFETCH carry the list of actions through QVariant. It stands at global scope,
// because the macro does not work inside a namespace.
Q_DECLARE_METATYPE(QList<vk::ponto_lista::AcaoRegistro>)

class PontoRegistroListaTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Buttons by status and rights: history first, then HR's confirmation (pending only, HR
    // only) and reactivation, or the invalidation of an active punch.
    void buttonsByStatusAndRights_data() {
        using A = pl::AcaoRegistro;
        QTest::addColumn<QVariantMap>("campos");
        QTest::addColumn<bool>("gestor");
        QTest::addColumn<QList<A>>("acoes");
        QTest::addColumn<QStringList>("badges");
        // The only punch of its day reads as Entrada, and the clerk may invalidate it.
        QTest::newRow("active") << QVariantMap{{"id", 1}, {"data_hora", "2026-01-15 08:00:00"}} << false
                                << QList<A>{A::historico, A::invalidar} << QStringList{"Entrada"};
        // A text made of digits works as an id, unlike the "12a" further down, which counts as
        // none.
        QTest::newRow("id as text") << QVariantMap{{"id", "7"}, {"data_hora", "2026-01-15 08:00:00"}} << false
                                    << QList<A>{A::historico, A::invalidar} << QStringList{"Entrada"};
        // The status is matched without regard to case or outer spaces, so " invalidado " counts
        // as INVALIDADO.
        const QVariantMap pendente{{"id", 2},
                                   {"data_hora", "2026-01-15 08:00:00"},
                                   {"status", " invalidado "},
                                   {"categoria_invalidacao", "DUPLICATA"}};
        // This row and the next differ only in the role: the badges are the same, and confirmarRh
        // alone depends on gestor.
        QTest::newRow("pending, HR") << pendente << true
                                     << QList<A>{A::historico, A::confirmarRh, A::reativar}
                                     << QStringList{"INVALIDADA", "Duplicata", "PENDENTE RH"};
        QTest::newRow("pending, clerk") << pendente << false << QList<A>{A::historico, A::reativar}
                                        << QStringList{"INVALIDADA", "Duplicata", "PENDENTE RH"};
        QVariantMap confirmada = pendente;
        // The text "true" is accepted as a confirmation. Once it is there, confirmarRh is no
        // longer offered, although the role is still HR.
        confirmada.insert("justificativa_confirmada", "true");
        QTest::newRow("confirmed") << confirmada << true << QList<A>{A::historico, A::reativar}
                                   << QStringList{"INVALIDADA", "Duplicata", "CONFIRMADA RH"};
        // Without a usable id there is no punch for an action to name, so the card offers none;
        // its badges are missing too, even the one for the manual origin.
        QTest::newRow("id not a number")
            << QVariantMap{{"id", "12a"}, {"data_hora", "2026-01-15 08:00:00"}, {"origem", "MANUAL"}} << true
            << QList<A>{} << QStringList{};
        QTest::newRow("manual") << QVariantMap{{"id", 3},
                                               {"data_hora", "2026-01-15 08:00:00"},
                                               {"origem", "MANUAL"}}
                                << false << QList<A>{A::historico, A::invalidar}
                                << QStringList{"Manual", "Entrada"};
        // The number 5 is no status the list knows, and the punch is treated like an active one.
        QTest::newRow("odd status") << QVariantMap{{"id", 4},
                                                   {"data_hora", "2026-01-15 08:00:00"},
                                                   {"status", 5}}
                                    << false << QList<A>{A::historico, A::invalidar}
                                    << QStringList{"Entrada"};
    }
    void buttonsByStatusAndRights() {
        QFETCH(QVariantMap, campos);
        QFETCH(bool, gestor);
        QFETCH(QList<pl::AcaoRegistro>, acoes);
        QFETCH(QStringList, badges);
        // A list of one, so no neighbour can turn the punch into a duplicate.
        const pl::LinhaRegistro l = prlt_d::uma({prlt_d::batida(campos)}, 0, gestor);
        QCOMPARE(l.acoes, acoes);
        QCOMPARE(prlt_d::textos(l), badges);
    }

    void manualTooltipAndLine() {
        const pl::LinhaRegistro l = prlt_d::uma({prlt_d::batida({{"id", 3},
                                                                 {"data_hora", "2026-01-15 08:00:00"},
                                                                 {"origem", "MANUAL"},
                                                                 {"usuario_inclusao_login", "marta"},
                                                                 {"motivo_manual", " esqueceu "}})},
                                                0);
        // Tooltip and line tell the same facts in different words, and the reason loses its outer
        // spaces in both.
        QCOMPARE(l.badges.first().tooltip,
                 QStringLiteral("Registro incluido manualmente · por marta · Motivo: esqueceu"));
        QCOMPARE(l.linhaManual, QStringLiteral("Incluido por marta · esqueceu"));
        // The same punch without login and reason: the tooltip shrinks to its first part, with no
        // separators left over, and the line is empty.
        const pl::LinhaRegistro semNada = prlt_d::uma(
            {prlt_d::batida({{"id", 3}, {"data_hora", "2026-01-15 08:00:00"}, {"origem", "MANUAL"}})}, 0);
        QCOMPARE(semNada.badges.first().tooltip, QStringLiteral("Registro incluido manualmente"));
        QVERIFY(semNada.linhaManual.isEmpty());
    }

    // A repeat within two minutes reads "Duplicada" in place of its kind and is invalidated as
    // a duplicate.
    void duplicate() {
        const QList<JsonObject> r{prlt_d::batida({{"id", 1}, {"data_hora", "2026-01-15 08:00:00"}}),
                                  prlt_d::batida({{"id", 2}, {"data_hora", "2026-01-15 08:01:00"}})};
        // Index 1 is the later punch, 60 seconds after the one at 08:00; the repeat carries the
        // mark.
        const pl::LinhaRegistro l = prlt_d::uma(r, 1);
        QVERIFY(l.duplicata);
        QCOMPARE(prlt_d::textos(l).first(), QStringLiteral("Duplicada"));
        QVERIFY(!prlt_d::textos(l).contains(QStringLiteral("Interv.")));
        // The time quoted is that of the first punch, 08:00, and not the repeat's own 08:01.
        QCOMPARE(l.badges.first().tooltip,
                 QStringLiteral("Registro repetido proximo da batida base (08:00)"));
        // The action is invalidar in both cases, so the label needs the card's duplicate flag to
        // tell them apart.
        QCOMPARE(pl::rotuloAcao(pl::AcaoRegistro::invalidar, l.duplicata),
                 QStringLiteral("Invalidar duplicata"));
        QCOMPARE(pl::rotuloAcao(pl::AcaoRegistro::invalidar, false), QStringLiteral("Invalidar batida"));
    }

    void namesAndTimes() {
        // The first two punches skip batida, so they have neither CPF nor status; one has an
        // unreadable time and the other none. The last two share a time but not a CPF, and only
        // the last CPF is in the name map.
        const QList<JsonObject> r{
            JsonObject::fromVariantMap({{"id", 5}, {"data_hora", "ontem cedo"}}),
            JsonObject::fromVariantMap({{"id", 6}}),
            prlt_d::batida({{"id", 7}, {"data_hora", "2026-01-15 08:00:00"}}),
            prlt_d::batida({{"id", 8}, {"data_hora", "2026-01-15 08:00:00"}, {"cpf_ponto", "98765432100"}})};
        PontoMapaNomes nomes;
        // The map goes by the bare digits of the CPF, while the card shows them with points and a
        // dash.
        nomes.insert(QStringLiteral("98765432100"), QStringLiteral("Bruno"));
        const pl::AnaliseRegistros a =
            pl::analisar(prlt_d::recs(r), PontoJornadaConfig::padraoSemanal(), std::nullopt);
        const std::vector<pl::LinhaRegistro> l = pl::montarLinhas(prlt_d::recs(r), a, nomes, false);
        // With neither a name nor a document the card falls back to "Registro" and a dash, and a
        // time that cannot be read is shown just as it came.
        QCOMPARE(l[0].nomeExibicao, QStringLiteral("Registro"));
        QCOMPARE(l[0].documento, QStringLiteral("-"));
        QCOMPARE(l[0].dataHoraTexto, QStringLiteral("ontem cedo"));
        QCOMPARE(l[0].rotuloHistorico, QStringLiteral("ontem cedo"));
        QVERIFY(l[0].badges.isEmpty());
        QCOMPARE(l[1].dataHoraTexto, QStringLiteral("-"));
        // With no time to quote, the history label falls back to the id.
        QCOMPARE(l[1].rotuloHistorico, QStringLiteral("#6"));
        // An unknown name is replaced by the formatted CPF; temNomeResolvido stays false, which
        // tells this case from a real name.
        QCOMPARE(l[2].nomeExibicao, QStringLiteral("123.456.789-01"));
        QVERIFY(!l[2].temNomeResolvido);
        QCOMPARE(l[3].nomeExibicao, QStringLiteral("Bruno"));
        QCOMPARE(l[3].documento, QStringLiteral("987.654.321-00"));
        QCOMPARE(l[3].dataHoraTexto, QStringLiteral("15/01/2026 08:00"));
    }

    // A clock's registration number is shown as the clock wrote it, never as a CPF
    // ("000.000.012-34"); a CPF still reads as one.
    void aRegistrationNumberIsNoCpf() {
        // The first two punches have only the clock's number, while the third has both, and there
        // the CPF wins. Outer spaces go but leading zeros stay, so " 0001234 " is shown as
        // 0001234.
        const QList<JsonObject> r{
            JsonObject::fromVariantMap({{"id", 1},
                                        {"data_hora", "2026-01-15 08:00:00"},
                                        {"matricula_ponto", "1234"},
                                        {"status", "ATIVO"}}),
            JsonObject::fromVariantMap({{"id", 2},
                                        {"data_hora", "2026-01-15 09:00:00"},
                                        {"matricula_ponto", " 0001234 "},
                                        {"status", "ATIVO"}}),
            prlt_d::batida({{"id", 3}, {"data_hora", "2026-01-15 10:00:00"}, {"matricula_ponto", "77"}})};
        const pl::AnaliseRegistros a =
            pl::analisar(prlt_d::recs(r), PontoJornadaConfig::padraoSemanal(), std::nullopt);
        const std::vector<pl::LinhaRegistro> l = pl::montarLinhas(prlt_d::recs(r), a, {}, false);
        QCOMPARE(l[0].documento, QStringLiteral("1234"));
        QCOMPARE(l[0].nomeExibicao, QStringLiteral("1234"));
        QCOMPARE(l[1].documento, QStringLiteral("0001234"));
        QCOMPARE(l[2].documento, QStringLiteral("123.456.789-01"));
    }

    void invalidationLine() {
        const pl::LinhaRegistro l = prlt_d::uma({prlt_d::batida({{"id", 2},
                                                                 {"data_hora", "2026-01-15 08:00:00"},
                                                                 {"status", "INVALIDADO"},
                                                                 {"motivo_invalidacao", "teste do relogio"},
                                                                 {"usuario_invalidacao_login", "marta"}})},
                                                0);
        // Login, reason and state of the confirmation are joined in this order. Nothing confirms
        // this punch, so the line ends with the wait for HR.
        QCOMPARE(l.linhaInvalidacao,
                 QStringLiteral("Invalidado por marta · teste do relogio · Aguardando confirmacao do RH"));
        // The badge's tooltip stays general, as no duplicate category is given; who and why are
        // told by the line.
        QCOMPARE(l.badges.first().tooltip, QStringLiteral("Batida invalidada"));
        QCOMPARE(l.badgesAntesDosBotoes, 2);
    }
};

// Registered apart from the class below, though one .moc include at the end serves both, as the
// two Q_OBJECT classes share a source file.
VK_TEST_CLASS(PontoRegistroListaTest)

// The cards kept between builds are those a full build gives, and a change analyses again only
// the employee-days it touches.
class PontoLinhasIncrementaisTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void aRebuildAnalysesOnlyTheChangedDays_data() {
        QTest::addColumn<QString>("mudanca");
        // Counts the employee-days touched by the change itself. The day of the punch without id
        // is added in the check, so "nothing" still means one group analysed.
        QTest::addColumn<int>("refeitos");
        QTest::newRow("nothing") << "nothing" << 0;
        QTest::newRow("one punch invalidated") << "invalidate" << 1;
        // The punch leaves one day and joins another, and both have to be redone.
        QTest::newRow("one punch moved to another day") << "move" << 2;
        QTest::newRow("one punch removed") << "remove" << 1;
        QTest::newRow("one punch added") << "add" << 1;
        QTest::newRow("the punch without id") << "no id" << 1;
        // Indexes 40 and 41 lie in the same employee-day, so the swap touches a single group.
        QTest::newRow("the order changed") << "reorder" << 1;
    }
    void aRebuildAnalysesOnlyTheChangedDays() {
        QFETCH(QString, mudanca);
        QFETCH(int, refeitos);
        const PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
        QList<JsonObject> registros = prlt_d::semana();
        pl::LinhasIncrementais incremental;
        // The yardstick: a build from scratch over the same punches, with the same empty names and
        // the same HR role as the incremental one.
        const auto completo = [&](const QList<JsonObject>& punches) {
            const QList<PontoRegistro> rs = prlt_d::recs(punches);
            return prlt_d::resumos(pl::montarLinhas(rs, pl::analisar(rs, jornada, std::nullopt), {}, true));
        };
        QCOMPARE(
            prlt_d::resumos(incremental.montar(prlt_d::recs(registros), jornada, std::nullopt, {}, true)),
            completo(registros));
        const qsizetype todos = incremental.gruposRefeitos();
        // Three employees over five days give at least 15 groups, before the two extra punches.
        // The bound makes sure the first build really analysed everything, or the small counts
        // below would prove nothing.
        QVERIFY(todos >= 15);

        // The reload brings copies of every punch, one of them changed.
        QList<JsonObject> recarregados;
        // The way through bytes gives separate objects, so unchanged punches have to be recognised
        // by their content. It also keeps the edits below out of registros.
        for (const JsonObject& r : registros) recarregados << JsonObject::parse(r.toBytes());
        if (mudanca == QLatin1String("invalidate")) {
            // Index 21 is the third employee's punch at 12:01 on 6 January.
            recarregados[21].json()["status"] = "INVALIDADO";
        } else if (mudanca == QLatin1String("move")) {
            // The time of day stays 12:01 and only the date goes from 6 to 9 January, so two days
            // of the same employee change.
            recarregados[21].json()["data_hora"] = "2026-01-09 12:01:00";
        } else if (mudanca == QLatin1String("remove")) {
            // The punches after index 30 all move up by one place, yet only the day that lost a
            // punch counts as changed.
            recarregados.removeAt(30);
        } else if (mudanca == QLatin1String("add")) {
            // The default CPF has no other punch on 5 January, so this opens a new group. The
            // punches behind it shift by one place, which must not cause them to be analysed
            // again.
            recarregados.insert(5, prlt_d::batida({{"id", 5000}, {"data_hora", "2026-01-05 12:02:00"}}));
        } else if (mudanca == QLatin1String("no id")) {
            // This is the manual punch without id, whose day is redone anyway; the change
            // therefore adds nothing to the count.
            recarregados[60].json()["origem"] = "FACIAL";
        } else if (mudanca == QLatin1String("reorder")) {
            recarregados.swapItemsAt(40, 41);
        }
        const std::vector<pl::LinhaRegistro> linhas =
            incremental.montar(prlt_d::recs(recarregados), jornada, std::nullopt, {}, true);
        QCOMPARE(prlt_d::resumos(linhas), completo(recarregados));
        // The punch without id always has its day analysed again.
        QCOMPARE(incremental.gruposRefeitos(), refeitos + (mudanca == QLatin1String("no id") ? 0 : 1));
        QCOMPARE(linhas.size(), std::size_t(recarregados.size()));
        // The list passed to montar was a temporary, so registro has to stay readable after the
        // call. In the "add" row card 7 is the former index 6, so this also shows that a kept card
        // follows its punch to the new place.
        QCOMPARE(*linhas.at(7).registro, PontoRegistro::fromJson(recarregados.at(7)));
    }

    void aChangeOfNamesOrRoleBuildsEverything() {
        const PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
        const QList<PontoRegistro> registros = prlt_d::recs(prlt_d::semana());
        pl::LinhasIncrementais incremental;
        incremental.montar(registros, jornada, std::nullopt, {}, true);
        const qsizetype todos = incremental.gruposRefeitos();
        // The key is the CPF of the first employee in semana. One new name is enough to have all
        // groups redone, those of the other employees included.
        const PontoMapaNomes nomes{{QStringLiteral("10000000000"), QStringLiteral("Ana Lima")}};
        const std::vector<pl::LinhaRegistro> comNomes =
            incremental.montar(registros, jornada, std::nullopt, nomes, true);
        QCOMPARE(incremental.gruposRefeitos(), todos);
        QCOMPARE(prlt_d::resumos(comNomes),
                 prlt_d::resumos(pl::montarLinhas(registros, pl::analisar(registros, jornada, std::nullopt),
                                                  nomes, true)));
        // The role decides which buttons a card offers, so cards built for HR cannot be kept for a
        // clerk.
        incremental.montar(registros, jornada, std::nullopt, nomes, false);
        QCOMPARE(incremental.gruposRefeitos(), todos);
    }
};

VK_TEST_CLASS(PontoLinhasIncrementaisTest)
#include "test_ponto_registro_lista.moc"
