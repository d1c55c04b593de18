/*
 * Runs MaterialFormController against a fake HTTP server, scripted dialogs and a fake file picker,
 * checking both the state the form shows and the requests that leave it. init() registers two
 * routes that read m_catalogue, m_listStatus and m_createStatus at each request, so a test can
 * change the server's answers after the form exists. make() builds a form on that fixture, and
 * readyNew() fills one until save() has nothing to object to. Tasks are run to their end with
 * test::await, except in the test that has to move a fake clock while a save is pending.
 */
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/materials/controller/material_form_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/fake_file_picker.h"
#include "support/multipart_reader.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace vk;

namespace material_form_test_detail {

// Plays the user's side of the dialogs. The pickers return whatever the test stored beforehand,
// and an empty answer stands for a picker closed without a choice.
class ScriptedFormPrompts final : public MaterialFormPrompts {
  public:
    std::optional<MaterialUnitSelection> unitAnswer;
    std::optional<MaterialCategorySelection> categoryAnswer;
    // The selection the picker was last opened with. It is empty when the form had no catalogue
    // unit to offer, which is what a raw unit text leads to.
    std::optional<MaterialUnitSelection> unitAsked;
    std::optional<MaterialCategorySelection> categoryAsked;
    int unitAsks = 0;
    // Grows in call order and is not cleared during a test. Tests compare the whole list, so a
    // repeated or unexpected message fails them as surely as a missing one.
    QStringList messages;

    // Nothing is awaited in here, so the answer is there without any event loop turn. The answer
    // is also not used up: a second call returns the same one until the test changes or resets it.
    QCoro::Task<std::optional<MaterialUnitSelection>> pickUnit(
        std::optional<MaterialUnitSelection> initial) override {
        ++unitAsks;
        unitAsked = initial;
        co_return unitAnswer;
    }
    QCoro::Task<std::optional<MaterialCategorySelection>> pickCategory(
        std::optional<MaterialCategorySelection> initial) override {
        categoryAsked = initial;
        co_return categoryAnswer;
    }
    void showMessage(const QString& text) override { messages.append(text); }
};

// Fills only what most tests need. Quantity, prices, category and picture keep the defaults of
// MaterialItem, so a test that depends on them sets them itself.
MaterialItem material(const QString& id, const QString& code, const QString& name) {
    MaterialItem m;
    m.id = id;
    m.code = code;
    m.name = name;
    m.status = QStringLiteral("Ativo");
    m.unit = QStringLiteral("KG");
    return m;
}

// The id stays empty because only the code matters to the caller: "07" becomes an item named "M
// 07".
QList<MaterialItem> withCodes(const QStringList& codes) {
    QList<MaterialItem> out;
    for (const QString& code : codes) out.append(material(QString(), code, QStringLiteral("M ") + code));
    return out;
}

// One element of the list the fake server returns, so these keys have to match what the data
// source reads from a material.
QJsonObject row(const QString& id, const QString& code, const QString& name, double quantity) {
    return QJsonObject{{"id", id}, {"code", code}, {"name", name}, {"quantity", quantity}, {"unit", "KG"}};
}

// Encodes a real picture in memory. Preparing an image decodes it, so arbitrary bytes under a
// ".png" name would be refused, as pictureRefusalIsShown() demonstrates.
QByteArray pngBytes() {
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

}  // namespace material_form_test_detail

class MaterialFormControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Created again for each test, which empties the messages and the scripted answers together.
    std::unique_ptr<material_form_test_detail::ScriptedFormPrompts> m_prompts;
    std::unique_ptr<MaterialFormController> m_form;
    // A plain member that outlives a single test, unlike the pointers around it. init() therefore
    // clears its answers, or a picture left in the queue would reach the next test.
    test::FakeFilePicker m_picker;
    QJsonArray m_catalogue;  // what GET /api/materials answers (a search filters it by code)
    // 200 gives the filtered catalogue, another positive value gives that status with an error
    // body, and a negative one drops the connection with no HTTP answer at all.
    int m_listStatus = 200;
    // Any value other than 200 makes the create route refuse the material with an error body.
    int m_createStatus = 200;

    test::FakeApiServer& server() { return m_fx->server; }

