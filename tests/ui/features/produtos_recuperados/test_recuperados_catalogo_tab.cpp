/*
 * Drives CatalogoTab and the dialogs it opens the way a user would, against a fake server, then
 * checks both what the widgets show and what requests went out. Each case builds a Catalogo, which
 * signs in and sets the server's answers, makes a tab from its services(), and waits for loading()
 * to end before reading tiles. Clicks and keys then open a form, which waitForm() finds among the
 * top-level windows, and the outcome is read from the snack bar of the form or of the tab. The
 * Catalogo is declared before the tab so that it outlives it, since the tab's services point into
 * it. cleanup() drains pending work and restores the light theme between cases, as the application
 * object is shared.
 */
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/view/recuperado_material_search_field.h"
#include "presentation/features/produtos_recuperados/view/recuperados_catalogo_tab.h"
#include "presentation/widgets/eliding_label.h"
#include "presentation/widgets/load_state_view.h"
#include "support/data_source_fixture.h"
#include "support/fake_file_picker.h"
#include "support/multipart_reader.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace vk;

namespace test_recuperados_catalogo_tab_detail {

// Lets JSON be written in C++ literals without escaped quotes. Every single quote becomes a double
// one, so a value with an apostrophe in it cannot be written this way; accented text passes
// through as the bytes it has.
QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// Hidden windows are skipped, so a dialog that was closed but not yet deleted does not count as
// open. With several visible windows of type W the first in Qt's list wins, so close one form
// before looking for the next. Null when none is visible.
template <class W>
W* topLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
    return nullptr;
}

// Encodes a plain one-colour picture in memory, so the upload case needs no file on disk and knows
// the exact size it starts from.
QByteArray pngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The anchor decides which bar is read: the form's own checks report on the form, while the result
// of a save or a stock entry is read on the tab. No bar reads as an empty string, so a comparison
// fails instead of crashing.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

// A long catalogue: "Produto 1" .. "Produto n", resale products with a price.
QByteArray catalogoLongo(int n) {
    // The id, the code and the name all come from the same counter: item 7 is id 7, code "7", name
    // "Produto 7". The comma goes before every item but the first, and n = 0 gives a valid empty
    // array.
    QByteArray lista = "[";
    for (int i = 1; i <= n; ++i) {
        if (i > 1) lista += ',';
        lista += js("{'id':%1,'codigo':'%1','nome':'Produto %1','tipo_estoque':'REVENDA','estoque_proprio':1,"
                    "'preco_sugerido':10,'preco_compra':4}")
                     .replace("%1", QByteArray::number(i));
    }
    return lista + "]";
}

// The catalogue on the fake server: a recyclable product sold by kg without a price and a
// resale product with stock; or, given a count, a long catalogue.
struct Catalogo {
    // A positive count swaps the two fixed products for the long list; the other answers stay the
    // same. All of them are set here, before a tab exists to ask for them.
    explicit Catalogo(int longo = 0) {
        fx.signIn();
        fx.server.onJson(
            "GET", "/api/produtos-recuperados", 200,
            longo > 0 ? catalogoLongo(longo)
                      : js("[{'id':1,'codigo':'007','nome':'Motor de geladeira','unidade_medida':'KG',"
                           "'material_origem_id':3,'material_origem_nome':'Motores'},"
                           "{'id':2,'codigo':'A12','nome':'Big bag','tipo_estoque':'REVENDA',"
                           "'estoque_proprio':5,'preco_sugerido':100,'preco_compra':40,'ativo':false}]"));
        fx.server.onJson("POST", "/api/produtos-recuperados/upsert", 200, js("{'id':42}"));
        fx.server.onJson("POST", "/api/produtos-recuperados/imagem", 200, js("{'ok':true}"));
        fx.server.onJson("POST", "/api/produtos-recuperados/estoque/entrada", 200,
                         js("{'estoque_proprio':8}"));
        // The name has an inner dot and an upper-case suffix, and the picture is wider than the
        // 1600 pixels the upload is expected to have, so the renaming and the shrinking both have
        // something to do.
        picker.answers.append(PickedFile{QStringLiteral("Foto.Bag.PNG"), QString(), pngBytes(2400, 1200)});
    }

    // The result holds raw pointers to this object's controller and picker, so the Catalogo must
    // stay alive and in place as long as the tab using them.
    RecuperadosCatalogoServices services() {
        RecuperadosCatalogoServices s;
        s.produtos = &produtos;
        s.fetchMateriais = [](QString) -> QCoro::Task<QList<MaterialItem>> {
            co_return QList<MaterialItem>();
        };
        // The pointer is captured by value, so the lambda does not hold this; queries is static
        // and needs no capture.
        test::FakeFilePicker* p = &picker;
        // Notes the search text the form handed over, then takes the local-file path with the fake
        // picker, so no native file window opens.
        s.escolherImagem = [p](QWidget* context, QString query) {
            queries.append(query);
            return recuperado_imagem::selecionarArquivoLocal(context, p);
        };
        return s;
    }

