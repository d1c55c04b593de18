/*
 * Checks the helpers that turn raw skip and allocation rows from JSON into ids, numbers, dates,
 * lock states and marker colours, and the local store that keeps colours per skip id. Most tests
 * are table driven: a _data slot fills the rows and the slot of the same name runs once for each
 * of them. Values go in as JSON text and are read back through a JsonObject, so the helpers see
 * the variants a real row gives. The two store tests run one after another on shared preferences,
 * which are reset around them.
 */
#include "core/json/json.h"
#include "presentation/features/sales/controller/cacambas_controller.h"
#include "presentation/features/sales/utils/cacamba_marker_color_prefs.h"
#include "presentation/features/sales/utils/cacambas_rows.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QTest>

using namespace vk;
using namespace vk::cacambas;

namespace cacambas_rows_test_detail {

// Builds an object with a single member, which is all that valueOf needs.
JsonObject row(const char* key, const Json& value) {
    Json o = Json::object();
    o[key] = value;
    return JsonObject(o);
}

// A row with an id, a colour (empty: none) and the key that carries the id.
JsonObject colourRow(const char* idKey, qint64 id, const char* colour) {
    Json o = Json::object();
    o[idKey] = id;
    // A row without a colour leaves the key out altogether instead of carrying an empty text.
    if (colour[0] != '\0') o["cor_marcador"] = colour;
    return JsonObject(o);
}

// Goes through an object member because the readers take what JsonObject::variant returns; a
// QVariant built by hand could hold another type than a parsed row does.
QVariant valueOf(const Json& value) {
    return row("v", value).variant("v");
}

// Parsing text keeps the JSON type in the test row visible: "\"12\"" is a text and "0" is a
// number.
Json parsed(const QByteArray& text) {
    return Json::parse(text.toStdString());
}

}  // namespace cacambas_rows_test_detail

class CacambasRowsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row, so preferences written
    // by one test do not reach the next.
    void cleanup() { PreferenceStore::resetForTests(); }

    // Ids and counts come out as whole numbers from zero up: fractions are rounded, and negative,
    // blank, null or unreadable values all become 0.
    void toIntReadsNumbersAndTexts_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("text 12") << QByteArray("\"12\"") << qint64(12);
        // In texts the comma is the decimal mark, so this is 12.6 and rounds to 13.
        QTest::newRow("text 12,6") << QByteArray("\"12,6\"") << qint64(13);
        QTest::newRow("text -5") << QByteArray("\"-5\"") << qint64(0);
        QTest::newRow("number 0") << QByteArray("0") << qint64(0);
        // A half rounds up, here from 3.5 to 4.
        QTest::newRow("number 3.5") << QByteArray("3.5") << qint64(4);
        QTest::newRow("negative id") << QByteArray("-7") << qint64(0);
        QTest::newRow("text abc") << QByteArray("\"abc\"") << qint64(0);
        QTest::newRow("blank text") << QByteArray("\"  \"") << qint64(0);
        QTest::newRow("text 0,4") << QByteArray("\"0,4\"") << qint64(0);
        // A point followed by three digits separates thousands, so this is 1500 and not 1.5.
        QTest::newRow("text in thousands") << QByteArray("\"1.500\"") << qint64(1500);
        // With both marks present the point groups and the comma is decimal: 1234.5 rounds to
        // 1235.
        QTest::newRow("pt_BR text") << QByteArray("\"1.234,5\"") << qint64(1235);
        // One digit after the point cannot be a thousands group, so the point is decimal here and
        // 1500.4 rounds down to 1500.
        QTest::newRow("plain text") << QByteArray("\"1500.4\"") << qint64(1500);
        QTest::newRow("null") << QByteArray("null") << qint64(0);
    }
    void toIntReadsNumbersAndTexts() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, expected);
        QCOMPARE(toInt(cacambas_rows_test_detail::valueOf(cacambas_rows_test_detail::parsed(json))),
                 expected);
    }

    void toIntOfMissingIsZero() {
        QCOMPARE(toInt(QVariant()), qint64(0));
        QCOMPARE(toText(QVariant()), QString());
    }

    // Unlike toInt, this reader takes a comma as unreadable and reports it as no value, so a
    // caller can tell a missing number from a real zero.
    void toDoubleReadsOnlyAPoint_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("expected");
        QTest::newRow("12.5 with blanks") << QByteArray("\" 12.5 \"") << true << 12.5;
        QTest::newRow("12,5") << QByteArray("\"12,5\"") << false << 0.0;
        QTest::newRow("empty") << QByteArray("\"\"") << false << 0.0;
        QTest::newRow("number") << QByteArray("480") << true << 480.0;
        QTest::newRow("null") << QByteArray("null") << false << 0.0;
    }
    void toDoubleReadsOnlyAPoint() {
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        QFETCH(double, expected);
        const std::optional<double> v = vk::cacambas::toDouble(
            cacambas_rows_test_detail::valueOf(cacambas_rows_test_detail::parsed(json)));
        QCOMPARE(v.has_value(), reads);
        // The value is read only when the row expects one; for the other rows expected is just a
        // filler.
        if (reads) QCOMPARE(*v, expected);
    }

    // The edit form starts with the stored tare; saving it untouched sends the same tare back,
    // also with grams ("450.125" written by the program would read as thousands).
    void storedTareReadsBackUnchanged_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("sent");
        // The field is written with a comma, since taraDoTexto would take "450.125" as 450125.
        QTest::newRow("grams") << QByteArray("450.125") << QStringLiteral("450,125") << 450.125;
        QTest::newRow("half") << QByteArray("1.5") << QStringLiteral("1,5") << 1.5;
        // A whole number stored as a real loses its decimals in the field.
        QTest::newRow("whole real") << QByteArray("480.0") << QStringLiteral("480") << 480.0;
        QTest::newRow("integer") << QByteArray("1250") << QStringLiteral("1250") << 1250.0;
        // A stored text goes into the field untouched, and its grouping point is understood on the
        // way back: "1.250,5" gives 1250.5.
        QTest::newRow("text as sent") << QByteArray("\"1.250,5\"") << QStringLiteral("1.250,5") << 1250.5;
    }
    void storedTareReadsBackUnchanged() {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(double, sent);
        const QString text =
            taraParaCampo(cacambas_rows_test_detail::valueOf(cacambas_rows_test_detail::parsed(json)));
        QCOMPARE(text, field);
        // Starts as false so that the last check passes only if taraDoTexto sets it.
        bool valida = false;
        QCOMPARE(CacambasController::taraDoTexto(text, &valida), std::optional<double>(sent));
        QVERIFY(valida);
    }

    // An id that is zero or negative counts as absent and the next key is tried. Here alocacao_id
    // is "0", so id_alocacao gives 15 before the plain id 3 is looked at.
    void idsFollowTheirKeys() {
        Json o = Json::object();
        o["alocacao_id"] = "0";
        o["id_alocacao"] = "15";
        o["id"] = 3;
        QCOMPARE(idAlocacaoDaLinha(JsonObject(o)), qint64(15));
        Json m = Json::object();
        // The same rule for skips: -2 is passed over and id gives 9, which is also the key used
        // for the colour map below.
        m["cacamba_id"] = "-2";
        m["id"] = "9";
        QCOMPARE(idCacambaDaLinha(JsonObject(m)), qint64(9));
        QCOMPARE(corMarcadorDaLinha(JsonObject(m), {{9, 0xFF43A047u}}), 0xFF43A047u);
        // With no entry for the id, or no id in the row at all, the default colour is returned.
        QCOMPARE(corMarcadorDaLinha(JsonObject(m), {}), kCorPadrao);
        QCOMPARE(corMarcadorDaLinha(JsonObject(), {{9, 0xFF43A047u}}), kCorPadrao);
    }

    void parseDateFlexibleReadsEveryForm_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime local(QDate(2025, 3, 5), QTime(9, 7), Qt::LocalTime);
        const QDateTime midnight(QDate(2025, 3, 5), QTime(0, 0), Qt::LocalTime);
        QTest::newRow("iso T") << QStringLiteral("2025-03-05T09:07:00") << local;
        QTest::newRow("iso blank") << QStringLiteral("2025-03-05 09:07:00") << local;
        QTest::newRow("iso date") << QStringLiteral("2025-03-05") << midnight;
        // A trailing Z keeps the value in UTC; it is not converted to local time.
        QTest::newRow("utc stays utc")
            << QStringLiteral("2025-03-05T09:07:00Z") << QDateTime(QDate(2025, 3, 5), QTime(9, 7), Qt::UTC);
        QTest::newRow("br with time") << QStringLiteral("05/03/2025 09:07") << local;
        QTest::newRow("br alone") << QStringLiteral("05/03/2025") << midnight;
        // Seconds are not part of the Brazilian form: the whole time is dropped and the date is
        // kept at midnight.
        QTest::newRow("br with seconds") << QStringLiteral("05/03/2025 09:07:30") << midnight;
        // An unreadable minute counts as 0 while the hour stays, so 09:xx becomes 09:00.
        QTest::newRow("br bad minute")
            << QStringLiteral("05/03/2025 09:xx") << QDateTime(QDate(2025, 3, 5), QTime(9, 0), Qt::LocalTime);
        // An invalid QDateTime in the expected column means that nothing is to be read.
        QTest::newRow("two pieces") << QStringLiteral("05/03") << QDateTime();
        QTest::newRow("words") << QStringLiteral("ontem") << QDateTime();
        QTest::newRow("empty") << QStringLiteral("  ") << QDateTime();
    }
    void parseDateFlexibleReadsEveryForm() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> dt = parseDateFlexible(text);
        QCOMPARE(dt.has_value(), expected.isValid());
        if (dt) {
            QCOMPARE(*dt, expected);
            // QDateTime compares instants, so equal values could still differ in time spec; this
            // check tells UTC from local time.
            QCOMPARE(dt->timeSpec(), expected.timeSpec());
        }
    }

    void formatsDates() {
        QCOMPARE(formatDateTime(QVariant()), QStringLiteral("-"));
        // Text that is not a date is shown trimmed by the long format, while the short format
        // further down gives "-" for it.
        QCOMPARE(formatDateTime(QStringLiteral(" ontem ")), QStringLiteral("ontem"));
        QCOMPARE(formatDateTime(QStringLiteral("2025-03-05 09:07:00")), QStringLiteral("05/03/2025 09:07"));
        QCOMPARE(formatDateTimeCurto(QStringLiteral("ontem")), QStringLiteral("-"));
        QCOMPARE(formatDateTimeCurto(QStringLiteral("05/03/2025 09:07")), QStringLiteral("05/03 09:07"));
        QVERIFY(!parseDateTimeAny(QVariant()).has_value());
    }

    // Either sign is enough: the status FINALIZADO, or a finalisation date even when the status
    // still says "alocada". A date of blanks does not count, so two of the three rows are
    // finalised.
    void finalisedAllocations() {
        Json a = Json::object();
        a["status"] = "FINALIZADO";
        Json b = Json::object();
        b["status"] = "alocada";
        b["data_finalizacao"] = "2025-03-05";
        Json c = Json::object();
        c["status"] = "alocada";
        c["data_finalizacao"] = "  ";
        const QList<JsonObject> rows = {JsonObject(a), JsonObject(b), JsonObject(c)};
        QVERIFY(ehAlocacaoFinalizada(rows[0]));
        QVERIFY(ehAlocacaoFinalizada(rows[1]));
        QVERIFY(!ehAlocacaoFinalizada(rows[2]));
        QCOMPARE(cacambasFinalizadas(rows).size(), 2);
    }

    // The status text alone does not lock a skip; an allocation id does, also when it arrives as
    // text.
    void lockFollowsTheAllocationOnly() {
        Json typed = Json::object();
        typed["status"] = "alocada";
        QVERIFY(!cacambaTravada(JsonObject(typed)));
        typed["alocacao_id"] = "4";
        QVERIFY(cacambaTravada(JsonObject(typed)));
        QCOMPARE(statusDaCacamba(JsonObject()), QStringLiteral("disponivel"));
    }

    void hexReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("lower with hash") << QStringLiteral("#1e88e5") << true << 0xFF1E88E5u;
        QTest::newRow("no hash") << QStringLiteral("1E88E5") << true << 0xFF1E88E5u;
        QTest::newRow("blanks") << QStringLiteral("  #1E88E5 ") << true << 0xFF1E88E5u;
        // Eight digits are read as alpha, red, green, blue; six digits get an opaque alpha of FF.
        QTest::newRow("with alpha") << QStringLiteral("FF1E88E5") << true << 0xFF1E88E5u;
        QTest::newRow("half red") << QStringLiteral("80FF0000") << true << 0x80FF0000u;
        QTest::newRow("five digits") << QStringLiteral("#1E88E") << false << 0u;
        QTest::newRow("not hex") << QStringLiteral("#GG0000") << false << 0u;
        QTest::newRow("signed") << QStringLiteral("#+1E88E5") << false << 0u;
        QTest::newRow("empty") << QStringLiteral("  ") << false << 0u;
    }
    void hexReading() {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(quint32, expected);
        const std::optional<Cor> cor = CacambaMarkerColorPrefs::corDeHex(text);
        QCOMPARE(cor.has_value(), reads);
        if (reads) QCOMPARE(*cor, expected);
        QVERIFY(!CacambaMarkerColorPrefs::corDeHex(std::nullopt).has_value());
    }

    void hexWriting() {
        QCOMPARE(CacambaMarkerColorPrefs::corParaHex(0xFFFF6D00u), QStringLiteral("#FF6D00"));
        // Alpha is not written, so a half transparent red reads back as opaque.
        QCOMPARE(CacambaMarkerColorPrefs::corParaHex(0x80FF0000u), QStringLiteral("#FF0000"));
        // Leading zeros are kept, as the reader needs six digits.
        QCOMPARE(CacambaMarkerColorPrefs::corParaHex(0xFF00000Au), QStringLiteral("#00000A"));
    }

    // Each list holds one row of skip 5: its colour, "" for a row without one, "-" for no row.
    void colourMerge_data() {
        QTest::addColumn<QString>("skip");
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("history");
        QTest::addColumn<bool>("local");
        QTest::addColumn<quint32>("expected");
        // The order of preference runs skip, map, history, local copy, default. A source without a
        // usable colour leaves the decision to the next one.
        QTest::newRow("skip colour beats local") << "#43A047"
                                                 << "-"
                                                 << "-" << true << 0xFF43A047u;
        QTest::newRow("skip row wins over map") << "#43A047"
                                                << "#1E88E5"
                                                << "-" << true << 0xFF43A047u;
        QTest::newRow("colourless history does not win") << "#43A047"
                                                         << "-"
                                                         << "" << true << 0xFF43A047u;
        QTest::newRow("map fills a colourless skip") << ""
                                                     << "#1E88E5"
                                                     << "-" << true << 0xFF1E88E5u;
        QTest::newRow("history fills last") << ""
                                            << "-"
                                            << "D81B60" << true << 0xFFD81B60u;
        QTest::newRow("map only") << "-"
                                  << "#1E88E5"
                                  << "" << false << 0xFF1E88E5u;
        // Five digits do not read as a colour, so the local one is used.
        QTest::newRow("broken colour is absent") << "#43A04"
                                                 << "-"
                                                 << "-" << true << 0xFF8E24AAu;
        QTest::newRow("local copy") << ""
                                    << "-"
                                    << "" << true << 0xFF8E24AAu;
        QTest::newRow("default") << ""
                                 << "-"
                                 << "-" << false << kCorPadrao;
    }
    void colourMerge() {
        namespace d = cacambas_rows_test_detail;
        QFETCH(QString, skip);
        QFETCH(QString, map);
        QFETCH(QString, history);
        QFETCH(bool, local);
        QFETCH(quint32, expected);
        // The key is a parameter because skip rows carry their id in "id" and the other two lists
        // in "cacamba_id".
        const auto rows = [](const QString& colour, const char* idKey) {
            QList<JsonObject> out;
            // The temporary byte array lives until the whole expression ends, so the pointer stays
            // valid while colourRow copies the text.
            if (colour != QLatin1String("-")) out.append(d::colourRow(idKey, 5, colour.toUtf8().constData()));
            return out;
        };
        QMap<qint64, Cor> locais;
        // This colour appears in none of the three lists, so a result equal to it can come only
        // from the local copy.
        if (local) locais.insert(5, 0xFF8E24AAu);
        const QMap<qint64, Cor> merged = mesclarCoresMarcadores(
            locais, rows(skip, "id"), rows(map, "cacamba_id"), rows(history, "cacamba_id"));
        QCOMPARE(merged.value(5), expected);
        // One entry for the one skip, even when several sources name it. It also shows that the
        // default colour is stored in the map and not merely implied.
        QCOMPARE(merged.size(), 1);
    }

    // Of the five stored members only "3" is usable: 0 and -4 are not valid ids, x is no number
    // and "#12" is no colour. Saving skip 8 writes back the usable members plus the new one, so
    // the bad ones disappear from the store.
    void localStoreSkipsBadMembersAndRewrites() {
        test::TempHome home;
        PreferenceStore::resetForTests();
        test::await(
            PreferenceStore::setString(CacambaMarkerColorPrefs::chave(),
                                       QStringLiteral("{\"3\":\"#1E88E5\",\"0\":\"#E53935\",\"-4\":"
                                                      "\"#E53935\",\"x\":\"#E53935\",\"7\":\"#12\"}")));
        QMap<qint64, Cor> read = test::await(CacambaMarkerColorPrefs::carregarTodas());
        QCOMPARE(read, (QMap<qint64, Cor>{{3, 0xFF1E88E5u}}));
        test::await(CacambaMarkerColorPrefs::salvarCor(8, 0xFF43A047u));
        const std::optional<QString> stored =
            test::await(PreferenceStore::getString(CacambaMarkerColorPrefs::chave()));
        QCOMPARE(*stored, QStringLiteral("{\"3\":\"#1E88E5\",\"8\":\"#43A047\"}"));
        // Saving for id 0 adds nothing, so the two colours remain.
        test::await(CacambaMarkerColorPrefs::salvarCor(0, 0xFF43A047u));
        QCOMPARE(test::await(CacambaMarkerColorPrefs::carregarTodas()).size(), 2);
    }

    // The array is cut off and does not parse. Reading gives an empty map instead of an error, and
    // the next save replaces the text with a valid one.
    void damagedLocalStoreReadsEmptyAndIsReplaced() {
        test::TempHome home;
        PreferenceStore::resetForTests();
        test::await(PreferenceStore::setString(CacambaMarkerColorPrefs::chave(), QStringLiteral("[1,2")));
        QVERIFY(test::await(CacambaMarkerColorPrefs::carregarTodas()).isEmpty());
        test::await(CacambaMarkerColorPrefs::salvarCor(2, 0xFFE53935u));
        QCOMPARE(test::await(CacambaMarkerColorPrefs::carregarTodas()),
                 (QMap<qint64, Cor>{{2, 0xFFE53935u}}));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in a source file and not
// in a header.
VK_TEST_CLASS(CacambasRowsTest)
#include "test_cacambas_rows.moc"