    // Passing a material makes this an edit, and the same has_value() is handed over as the flag
    // that locks the code. Each call destroys the form built before it, so a reference from an
    // earlier make() or readyNew() must not be used afterwards.
    MaterialFormController& make(std::optional<MaterialItem> editing = std::nullopt,
                                 QList<MaterialItem> known = {}) {
        MaterialFormServices services;
        services.picker = &m_picker;
        services.knownMaterials = known;
        m_form = std::make_unique<MaterialFormController>(*m_fx->dataSource, *m_prompts,
                                                          QStringList{"Ativo", "Inativo"}, editing,
                                                          editing.has_value(), services);
        return *m_form;
    }

    // The create requests received so far, oldest first. An empty list is how the tests show that
    // a refused save sent nothing.
    QList<test::RecordedRequest> creates() const {
        return m_fx->server.requestsTo("POST", "/api/materials/create");
    }

    // A new material with everything the checks want.
    MaterialFormController& readyNew(const QString& code = QStringLiteral("77")) {
        // start() is not called here, so the code comes from the argument and not from a proposal.
        // The unit is the default one that a new form already has.
        MaterialFormController& f = make();
        // The blanks stay in the state as typed and go away only in the request:
        // refusedCreateKeepsTheForm() expects the first, createsWithJsonBody() the second.
        f.setName(QStringLiteral("  Cobre mel "));
        // Automatic numbering goes off before the code is typed, since the field is not editable
        // while it is on.
        test::await(f.setAutoCode(false));
        f.setCode(code);
        // The answer has to be in place before pickCategory() runs, because the prompt reads it
        // during that call.
        m_prompts->categoryAnswer = MaterialCategorySelection{"Metais Não Ferrosos", "Cobre"};
        test::await(f.pickCategory());
        return f;
    }