    static RecuperadosTabRights todos() {
        RecuperadosTabRights r;
        r.catalogoCadastrar = r.catalogoEditar = r.catalogoEstoque = r.catalogoImagem = true;
        return r;
    }

    // Static, so it is shared by every Catalogo and keeps what earlier cases appended. A case that
    // reads it must clear it first.
    static inline QStringList queries;
    // Counted by the callback some cases pass as the tab's third argument; it stays 0 in the cases
    // that pass an empty one.
    int reloads = 0;
    test::FakeFilePicker picker;
    test::DataSourceFixture fx;
    // Must stay below fx: members are initialised in the order declared, and this one dereferences
    // fx.dataSource. It is also destroyed before fx for the same reason.
    ProdutosRecuperadosController produtos{*fx.dataSource};
};

// The lambda stores the form as it tests for it, so the pointer is the one seen visible. If the
// wait runs out the result is null, and callers must verify it before use.
RecuperadoProdutoFormDialog* waitForm() {
    RecuperadoProdutoFormDialog* form = nullptr;
    test::waitFor([&] { return (form = topLevel<RecuperadoProdutoFormDialog>()) != nullptr; });
    return form;
}

}  // namespace test_recuperados_catalogo_tab_detail

// Qt Test runs each private slot as a case, feeds it the rows of the slot with the same name plus
// _data, and calls cleanup() after every case and every row.
class TestRecuperadosCatalogoTab : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The order matters: pending work ends first, so nothing still running comes back to a dialog
    // that is gone, and only then are leftover dialogs deleted. Without this, a form left open by
    // a failed case could be the one topLevel() finds in the next.
    void cleanup() {
        QTRY_COMPARE(PendingIo::count(), 0);
        // deleteLater() keeps every pointer in the list valid during the loop, even where deleting
        // one dialog would take a child dialog with it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        // One turn of the event loop, so that the deletions just posted are carried out before the
        // next case starts.
        QTest::qWait(0);
        // looks() may have left the whole application dark, also when it stopped at a failed
        // check.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
    }

    void gradeMostraPrecoUnidadeEStatus() {
        namespace d = test_recuperados_catalogo_tab_detail;
        d::Catalogo c;
        CatalogoTab tab(c.services(), d::Catalogo::todos(), [&c] { ++c.reloads; });
        tab.resize(1366, 700);
        tab.show();
        QVERIFY(test::waitFor([&] { return !tab.loading(); }));
        QCOMPARE(tab.tiles().size(), 2);
        // The first product comes without preco_sugerido, tipo_estoque or ativo. A missing price
        // must read as undefined and not as zero, and the status line must fall back to active.
        QCOMPARE(tab.tiles()[0]->precoLabel()->text(), QStringLiteral("Preço não definido"));
        QCOMPARE(tab.tiles()[0]->pillLabel()->text(), QStringLiteral("Por kg"));
        QCOMPARE(tab.tiles()[0]->statusLabel()->fullText(), QStringLiteral("Motores • Ativo"));
        QCOMPARE(tab.tiles()[1]->pillLabel()->text(), QStringLiteral("Por unidade"));
        // One line, cut where the card is too narrow for it; the whole line on the pointer.
        ElidingLabel* status = tab.tiles()[1]->statusLabel();
        QCOMPARE(status->fullText(), QStringLiteral("Revenda • Inativo • Est.: 5"));
        QCOMPARE(status->toolTip(), status->fullText());
        QVERIFY2(!status->text().contains(QLatin1Char('\n')), qPrintable(status->text()));
        // The loaded codes are "007" and "A12". The preview goes one past the numeric code and
        // keeps its three digits, 007 to 008; the code with a letter does not disturb it.
        QCOMPARE(tab.previewProximoCodigo(), QStringLiteral("008"));
        QVERIFY(!tab.vazioLabel()->isVisible());
    }

    // A catalogue the server could not give is no empty catalogue: the failed face with
    // "Tentar novamente", never "Nenhum produto cadastrado."; an empty answer is.
    void catalogoQueNaoPodeSerLidoNaoEVazio() {
        namespace d = test_recuperados_catalogo_tab_detail;
        d::Catalogo c;
        // Takes the place of the list set by the constructor, and has to come before the tab is
        // built so that its first load meets the failure.
        c.fx.server.onJson("GET", "/api/produtos-recuperados", 500, "{}");
        CatalogoTab tab(c.services(), d::Catalogo::todos(), {});
        tab.resize(1366, 768);
        tab.show();
        QVERIFY(test::waitFor([&] { return !tab.loading(); }));
        QCOMPARE(tab.carga()->face(), LoadStateView::Face::failed);
        QCOMPARE(tab.carga()->failureText(),
                 QStringLiteral("Não foi possível carregar os produtos recuperados. Tente novamente."));
        QVERIFY(!tab.vazioLabel()->isVisible());
        QVERIFY(tab.tiles().isEmpty());
        test::grabToPng(&tab, QStringLiteral("recuperados_catalogo_falha"));
        // The answer changes between the two loads, so the empty label can only come from the
        // retry having asked the server again.
        c.fx.server.onJson("GET", "/api/produtos-recuperados", 200, "[]");
        test::click(tab.carga()->retryButton());
        QVERIFY(test::waitFor([&] { return tab.vazioLabel()->isVisible(); }));
        QCOMPARE(tab.vazioLabel()->text(), QStringLiteral("Nenhum produto cadastrado."));
    }

    // Rights are checked at two levels: the button is absent and a click on a tile opens nothing,
    // and abrirFormulario() called directly still refuses.
    void semDireitosNaoAbreFormulario() {
        namespace d = test_recuperados_catalogo_tab_detail;
        d::Catalogo c;
        CatalogoTab tab(c.services(), RecuperadosTabRights{}, {});
        tab.show();
        QVERIFY(test::waitFor([&] { return !tab.loading(); }));
        QVERIFY(!tab.novoButton());
        test::click(tab.tiles()[0]);
        QVERIFY(!d::topLevel<RecuperadoProdutoFormDialog>());
        // With a product the call means editing and without one it means creating, and each has
        // its own refusal message.
        tab.abrirFormulario(tab.produtos()[0]);
        QCOMPARE(d::snackText(&tab), QStringLiteral("Sem permissão para editar produtos do catálogo."));
        tab.abrirFormulario();
        QCOMPARE(d::snackText(&tab), QStringLiteral("Sem permissão para cadastrar produtos no catálogo."));
    }

    // A check that fails keeps the form open with what was typed, and sends nothing; so does a
    // save the server refuses.
    void checagensEFalhaMantemFormulario() {
        namespace d = test_recuperados_catalogo_tab_detail;
        d::Catalogo c;
        CatalogoTab tab(c.services(), d::Catalogo::todos(), {});
        tab.show();
        QVERIFY(test::waitFor([&] { return !tab.loading(); }));
        test::click(tab.novoButton());
        RecuperadoProdutoFormDialog* form = d::waitForm();
        QVERIFY(form);
        QCOMPARE(form->codigoLabel()->text(), QStringLiteral("008 (gerado ao salvar)"));
        QVERIFY(form->nomeField()->hasFocus());
        // The checks run in a fixed order and only the first failure is told, so each step below
        // mends one thing and expects the next message: name, then origin material, then purchase
        // price.
        test::click(form->salvarButton());
        QCOMPARE(d::snackText(form), QStringLiteral("Nome é obrigatório."));
        test::typeText(form->nomeField(), QStringLiteral("Carcaça"));
        test::click(form->salvarButton());
        QCOMPARE(d::snackText(form), QStringLiteral("Material origem é obrigatório para reciclável."));
        // Turning on resale drops the need for an origin material and brings in the purchase
        // price, which is why the next refusal is about that price.
        test::click(form->revendaSwitch());
        QVERIFY(form->precoCompraField()->isVisible());
        QVERIFY(!form->pesoField()->isVisible());
        QCOMPARE(form->precoCaption()->text(), QStringLiteral("Preço de venda por unidade *"));
        test::click(form->salvarButton());
        QCOMPARE(d::snackText(form), QStringLiteral("Informe o preço de compra para revenda."));
        QVERIFY(c.fx.server.requestsTo("POST", "/api/produtos-recuperados/upsert").isEmpty());
        QVERIFY(form->isVisible());
        QCOMPARE(form->nomeField()->text(), QStringLiteral("Carcaça"));

        c.fx.server.onJson("POST", "/api/produtos-recuperados/upsert", 500, d::js("{'erro':'x'}"));
        // An empty purchase price is refused by the form, but a typed "0" is accepted, so this
        // save gets as far as the server and meets the 500.
        test::replaceText(form->precoCompraField(), QStringLiteral("0"));
        test::click(form->salvarButton());
        QVERIFY(
            test::waitFor([&] { return d::snackText(&tab) == QStringLiteral("Falha ao salvar produto."); }));
        // After a refused save the form has to be usable again: still open, its button enabled,
        // and the tab no longer marked as saving, or the user could not try a second time.
        QVERIFY(form->isVisible());
        QVERIFY(form->salvarButton()->isEnabled());
        QVERIFY(!tab.saving());
    }

    // A number field whose text does not read is refused on that field with the form's message,
    // and the server receives nothing, never a null or a 0 standing for what was typed; once the
    // text reads (or the field is emptied, which the request sends as its empty meaning) the save
    // goes out with that value.
    void textoQueNaoLeERecusadoNoCampo_data() {
        // The refused texto must yield mensagem with no request; corrigido then replaces it, and
        // enviado must appear in the body. The fragments end in a comma so that the whole number
        // is matched: "12.5," would not accept 12.55.
        QTest::addColumn<int>("produto");  // loaded product edited; -1: a new resale product
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("corrigido");
        QTest::addColumn<QByteArray>("enviado");
        const QString preco = QStringLiteral("Preço sugerido inválido: informe só o número, como 12,50.");
        const QString peso = QStringLiteral("Peso padrão inválido: informe só o número em kg, como 1,5.");
        QTest::newRow("price with its symbol")
            << 0 << "preco"
            << "R$ 12,50" << preco << "12,50" << QByteArray("\"preco_sugerido\":12.5,");
        QTest::newRow("price in words") << 0 << "preco"
                                        << "abc" << preco << "" << QByteArray("\"preco_sugerido\":null,");
        QTest::newRow("weight with its unit")
            << 0 << "peso"
            << "1,5 kg" << peso << "1,5" << QByteArray("\"peso_padrao\":1.5,");
        QTest::newRow("weight emptied") << 0 << "peso"
                                        << "abc" << peso << "" << QByteArray("\"peso_padrao\":null,");
        // A dot groups thousands and a comma marks decimals, so "1.500" must be sent as 1500.0 and
        // not as 1.5. The message names the field by its resale caption, not as the suggested
        // price.
        QTest::newRow("resale price")
            << 1 << "preco"
            << "12 un"
            << "Preço de venda por unidade inválido: informe só o número, como 12,50."
            << "1.500" << QByteArray("\"preco_sugerido\":1500.0,");
        QTest::newRow("initial stock with its unit")
            << -1 << "estoque"
            << "12 un"
            << "Estoque inicial inválido: informe só o número, como 12."
            << "12" << QByteArray("\"estoque_inicial\":12.0,");
        // Emptying means something different here: an empty price or weight is sent as null, an
        // empty initial stock as 0.0.
        QTest::newRow("initial stock emptied") << -1 << "estoque"
                                               << "abc"
                                               << "Estoque inicial inválido: informe só o número, como 12."
                                               << "" << QByteArray("\"estoque_inicial\":0.0,");
    }
    void textoQueNaoLeERecusadoNoCampo() {
        namespace d = test_recuperados_catalogo_tab_detail;
        QFETCH(int, produto);
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        QFETCH(QString, corrigido);
        QFETCH(QByteArray, enviado);
        d::Catalogo c;
        CatalogoTab tab(c.services(), d::Catalogo::todos(), {});
        tab.show();
        QVERIFY(test::waitFor([&] { return !tab.loading(); }));
        if (produto >= 0) {
            test::click(tab.tiles()[produto]);
        } else {
            test::click(tab.novoButton());
        }
        RecuperadoProdutoFormDialog* form = d::waitForm();
        QVERIFY(form);
        // A new product needs a name, the resale switch and a purchase price before it can be
        // saved. Filling them leaves the field under test as the only thing that can stop the
        // save.
        if (produto < 0) {
            test::typeText(form->nomeField(), QStringLiteral("Bag"));
            test::click(form->revendaSwitch());
            test::typeText(form->precoCompraField(), QStringLiteral("4"));
        }
        // Whatever is neither "preco" nor "peso" falls through to the initial stock, so a new
        // field name in the rows needs a branch of its own here.
        QLineEdit* field = campo == QLatin1String("preco")  ? form->precoField()
                           : campo == QLatin1String("peso") ? form->pesoField()
                                                            : form->estoqueInicialField();
        QVERIFY(field->isVisible());
        test::replaceText(field, texto);
        test::click(form->salvarButton());
        QCOMPARE(d::snackText(form), mensagem);
        QVERIFY(field->hasFocus());
        // The refused text is kept and fully selected, so typing at once replaces it.
        QCOMPARE(field->selectedText(), texto);
        if (produto == 0 && campo == QLatin1String("preco"))
            test::grabToPng(form, QStringLiteral("recuperados_form_preco_recusado"));
        QVERIFY(form->isVisible());
        QVERIFY(c.fx.server.requestsTo("POST", "/api/produtos-recuperados/upsert").isEmpty());

        SnackBar::current(form)->dismiss();  // out of the way of the next click
        test::replaceText(field, corrigido);
        test::click(form->salvarButton());
        QVERIFY(test::waitFor(
            [&] { return d::snackText(&tab) == QStringLiteral("Produto salvo com sucesso."); }));
        // Exactly one request over both clicks: the refused attempt left nothing behind and the
        // corrected one was not sent twice.
        const auto upserts = c.fx.server.requestsTo("POST", "/api/produtos-recuperados/upsert");
        QCOMPARE(upserts.size(), 1);
        QVERIFY2(upserts[0].body.contains(enviado), upserts[0].body.constData());
    }

    // The origin material of a recyclable product: its caption once, and a single suggestion one
    // row high under the field, not spread over the results' whole height.
    void umaSugestaoDeMaterialNumaLinha() {
        namespace d = test_recuperados_catalogo_tab_detail;
        d::Catalogo c;
        RecuperadosCatalogoServices services = c.services();
        // Replaces the empty answer from services() with one fixed material, whatever is typed.
        // The lambda captures nothing, so the coroutine depends on no object that could go away
        // while it runs.
        services.fetchMateriais = [](QString) -> QCoro::Task<QList<MaterialItem>> {
            MaterialItem cobre;
            cobre.id = QStringLiteral("12");
            cobre.code = QStringLiteral("12");
            cobre.name = QStringLiteral("Cobre mel");
            co_return QList<MaterialItem>{cobre};
        };
        CatalogoTab tab(services, d::Catalogo::todos(), {});
        tab.resize(1366, 768);
        tab.show();
        QVERIFY(test::waitFor([&] { return !tab.loading(); }));
        test::click(tab.novoButton());
        RecuperadoProdutoFormDialog* form = d::waitForm();
        QVERIFY(form);
        int captions = 0;
        // isVisibleTo(form) leaves out captions hidden inside the form, so only those the user
        // would see are counted.
        for (const QLabel* label : form->findChildren<QLabel*>())
            if (label->isVisibleTo(form) && label->text() == QStringLiteral("Material origem *")) ++captions;
        QCOMPARE(captions, 1);
        RecuperadoMaterialSearchField* field = form->materialField();
        QVERIFY(field);
        test::typeText(field->lineEdit(), QStringLiteral("cob"));
        QVERIFY(test::waitFor([&] { return field->resultRows().size() == 1; }));
        QWidget* row = field->resultRows().first();
        QVERIFY(test::waitFor([&] { return row->isVisible() && row->height() > 0; }));
        // As painted: the rows wear their style by then.
        form->grab();
        QCoreApplication::processEvents();
        // Two pixels of slack over the size hint; a row stretched to fill the results area would
        // go far past that.
        QVERIFY2(row->height() <= row->sizeHint().height() + 2,
                 qPrintable(QString::number(row->height()) + QLatin1Char('/') +
                            QString::number(row->sizeHint().height())));
        // The climb depends on how the results are nested. The cast to QScrollArea below checks
        // that it ended on the right widget, so a change in the nesting fails there.
        const QWidget* box = row->parentWidget()->parentWidget()->parentWidget();  // rows, viewport, box
        QVERIFY2(box->height() <= row->height() + 8, qPrintable(QString::number(box->height())));
        // The whole row in sight: its code line is not cut under the box's edge.
        const auto* scroll = qobject_cast<const QScrollArea*>(box);
        QVERIFY(scroll);
        // QRect::bottom() is top + height - 1, hence the + 1: a row at 0 that is 40 high has
        // bottom 39 and needs a viewport of 40.
        QVERIFY2(scroll->viewport()->height() >= row->geometry().bottom() + 1,
                 qPrintable(QString::number(scroll->viewport()->height())));
        for (const QLabel* line : row->findChildren<QLabel*>())
            QVERIFY2(line->height() >= line->sizeHint().height() && line->geometry().bottom() < row->height(),
                     qPrintable(line->text() + QLatin1Char(' ') + QString::number(line->height()) +
                                QLatin1Char('/') + QString::number(line->sizeHint().height()) +
                                QLatin1Char(' ') + QString::number(row->height()) + QLatin1Char(' ') +
                                QString::number(scroll->viewport()->height())));
        // Nor does the results' frame keep the room of its other faces under the row, nor cut
        // the box at its bottom.
        QVERIFY2(field->loadView()->height() <= box->height() + 16,
                 qPrintable(QString::number(field->loadView()->height())));
        // The box's own geometry is relative to its parent, so it is mapped into the frame's
        // coordinates before asking whether the frame contains it.
        const QRect boxInFrame(box->mapTo(field->loadView(), QPoint(0, 0)), box->size());
        QVERIFY2(field->loadView()->rect().contains(boxInFrame),
                 qPrintable(QString::number(boxInFrame.bottom()) + QLatin1Char('/') +
                            QString::number(field->loadView()->rect().bottom())));
        test::grabToPng(form, QStringLiteral("recuperados_catalogo_form_material"));
        test::grabToPng(field, QStringLiteral("recuperados_material_uma_sugestao"));
    }

    // A resale product with a picture from a local file: the product saves, then its picture goes
    // up as a bounded JPEG for the id the server answered.
    void novoProdutoRevendaComImagemLocal() {
        namespace d = test_recuperados_catalogo_tab_detail;
        d::Catalogo c;
        // The list is shared between cases, and the exact comparison further down needs it to
        // start empty.
        d::Catalogo::queries.clear();
        CatalogoTab tab(c.services(), d::Catalogo::todos(), [&c] { ++c.reloads; });
        tab.resize(1366, 700);
        tab.show();
        QVERIFY(test::waitFor([&] { return !tab.loading(); }));
        test::click(tab.novoButton());
        RecuperadoProdutoFormDialog* form = d::waitForm();
        QVERIFY(form);
        test::typeText(form->nomeField(), QStringLiteral("Bag reforçado"));
        test::click(form->revendaSwitch());
        // Goes to the measure and back to units: the caption must follow at once, and the body
        // must carry the unit chosen last, "UN".
        test::click(form->medidaSegment());
        QCOMPARE(form->precoCaption()->text(), QStringLiteral("Preço de venda por kg *"));
        test::click(form->unidadesSegment());
        test::typeText(form->precoCompraField(), QStringLiteral("12,5"));
        test::typeText(form->precoField(), QStringLiteral("30"));
        test::typeText(form->estoqueInicialField(), QStringLiteral("4"));
        test::click(form->imagemButton());
        // The picture arrives asynchronously, so the button's text and the preview are checked
        // only once the form holds a selection.
        QVERIFY(test::waitFor([&] { return form->selecao().has_value(); }));
        QCOMPARE(d::Catalogo::queries, QStringList{QStringLiteral("Bag reforçado")});
        QCOMPARE(form->imagemButton()->text(), QStringLiteral("Imagem selecionada"));
        QVERIFY(form->imagemPreview()->isVisible());
        test::grabToPng(form, QStringLiteral("recuperados_catalogo_form"));
        test::click(form->salvarButton());
        QVERIFY(test::waitFor(
            [&] { return d::snackText(&tab) == QStringLiteral("Produto salvo com sucesso."); }));
        QVERIFY(!d::topLevel<RecuperadoProdutoFormDialog>());
        QCOMPARE(c.reloads, 1);

        const auto upserts = c.fx.server.requestsTo("POST", "/api/produtos-recuperados/upsert");
        QCOMPARE(upserts.size(), 1);
        // The whole body is compared byte by byte, so the order of the keys counts too. Typed
        // "12,5" goes out as 12.5, the weight left empty as null, and a new product carries no id.
        QCOMPARE(upserts[0].body,
                 d::js("{'nome':'Bag reforçado','descricao':'','tipo_estoque':'REVENDA','preco_compra':12.5,"
                       "'preco_sugerido':30.0,'estoque_inicial':4.0,'peso_padrao':null,'unidade_medida':'UN',"
                       "'exigir_cliente':false,'ativo':true}"));
        const auto uploads = c.fx.server.requestsTo("POST", "/api/produtos-recuperados/imagem");
        QCOMPARE(uploads.size(), 1);
        QMap<QString, test::ReceivedPart> parts;
        // Keyed by part name so the checks do not depend on the order of the parts; of two parts
        // with the same name the later would win.
        for (const test::ReceivedPart& part : test::multipartParts(uploads[0])) parts.insert(part.name, part);
        // 42 is the id the fake server gives in its answer to the upsert, so the upload can only
        // have been built after that answer came.
        QCOMPARE(parts.value(QStringLiteral("produto_id")).data, QByteArray("42"));
        QCOMPARE(parts.value(QStringLiteral("categoria")).data, QByteArray("Bag reforçado"));
        QCOMPARE(parts.value(QStringLiteral("source")).data, QByteArray("local"));
        const test::ReceivedPart file = parts.value(QStringLiteral("file"));
        // Only the last suffix changes, from "Foto.Bag.PNG" to "Foto.Bag.jpg"; the inner dot
        // stays.
        QCOMPARE(file.fileName, QStringLiteral("Foto.Bag.jpg"));
        QBuffer buffer;
        buffer.setData(file.data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        // The 2400 x 1200 picture is scaled by 1600 / 2400, two thirds, so the height becomes 800
        // and the proportions hold.
        QCOMPARE(reader.size(), QSize(1600, 800));
        // The first load and at least one more after the save, so the new product reaches the
        // grid.
        QVERIFY(c.fx.server.requestsTo("GET", "/api/produtos-recuperados").size() >= 2);
    }

    void entradaDeEstoque() {
        namespace d = test_recuperados_catalogo_tab_detail;
        d::Catalogo c;
        CatalogoTab tab(c.services(), d::Catalogo::todos(), [&c] { ++c.reloads; });
        tab.show();
        QVERIFY(test::waitFor([&] { return !tab.loading(); }));
        QVERIFY(tab.tiles()[0]->focusPolicy() & Qt::TabFocus);
        test::click(tab.tiles()[0]);
        RecuperadoProdutoFormDialog* reciclavel = d::waitForm();
        QVERIFY(reciclavel);
        QVERIFY(!reciclavel->entradaButton());  // only resale products have a stock of their own
        QCOMPARE(reciclavel->codigoLabel()->text(), QStringLiteral("007"));
        // The first form must be gone before the next tile is opened, since waitForm() takes
        // whichever visible form it finds first.
        test::click(reciclavel->cancelarButton());
        QVERIFY(test::waitFor([] { return !d::topLevel<RecuperadoProdutoFormDialog>(); }));

        tab.tiles()[1]->setFocus();
        QTest::keyClick(tab.tiles()[1], Qt::Key_Return);
        RecuperadoProdutoFormDialog* form = d::waitForm();
        QVERIFY(form && form->entradaButton());
        QVERIFY(!form->estoqueInicialField()->isVisible());
        // An accepted entry also closes the product form, which may then be deleted; the guarded
        // pointer turns null instead of dangling when it is read after the loop.
        QPointer<RecuperadoProdutoFormDialog> guard(form);
        // The first turn enters 0, which is refused and leaves the form open; the second reopens
        // the entry dialog from that same form and enters 3, which goes through.
        for (const QString& qtd : {QStringLiteral("0"), QStringLiteral("3")}) {
            test::click(form->entradaButton());
            RecuperadoEntradaEstoqueDialog* entrada = nullptr;
            QVERIFY(test::waitFor(
                [&] { return (entrada = d::topLevel<RecuperadoEntradaEstoqueDialog>()) != nullptr; }));
            // Filled in beforehand from the product's preco_compra of 40, written with a comma and
            // two decimals.
            QCOMPARE(entrada->precoField()->text(), QStringLiteral("40,00"));
            test::typeText(entrada->quantidadeField(), qtd);
            QTest::keyClick(entrada->quantidadeField(), Qt::Key_Return);
            if (qtd == QLatin1String("0")) {
                QVERIFY(test::waitFor([&] {
                    return d::snackText(form) == QStringLiteral("Quantidade e preço de compra inválidos.");
                }));
                QVERIFY(form->isVisible());
            }
        }
        QVERIFY(test::waitFor(
            [&] { return d::snackText(&tab) == QStringLiteral("Entrada registrada. Estoque: 8"); }));
        QVERIFY(test::waitFor([&] { return !guard || !guard->isVisible(); }));
        const auto entradas = c.fx.server.requestsTo("POST", "/api/produtos-recuperados/estoque/entrada");
        // One request for two attempts: the quantity of 0 was stopped before the server. An entry
        // also goes to its own address and must not save the product, as the upsert check below
        // shows.
        QCOMPARE(entradas.size(), 1);
        QVERIFY(entradas[0].body.contains("\"quantidade\":3"));
        QVERIFY(entradas[0].body.contains("\"produto_recuperado_id\":2"));
        QVERIFY(c.fx.server.requestsTo("POST", "/api/produtos-recuperados/upsert").isEmpty());
        QVERIFY(test::waitFor([&] { return c.reloads == 1; }));
    }

    void catalogoLongoCresceAoRolar() {
        namespace d = test_recuperados_catalogo_tab_detail;
        d::Catalogo c(200);
        CatalogoTab tab(c.services(), d::Catalogo::todos(), {});
        tab.resize(1366, 768);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QVERIFY(test::waitFor([&] { return !tab.loading(); }));
        QCOMPARE(tab.produtos().size(), 200);
        QScrollBar* bar = tab.scrollArea()->verticalScrollBar();
        QVERIFY(test::waitFor([&] { return bar->maximum() > 0; }));
        QTest::qWait(0);
        // A screenful and more, not the whole catalogue.
        QCOMPARE(tab.tiles().size(), CatalogoTab::kCardsPorLote);
        // The space left to scroll must exceed the margin that calls for a new batch. Otherwise
        // the view would count as near its end while still at the top, and more than one batch
        // would be built.
        QVERIFY(bar->maximum() > CatalogoTab::kMargemNovoLotePx);
        test::grabToPng(&tab, QStringLiteral("recuperados_catalogo_longo"));

        // Tab walks the cards in order, the view following the focus, and reaches the cards
        // built once the view neared the end.
        tab.activateWindow();
        tab.tiles()[0]->setFocus();
        // Runs one step past the first batch: the index kCardsPorLote is the first card of the
        // second one, which exists only if following the focus made the grid grow.
        for (int i = 1; i <= CatalogoTab::kCardsPorLote; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Lets the view scroll to the focused card and the grid add its cards before the next
            // check indexes the list.
            QCoreApplication::processEvents();
            QVERIFY(i < tab.tiles().size());
            QCOMPARE(QApplication::focusWidget(), tab.tiles()[i]);
        }

        int antes = int(tab.tiles().size());
        // The scroll range grows with each batch, so the end moves and has to be asked for again
        // on every try. Each growth is then held to one batch at most, which shows that the cards
        // are not all built at once.
        while (tab.tiles().size() < 200) {
            // The user keeps dragging to the end while the grid lays out what came.
            QVERIFY(test::waitFor([&] {
                bar->triggerAction(QAbstractSlider::SliderToMaximum);
                return tab.tiles().size() > antes;
            }));
            QVERIFY(tab.tiles().size() - antes <= CatalogoTab::kCardsPorLote);
            antes = int(tab.tiles().size());
        }
        QCOMPARE(tab.tiles().size(), 200);
        // Names compared in order from 1 to 200 show that no card is skipped, repeated or
        // misplaced where two batches meet.
        for (int i = 0; i < 200; ++i)
            QCOMPARE(tab.tiles()[i]->accessibleName(), QStringLiteral("Produto %1").arg(i + 1));
        // The last card answers a click as the first did.
        QTest::qWait(0);
        tab.tiles().last()->setFocus();
        QTest::keyClick(tab.tiles().last(), Qt::Key_Return);
        RecuperadoProdutoFormDialog* form = d::waitForm();
        QVERIFY(form);
        QCOMPARE(form->nomeField()->text(), QStringLiteral("Produto 200"));
        form->reject();
    }

    void looks_data() {
        QTest::addColumn<int>("brilho");
        QTest::newRow("claro") << 0;
        QTest::newRow("escuro") << 1;
    }
    void looks() {
        namespace d = test_recuperados_catalogo_tab_detail;
        QFETCH(int, brilho);
        // Applied before the tab is built, so the widgets are created under the theme being
        // tested. It holds for the whole application until cleanup() puts the light one back.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{},
                                               brilho ? ThemeBrightness::dark : ThemeBrightness::light));
        d::Catalogo c;
        CatalogoTab tab(c.services(), d::Catalogo::todos(), {});
        tab.resize(1366, 768);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QVERIFY(test::waitFor([&] { return !tab.loading(); }));
        QTest::qWait(0);
        const QString suffix = brilho ? QStringLiteral("escuro") : QStringLiteral("claro");
        test::grabToPng(&tab, QStringLiteral("recuperados_catalogo_") + suffix);
        // Any label cut by the layout is listed in the failure message, one per line.
        QVERIFY2(test::cutLabels(&tab).isEmpty(), qPrintable(test::cutLabels(&tab).join(QLatin1Char('\n'))));
        test::click(tab.tiles()[1]);
        RecuperadoProdutoFormDialog* form = d::waitForm();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        test::grabToPng(form, QStringLiteral("recuperados_catalogo_form_") + suffix);
        const QImage shot = form->grab().toImage();
        // The field's geometry is relative to its parent while the picture is of the whole form. A
        // field at (8, 40) in a parent placed at (16, 100) lies at (24, 140) in the picture.
        const QRect area = form->nomeField()->geometry().translated(
            form->nomeField()->parentWidget()->mapTo(form, QPoint()));
        QVERIFY(test::textContrast(shot, area) >= 3.0);
    }
};

// The class is declared in a .cpp file, so the .moc below has to be included here for Q_OBJECT and
// its slots to link.
VK_TEST_CLASS(TestRecuperadosCatalogoTab)
#include "test_recuperados_catalogo_tab.moc"
