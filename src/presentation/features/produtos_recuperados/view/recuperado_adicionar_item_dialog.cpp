/*
 * Asks for the quantity, weight and unit price of one product and turns them into a cart line. The
 * rules sit in the recuperado_item functions: the constructor asks them which fields to show and
 * with what starting text, refresh() asks for the previews and confirmar() for the line. Each edit
 * runs refresh(), and both it and confirmar() read the fields through entrada(), so the preview
 * and the result rest on the same input. show() is the way in: it opens the dialog, waits for it
 * to finish and deletes it.
 */
#include "presentation/features/produtos_recuperados/view/recuperado_adicionar_item_dialog.h"

#include "core/formatting/br_format.h"
#include "core/time/clock.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/produtos_recuperados/view/recuperados_cart_parts.h"
#include "presentation/widgets/app_icon.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk {

namespace adicionar_item_detail {

QLabel* wrapping(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLineEdit* numberField(const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    // Only a hint for on-screen keyboards: other characters can still be typed, so the text is
    // unchecked until recuperado_item reads it.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

}  // namespace adicionar_item_detail

RecuperadoAdicionarItemDialog::RecuperadoAdicionarItemDialog(ProdutoRecuperado produto, QWidget* topView,
                                                             QWidget* parent)
    : QDialog(parent), m_produto(std::move(produto)) {
    namespace d = adicionar_item_detail;
    namespace r = recuperado_item;
    setWindowTitle(m_produto.nome);
    setModal(true);
    m_inicial = r::valoresIniciais(m_produto);
    m_campos = r::camposQuantidade(m_produto);

    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(m_produto.nome, this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setWordWrap(true);
    outer->addWidget(title);

    auto* scroll = new PageScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    const int hostWidth = varkenHostWidth(parent);
    // A host 600 px wide gives the content at least 420 px; one of 400 px gives 400 * 0.92 - 24 =
    // 344, so the dialog still fits a narrow window.
    content->setMinimumWidth(hostWidth >= 520 ? 420 : static_cast<int>(hostWidth * 0.92) - 24);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(8);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // Moving the view under the content makes the dialog its owner, so the caller must not delete
    // it. A null view just leaves the picture out.
    if (topView) {
        topView->setParent(content);
        column->addWidget(topView, 0, Qt::AlignHCenter);
    }
    const QString nota = r::notaRevenda(m_produto);
    if (!nota.isEmpty()) {
        auto* note = d::wrapping(nota, content);
        note->setObjectName(QStringLiteral("notaRevenda"));
        note->setStyleSheet(QStringLiteral(
            "#notaRevenda { background: rgba(25,118,210,0.12); border-radius: 6px; padding: 6px; }"));
        column->addWidget(note);
    }
    column->addWidget(d::wrapping(r::linhaPreco(m_produto), content));
    const QString origem = r::linhaEstoqueOrigem(m_produto);
    if (!origem.isEmpty()) column->addWidget(d::wrapping(origem, content));

    QLineEdit* first = nullptr;
    for (const RecuperadoCampoQuantidade& campo : m_campos) {
        auto* caption = new QLabel(campo.label, content);
        m_captions.append(caption);
        column->addWidget(caption);
        // Decides both the starting text and which member keeps the editor. A field the product
        // does not ask for leaves its pointer null, and entrada() relies on that.
        const bool qtd = campo.campo == RecuperadoCampo::quantidade;
        QLineEdit* edit = d::numberField(qtd ? m_inicial.quantidade : m_inicial.peso, content);
        edit->setAccessibleName(campo.label);
        caption->setBuddy(edit);
        (qtd ? m_qtd : m_peso) = edit;
        column->addWidget(edit);
        auto* hint = d::wrapping(campo.hint, content);
        setRecuperadoMutedText(hint);
        column->addWidget(hint);
        if (!first) first = edit;
        // Connected after the starting text is set, so no signal reaches refresh() while the
        // summary, price and total it uses are still null.
        connect(edit, &QLineEdit::textChanged, this, &RecuperadoAdicionarItemDialog::refresh);
    }

    m_resumoCard = new QFrame(content);
    m_resumoCard->setObjectName(QStringLiteral("resumoEstoqueCard"));
    m_resumoCard->setStyleSheet(
        QStringLiteral("#resumoEstoqueCard { background: rgba(46,125,50,0.12); border-radius: 6px; }"));
    auto* cardRow = new QHBoxLayout(m_resumoCard);
    auto* stockIcon = new QLabel(m_resumoCard);
    stockIcon->setPixmap(
        appIconPixmap(AppIcon::inventory, palette().color(QPalette::WindowText), 20, devicePixelRatioF()));
    cardRow->addWidget(stockIcon, 0, Qt::AlignTop);
    m_resumo = d::wrapping(QString(), m_resumoCard);
    cardRow->addWidget(m_resumo, 1);
    column->addWidget(m_resumoCard);

    auto* priceCaption = new QLabel(rotuloPrecoUnitario(m_produto), content);
    column->addWidget(priceCaption);
    m_preco = d::numberField(m_inicial.preco, content);
    m_preco->setAccessibleName(rotuloPrecoUnitario(m_produto));
    priceCaption->setBuddy(m_preco);
    column->addWidget(m_preco);
    connect(m_preco, &QLineEdit::textChanged, this, &RecuperadoAdicionarItemDialog::refresh);

    auto* totalBox = new QFrame(content);
    totalBox->setFrameShape(QFrame::StyledPanel);
    auto* totalColumn = new QVBoxLayout(totalBox);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(new QLabel(QStringLiteral("Total da venda"), totalBox));
    totalRow->addStretch(1);
    m_total = new QLabel(totalBox);
    m_total->setObjectName(QStringLiteral("totalVenda"));
    m_total->setStyleSheet(QStringLiteral("#totalVenda { color: #2e7d32; font-weight: bold; }"));
    totalRow->addWidget(m_total);
    totalColumn->addLayout(totalRow);
    m_detalhe = new QLabel(totalBox);
    setRecuperadoMutedText(m_detalhe);
    totalColumn->addWidget(m_detalhe);
    column->addWidget(totalBox);
    column->addStretch(1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // An auto-default button takes over Enter while it has the focus; switching that off leaves
    // Enter to "Adicionar".
    m_cancelar->setAutoDefault(false);
    m_adicionar = new QPushButton(QStringLiteral("Adicionar"), this);
    m_adicionar->setIcon(appIcon(AppIcon::shoppingCart, palette().color(QPalette::ButtonText), 18));
    m_adicionar->setDefault(true);
    actions->addWidget(m_cancelar);
    actions->addWidget(m_adicionar);
    outer->addLayout(actions);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_adicionar, &QPushButton::clicked, this, &RecuperadoAdicionarItemDialog::confirmar);

    // The starting texts raised no signal, so the previews are filled once by hand, before the
    // size hint is taken.
    refresh();
    if (first) {
        // With the whole text selected, the first key typed replaces the suggested value.
        first->setFocus();
        first->selectAll();
    }
    // The hint is raised to at least 460 by 480 in each direction: 400 by 600 becomes 460 by 600.
    resize(sizeHint().expandedTo(QSize(460, 480)));
}

QStringList RecuperadoAdicionarItemDialog::camposLabels() const {
    QStringList out;
    for (const QLabel* caption : m_captions) out.append(caption->text());
    return out;
}

RecuperadoItemEntrada RecuperadoAdicionarItemDialog::entrada() const {
    // Starts from the initial values so that a field without an editor keeps its own. A product
    // sold by continuous measure thus keeps its initial weight even when no weight field is shown;
    // for the others that weight is cleared below.
    RecuperadoItemEntrada e = m_inicial;
    if (m_qtd) e.quantidade = m_qtd->text();
    if (m_peso) e.peso = m_peso->text();
    e.preco = m_preco->text();
    // A field the product does not ask for plays no part in its rules.
    if (!m_peso && !isPorMedidaContinua(m_produto)) e.peso.clear();
    return e;
}

// Works out the previews from the current texts and hides the parts that have nothing to say: the
// stock card without a summary, the detail line when empty. It never disables "Adicionar"; input
// that breaks a rule is reported on confirming.
void RecuperadoAdicionarItemDialog::refresh() {
    namespace r = recuperado_item;
    const RecuperadoItemEntrada e = entrada();
    const std::optional<QString> resumo = r::resumoEstoque(m_produto, e);
    m_resumo->setText(resumo.value_or(QString()));
    m_resumoCard->setVisible(resumo.has_value());
    m_total->setText(fmt::money(r::totalPreview(m_produto, e)));
    const QString detalhe = r::detalheTotal(m_produto, e);
    m_detalhe->setText(detalhe);
    m_detalhe->setVisible(!detalhe.isEmpty());
}

void RecuperadoAdicionarItemDialog::confirmar() {
    // The line's id is the clock's time in milliseconds times 1000: 1700000000000 ms gives
    // "1700000000000000", well within 64 bits.
    const QString id = QString::number(Clock::instance().now().toMSecsSinceEpoch() * 1000);
    // The rules either give a line or an error text. On an error the dialog stays open with the
    // fields untouched, so the user can correct them.
    const RecuperadoItemConfirmacao result = recuperado_item::confirmar(m_produto, entrada(), id);
    if (!result.linha) {
        // Over the dialog itself, so the message is not hidden behind it.
        SnackBar::show(this, result.erro);
        return;
    }
    // Stored before accept(), because show() reads it once the dialog has finished.
    m_linha = result.linha;
    accept();
}

OwnedTask<std::optional<RecuperadoVendaLinha>> RecuperadoAdicionarItemDialog::show(QWidget* context,
                                                                                   ProdutoRecuperado produto,
                                                                                   QWidget* topView) {
    // The dialog belongs to the context's window and may be destroyed with it during the wait; the
    // guarded pointer then turns null.
    QPointer<RecuperadoAdicionarItemDialog> dialog =
        new RecuperadoAdicionarItemDialog(std::move(produto), topView, context ? context->window() : nullptr);
    closeWithOwner(dialog, context);
    // Closing must not delete the dialog, as its result and line are still read after the wait.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // Returns at once, unlike exec(); the waiting is done by the co_await below, with no nested
    // event loop.
    dialog->open();
    QDialog* raw = dialog.data();
    co_await awaitDialogFinished(raw);
    // A dialog destroyed during the wait counts as dismissed, and nothing of it may be touched.
    if (!dialog) co_return std::nullopt;
    std::optional<RecuperadoVendaLinha> linha;
    if (dialog->result() == QDialog::Accepted) linha = dialog->linha();
    // Needed because closing does not delete the dialog. The line was copied out first, so it does
    // not depend on the dialog any more.
    dialog->deleteLater();
    co_return linha;
}

}  // namespace vk