  private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so each starts with a new
    // server, no recorded requests from earlier tests and both statuses back at 200.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_prompts = std::make_unique<material_form_test_detail::ScriptedFormPrompts>();
        m_picker.answers.clear();
        // Codes 01, 02 and 04 leave 03 as the lowest free number, which is the proposal several
        // tests expect. Changing these rows changes that result.
        m_catalogue = QJsonArray{material_form_test_detail::row("1", "01", "Ferro", 10),
                                 material_form_test_detail::row("2", "02", "Cobre", 5),
                                 material_form_test_detail::row("4", "04", "Latão", 0)};
        m_listStatus = 200;
        m_createStatus = 200;
        server().on("GET", "/api/materials", [this](const test::RecordedRequest& r) {
            // A dropped connection leaves the client without any status, a different failure from
            // an error answer such as 500.
            if (m_listStatus < 0) {
                test::FakeResponse dropped;
                dropped.dropConnection = true;
                return dropped;
            }
            if (m_listStatus != 200) return test::FakeResponse::json(m_listStatus, R"({"error":"falhou"})");
            const QString search = r.query.queryItemValue("search");
            QJsonArray out;
            for (const QJsonValue& v : m_catalogue) {
                const QJsonObject o = v.toObject();
                // Matches part of the code or name in any case, so searching "02" also returns
                // "020". The controller has to pick the exact code out of the answer itself. An
                // empty search returns the whole catalogue.
                if (search.isEmpty() || o.value("code").toString().contains(search, Qt::CaseInsensitive) ||
                    o.value("name").toString().contains(search, Qt::CaseInsensitive))
                    out.append(o);
            }
            return test::FakeResponse::json(200, QJsonDocument(out).toJson(QJsonDocument::Compact));
        });
        server().on("POST", "/api/materials/create", [this](const test::RecordedRequest&) {
            return test::FakeResponse::json(m_createStatus,
                                            m_createStatus == 200 ? "{}" : R"({"error":"recusado"})");
        });
    }
    void cleanup() {
        // The form goes first because it was built on the prompts and on the fixture's data
        // source; both must still exist while it is destroyed.
        m_form.reset();
        m_prompts.reset();
        m_fx.reset();
    }

    // The rule behind the rows: join the digits of each code into a number, take the lowest number
    // from 1 up that is not in use, and write it with at least two digits.
    void nextCode_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("gap filled") << QStringList{"01", "02", "04"} << "03";
        // "A7", "7B" and "007" all reduce to 7, so the numbers in use are 1 and 7 and the lowest
        // free one is 2.
        QTest::newRow("seven counted once") << QStringList{"A7", "7B", "007", "1"} << "02";
        // "ABC" has no digits to count and zero does not take a place in the sequence, so 1 is
        // still free.
        QTest::newRow("no digits, zeros") << QStringList{"ABC", "0", "00"} << "01";
        QTest::newRow("none") << QStringList{} << "01";
        QTest::newRow("one to nine") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << "10";
        // 1 to 10 and 12 are taken, so the gap at 11 wins over 13, the number after the highest.
        QTest::newRow("past ten") << QStringList{"01", "02", "03", "04", "05", "06",
                                                 "07", "08", "09", "10", "12"}
                                  << "11";
        // The digits on both sides of the dash form 12, not 1 and 2, which leaves 1 free.
        QTest::newRow("digits joined") << QStringList{"1-2"} << "01";
    }
    void nextCode() {
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        QCOMPARE(MaterialFormController::nextCodeFrom(material_form_test_detail::withCodes(codes)), expected);
    }

    // A new form proposes the next code from up to 5,000 materials and keeps the field locked.
    void newFormProposesCode() {
        MaterialFormController& f = make();
        // Unit and status are preset by the constructor, before start() has asked the server for
        // anything.
        QCOMPARE(f.state().unit, std::optional(MaterialUnitCatalog::defaultSelection()));
        QCOMPARE(f.state().status, std::optional<QString>("Ativo"));
        test::await(f.start());
        QCOMPARE(f.state().code, QStringLiteral("03"));
        QVERIFY(!f.state().generating);
        QVERIFY(!f.state().codeEditable());
        QCOMPARE(server().requests.last().query.queryItemValue("limit"), QStringLiteral("5000"));
        // Unticking frees the field; ticking with a blank field generates again.
        test::await(f.setAutoCode(false));
        QVERIFY(f.state().codeEditable());
        // A blank counts as no code, so ticking the box again reads the catalogue and proposes 03
        // once more.
        f.setCode(QStringLiteral(" "));
        test::await(f.setAutoCode(true));
        QCOMPARE(f.state().code, QStringLiteral("03"));
    }

    // A register that could not be read proposes no code ("01" from it would repeat one in use)
    // and says so; once the server answers, asking again proposes the next free code.
    void failedReadProposesNoCode() {
        m_listStatus = 500;
        MaterialFormController& f = make();
        test::await(f.start());
        // The code stays empty instead of falling back to "01", the answer an empty list would
        // give in nextCode().
        QCOMPARE(f.state().code, QString());
        QVERIFY(!f.state().generating);
        QCOMPARE(m_prompts->messages, QStringList{"Não foi possível gerar o código automaticamente."});
        m_listStatus = 200;
        // The proposal can be asked for again on the same form; it does not have to be rebuilt
        // after a failure.
        test::await(f.computeNextCode());
        QCOMPARE(f.state().code, QStringLiteral("03"));
    }

    // Covers how stored texts are matched to the form's choices. Values the catalogue knows become
    // selections, and the others are kept as raw text so that saving does not lose them.
    void fillsFromEditedMaterial() {
        MaterialItem m = material_form_test_detail::material("9", "A12", "Cabo");
        // The unit is matched without regard to case, so "kg" selects the catalogue entry shown as
        // "KG — Quilograma".
        m.unit = QStringLiteral("kg");
        // The category is stored without its group, and the form finds the group "Metais Não
        // Ferrosos" for it.
        m.category = QStringLiteral("Cobre");
        // This status is not one of the two options given to the form, which shows it as
        // "Inativo".
        m.status = QStringLiteral("Desativado");
        m.purchasePrice = 12.5;
        // A price of zero becomes an empty field, not "0,00".
        m.salePrice = 0;
        m.imageUrl = QStringLiteral("http://127.0.0.1/img/a.jpg");
        MaterialFormController& f = make(m);
        const MaterialFormState& s = f.state();
        QCOMPARE(s.name, QStringLiteral("Cabo"));
        QCOMPARE(s.purchasePriceText, QStringLiteral("12,50"));
        QCOMPARE(s.salePriceText, QString());
        QCOMPARE(s.unitText(), QStringLiteral("KG — Quilograma"));
        QCOMPARE(s.categoryText(), QStringLiteral("Metais Não Ferrosos > Cobre"));
        QCOMPARE(s.status, std::optional<QString>("Inativo"));
        QCOMPARE(s.storedImageUrl, QStringLiteral("http://127.0.0.1/img/a.jpg"));
        QVERIFY(s.codeLocked);
        QVERIFY(!s.canGenerateCode());
        test::await(f.start());
        // With the code locked there is no number to propose, so start() leaves the server alone.
        QVERIFY(server().requests.isEmpty());

        MaterialItem raw = m;
        raw.unit = QStringLiteral(" Saco Ráfia - 25kg ");
        raw.category = QStringLiteral("Sucata especial");
        // This replaces the first form, so f and s refer to a destroyed object from here on.
        MaterialFormController& g = make(raw);
        QCOMPARE(g.state().unitText(), QStringLiteral("Saco Ráfia - 25kg"));
        QVERIFY(!g.state().unit);
        QCOMPARE(g.state().categoryText(), QStringLiteral("Sucata especial"));
        // The text on screen keeps " - 25kg", but the input for saving carries only the part
        // before it: "Saco Ráfia - 25kg" becomes "Saco Ráfia".
        QCOMPARE(MaterialFormController::inputFor(g.state(), 0).unit, QStringLiteral("Saco Ráfia"));
        QCOMPARE(MaterialFormController::inputFor(g.state(), 0).category, QStringLiteral("Sucata especial"));
        // Picking replaces the raw text; the picker opens with nothing for a raw unit.
        m_prompts->unitAnswer = MaterialUnitSelection{"Volume", *MaterialUnitCatalog::findUnit("L")};
        test::await(g.pickUnit());
        // An empty initial selection shows that the raw text was not passed off as a catalogue
        // unit.
        QVERIFY(!m_prompts->unitAsked);
        QVERIFY(!g.state().rawUnit);
        QCOMPARE(g.state().unitText(), QStringLiteral("L — Litro"));
        // Closing a picker changes nothing.
        m_prompts->unitAnswer.reset();
        test::await(g.pickUnit());
        QCOMPARE(g.state().unitText(), QStringLiteral("L — Litro"));
    }

    // When a comma is present the points are grouping and the comma is the decimal mark, so
    // "1.234,5" is 1234.5. Without a comma the point is the decimal mark, so "12.5" is 12.5.
    void parseNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("comma") << "12,5" << 12.5;
        QTest::newRow("point") << "12.5" << 12.5;
        QTest::newRow("grouped") << "1.234,5" << 1234.5;
        // Blank or unreadable text gives 0 without an error, so the caller cannot tell it from a
        // typed zero.
        QTest::newRow("empty") << "  " << 0.0;
        QTest::newRow("text") << "abc" << 0.0;
    }
    void parseNumber() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(MaterialFormController::parseNumber(text), expected);
    }

    // The checks run in order and nothing is sent while one fails.
    void checksInOrder() {
        MaterialFormController& f = make();
        f.setName(QStringLiteral("   "));
        // A name made only of blanks is refused like an empty one. The missing category is not
        // reported yet, because save() stops at the first failed check.
        QVERIFY(!test::await(f.save()));
        f.setName(QStringLiteral("Cobre"));
        QVERIFY(!test::await(f.save()));
        m_prompts->categoryAnswer = MaterialCategorySelection{"Metais Não Ferrosos", "Cobre"};
        test::await(f.pickCategory());
        // Works on a copy of the state, since the form starts with a default unit. Neither a
        // missing selection nor a raw text of blanks counts as a unit.
        MaterialFormState s = f.state();
        s.unit.reset();
        QVERIFY(!s.hasUnit());
        s.rawUnit = QStringLiteral("  ");
        QVERIFY(!s.hasUnit());
        QCOMPARE(m_prompts->messages,
                 (QStringList{"Informe o nome do material.", "Selecione a categoria do material."}));
        QVERIFY(creates().isEmpty());
    }

    // The create body: trimmed texts, catalogue codes and Brazilian numbers.
    void createsWithJsonBody() {
        MaterialFormController& f = readyNew();
        // The unit is looked up as "m3" but sent as "M³", the code held by the catalogue entry.
        m_prompts->unitAnswer = MaterialUnitSelection{"Volume", *MaterialUnitCatalog::findUnit("m3")};
        test::await(f.pickUnit());
        // Typed with a grouping point and a decimal comma; the body must carry the plain number
        // 1234.5.
        f.setPurchasePriceText(QStringLiteral("1.234,5"));
        f.setSalePriceText(QStringLiteral("12,5"));
        f.setQuantityText(QStringLiteral("10,25"));
        f.setStatus(QStringLiteral("Inativo"));
        QVERIFY(test::await(f.save()));
        QCOMPARE(creates().size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(creates().first().body).object();
        QCOMPARE(body.value("material").toString(), QStringLiteral("Cobre mel"));
        QCOMPARE(body.value("codigo_material").toString(), QStringLiteral("77"));
        QCOMPARE(body.value("unidade_medida").toString(), QStringLiteral("M³"));
        QCOMPARE(body.value("preco").toDouble(), 1234.5);
        QCOMPARE(body.value("preco_venda").toDouble(), 12.5);
        QCOMPARE(body.value("quantidade").toDouble(), 10.25);
        // The category travels as one text holding both the group and the material.
        QCOMPARE(body.value("categoria").toString(), QStringLiteral("Metais Não Ferrosos > Cobre"));
        QCOMPARE(body.value("status").toString(), QStringLiteral("Inativo"));
        // The absence of an id marks this as a new material.
        QVERIFY(!body.contains("id"));
        QVERIFY(m_prompts->messages.isEmpty());
        QVERIFY(!f.state().saving);
    }

    // A picture chosen in the form goes in a multipart create, as JPEG.
    void createsWithPicture() {
        MaterialFormController& f = readyNew();
        // The file has bytes and an empty path, so the picture is taken from memory and not from
        // the disk.
        m_picker.answers << PickedFile{QStringLiteral("foto.png"), QString(),
                                       material_form_test_detail::pngBytes()};
        test::await(f.selectImage());
        QVERIFY(f.state().pickedImage);
        QVERIFY(test::await(f.save()));
        const QList<test::ReceivedPart> parts = test::multipartParts(creates().first());
        // Points into parts, which stays unchanged and in scope until the last check on it.
        const test::ReceivedPart* file = nullptr;
        QString name;
        for (const test::ReceivedPart& p : parts) {
            if (p.name == QLatin1String("file")) file = &p;
            if (p.name == QLatin1String("material")) name = QString::fromUtf8(p.data);
        }
        QVERIFY(file);
        QCOMPARE(file->fileName, QStringLiteral("foto.jpg"));
        QCOMPARE(file->contentType, QByteArray("image/jpeg"));
        // Every JPEG stream begins with these two bytes, so this checks the content itself and not
        // just the declared type.
        QVERIFY(file->data.startsWith("\xFF\xD8"));
        QCOMPARE(name, QStringLiteral("Cobre mel"));
        // "Desfazer seleção" before saving sends no file.
        MaterialFormController& g = readyNew(QStringLiteral("78"));
        m_picker.answers << PickedFile{QStringLiteral("foto.png"), QString(),
                                       material_form_test_detail::pngBytes()};
        test::await(g.selectImage());
        g.clearSelectedImage();
        QVERIFY(test::await(g.save()));
        // A JSON body opens with a brace, while a multipart body opens with its boundary.
        QVERIFY(creates().last().body.startsWith('{'));
    }

    void pictureRefusalIsShown() {
        MaterialFormController& f = make();
        // The name says PNG but the content is text, so the refusal comes from the bytes and not
        // from the extension.
        m_picker.answers << PickedFile{QStringLiteral("texto.png"), QString(), QByteArray("texto")};
        test::await(f.selectImage());
        QCOMPARE(m_prompts->messages, QStringList{"Formato de imagem não suportado. Use JPG, PNG ou WEBP."});
        QVERIFY(!f.state().pickedImage);
    }

    // The two rows separate the two places where a duplicate can be found: the list already on the
    // screen and the search on the server.
    void duplicateCodes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("knownOnScreen");
        QTest::newRow("on the screen, other case and blanks") << " a12 " << true;
        QTest::newRow("only on the server") << "B-9" << false;
    }
    // A new material never takes a code another one holds.
    void duplicateCodes() {
        QFETCH(QString, typed);
        QFETCH(bool, knownOnScreen);
        // The catalogue gets "b-9" but has no "A12", so in the first row the refusal can only come
        // from the materials known on the screen.
        m_catalogue.append(material_form_test_detail::row("30", "b-9", "Bronze", 1));
        MaterialFormController& f = readyNew(typed);
        MaterialFormServices services;
        if (knownOnScreen) {
            // Ends the form that f refers to. The new one differs in receiving a list of known
            // materials, so its fields are filled again.
            m_form.reset();
            m_form = std::make_unique<MaterialFormController>(
                *m_fx->dataSource, *m_prompts, QStringList{"Ativo"}, std::nullopt, false,
                MaterialFormServices{&m_picker,
                                     {material_form_test_detail::material("5", "A12", "Alumínio")}});
            MaterialFormController& g = *m_form;
            g.setName(QStringLiteral("Novo"));
            test::await(g.setAutoCode(false));
            g.setCode(typed);
            m_prompts->categoryAnswer = MaterialCategorySelection{"Vidros", "Verde"};
            test::await(g.pickCategory());
            QVERIFY(!test::await(g.save()));
        } else {
            QVERIFY(!test::await(f.save()));
        }
        // One message only: filling in the form stays silent and just the save complains.
        QCOMPARE(m_prompts->messages, QStringList{"Já existe um material com este código."});
        QVERIFY(creates().isEmpty());
    }

    void duplicateCheckUnreachable() {
        MaterialFormController& f = readyNew(QStringLiteral("Z9"));
        // Changed after the form is filled, so that only the requests made by save() lose their
        // connection.
        m_listStatus = -1;
        QVERIFY(!test::await(f.save()));
        // The general message is expected here, as an unanswered search does not prove that the
        // code is taken.
        QCOMPARE(m_prompts->messages, QStringList{"Não foi possível salvar o material."});
        QVERIFY(!f.state().saving);
    }

    // A duplicate-code search that failed says nothing about the code: nothing is sent.
    void failedDuplicateCheckSendsNothing_data() {
        QTest::addColumn<int>("status");
        test::addFailureRows();
        // The counterpart of the failure rows: with the same form and a working search, exactly
        // one create must go out.
        QTest::newRow("server answers") << 200;
    }
    void failedDuplicateCheckSendsNothing() {
        QFETCH(int, status);
        test::FakeClock clock;
        MaterialFormController& f = readyNew(QStringLiteral("Z9"));
        const auto searches = [this] {
            return static_cast<int>(m_fx->server.requestsTo("GET", "/api/materials").size());
        };
        // Taken before the save, so that only the searches the save makes are counted.
        const int before = searches();
        if (status != 200)
            server().on("GET", "/api/materials",
                        [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        // The save is started without waiting for it, because the fake clock has to move on while
        // the request is still unanswered.
        auto save = test::startTask(f.save());
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return save->done; }, [&] { return searches() - before; }, status));
        QCOMPARE(*save->result, status == 200);
        QCOMPARE(creates().size(), status == 200 ? 1 : 0);
        if (status != 200) QCOMPARE(m_prompts->messages, QStringList{"Não foi possível salvar o material."});
        QVERIFY(!f.state().saving);
    }

    void refusedCreateKeepsTheForm() {
        m_createStatus = 500;
        MaterialFormController& f = readyNew();
        QVERIFY(!test::await(f.save()));
        QCOMPARE(m_prompts->messages, QStringList{"Não foi possível salvar o material."});
        // After a refusal the form still holds the name exactly as typed, blanks included, so the
        // user can try again without retyping.
        QCOMPARE(f.state().name, QStringLiteral("  Cobre mel "));
        QVERIFY(!f.state().saving);
    }

    // An edit sends the stock the server holds right before the save, code unchanged.
    void editSendsFreshQuantity() {
        MaterialItem loaded = material_form_test_detail::material("2", "02", "Cobre");
        // The form was loaded with 5 while the server now holds 7.5. Sending 5 would undo a stock
        // change made in between.
        loaded.quantity = 5;
        loaded.category = QStringLiteral("Cobre");
        // The search for "02" returns "020" first, so taking the first row would send 99 instead
        // of 7.5.
        m_catalogue = QJsonArray{material_form_test_detail::row("20", "020", "Cobre velho", 99),
                                 material_form_test_detail::row("2", "02", "Cobre", 7.5)};
        MaterialFormController& f = make(loaded);
        f.setSalePriceText(QStringLiteral("40"));
        QVERIFY(test::await(f.save()));
        const QJsonObject body = QJsonDocument::fromJson(creates().first().body).object();
        QCOMPARE(body.value("quantidade").toDouble(), 7.5);
        QCOMPARE(body.value("codigo_material").toString(), QStringLiteral("02"));
        QCOMPARE(body.value("preco_venda").toDouble(), 40.0);
        QCOMPARE(server().requestsTo("GET", "/api/materials").last().query.queryItemValue("search"),
                 QStringLiteral("02"));
    }

    void editWithoutFreshStockStops() {
        // No catalogue row matches this material, so the search succeeds with an empty list. The
        // save stops there instead of sending the quantity it was loaded with.
        MaterialItem loaded = material_form_test_detail::material("88", "X88", "Sumido");
        loaded.category = QStringLiteral("Cobre");
        MaterialFormController& f = make(loaded);
        QVERIFY(!test::await(f.save()));
        QCOMPARE(m_prompts->messages, QStringList{"Não foi possível salvar o material."});
        QVERIFY(creates().isEmpty());
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output is included below it; without that
// include its meta-object code would be missing at link time.
VK_TEST_CLASS(MaterialFormControllerTest)
#include "test_material_form_controller.moc"
