/*
 * Asks the user for what is needed to link a weighing code to an order and import its items: the
 * code, whether to use table prices, the order of the materials, or their weights and prices by
 * hand. A button shows the current link and fits its text and colours to its width and palette.
 * Each question is a coroutine that opens its dialog or sheet, suspends until it closes and
 * returns the answer, with an empty optional or cancelar when the user backs out. The sheets are
 * plain widgets that signal when they are done; the function that opened one copies its result
 * before dismissing it. The last function packs three of these questions into callbacks tied to a
 * tab, for the import to call in turn.
 */
#include "presentation/features/sales/widgets/balanceiro_vinculo_dialogs.h"
#include "core/async/guarded_spawn.h"
#include "core/async/owned_task.h"

#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"

#include <QAction>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <memory>

namespace vk {

namespace balanceiro_vinculo_dialogs_detail {

// Uses the same formatter as the weight field of the manual sheet, so a weight reads alike in both
// places.
QString pesoRotulo(double peso) {
    return QStringLiteral("Peso: ") + pesoEdicaoManualTexto(peso) + QStringLiteral(" kg");
}

// The size is relative to the label's own font, so 10 pt becomes 12.5 pt.
QLabel* titulo(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// Two lines of the material's name at most, the rest elided.
QString nomeDuasLinhas(const QString& nome, const QFontMetrics& metrics, int width) {
    // Two lines are estimated as twice the width, with no real line breaking: at 420 px, a name up
    // to 840 px stays whole and a longer one is cut to 840 with an ellipsis. No line break is
    // inserted.
    if (metrics.horizontalAdvance(nome) <= width * 2) return nome;
    return metrics.elidedText(nome, Qt::ElideRight, width * 2);
}

}  // namespace balanceiro_vinculo_dialogs_detail

// --- The link button -----------------------------------------------------------------------------

BalanceiroVinculoButton::BalanceiroVinculoButton(std::optional<QColor> accent, QWidget* parent)
    : QPushButton(parent), m_accent(accent.value_or(kAccentPadrao)) {
    // The style sheet in apply() selects the button by this name, so the two must change together,
    // or the button loses its colours and padding.
    setObjectName(QStringLiteral("balanceiroVinculoButton"));
    setCursor(Qt::PointingHandCursor);
    // The whole label when the row has room, down to 120 px (then elided) when it has not.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    apply();
}

// A code of blanks only counts as no code, so "  " shows the button as unlinked. Any other code is
// kept as given, without trimming. An unchanged value returns early and touches nothing.
void BalanceiroVinculoButton::setCodigo(const std::optional<QString>& codigo) {
    std::optional<QString> value = codigo;
    if (value && value->trimmed().isEmpty()) value.reset();
    if (value == m_codigo) return;
    m_codigo = value;
    apply();
}

// Both sizeHint() and apply() use this text, so the width asked for matches the label that is
// later fitted into it.
QString BalanceiroVinculoButton::fullText() const {
    return m_codigo ? QStringLiteral("Balanceiro: ") + *m_codigo : QStringLiteral("Vincular Balanceiro");
}

QFont BalanceiroVinculoButton::labelFont() const {
    // The style sheet draws the label at weight 600; measuring with the plain font cut it short.
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    return bold;
}

// The measured width is rounded; eliding measures in fractions and would cut the last letter.
constexpr int kTextSlack = 4;

// With an icon size of 16 this gives 52. The value has to follow the padding and border written in
// apply()'s style sheet: if those grow and this does not, the label gets cut at the edge without
// an ellipsis.
int BalanceiroVinculoButton::chromeWidth() const {
    // Icon, the gap after it, 12 px padding each side and the border.
    return iconSize().width() + 36;
}

// Only the width may shrink below the hint; the height stays that of a normal button.
QSize BalanceiroVinculoButton::minimumSizeHint() const {
    return {kMinimumWidth, QPushButton::sizeHint().height()};
}

QSize BalanceiroVinculoButton::sizeHint() const {
    // Asked for the whole label, not the one last elided: once a narrow moment had cut it, the
    // hint of the cut text kept the row from ever giving the room back.
    QSize hint = QPushButton::sizeHint();
    // A label 150 px wide with an icon size of 16 asks for 150 + 52 + 4 = 206 px. A short label
    // still gets the minimum width.
    hint.setWidth(std::max(
        kMinimumWidth, QFontMetrics(labelFont()).horizontalAdvance(fullText()) + chromeWidth() + kTextSlack));
    return hint;
}

// The label is fitted again to each new width. This settles because sizeHint() depends on the full
// text: eliding the label doesn't change the width the button asks for, so one resize doesn't
// cause the next.
void BalanceiroVinculoButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    apply();
}

void BalanceiroVinculoButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // A change of look brings another background: the outline and text follow it.
    // The style sheet set below changes the palette too: that change is not another look.
    if (event->type() == QEvent::PaletteChange && !m_applying) apply();
}

// Derives the whole look from the code, the accent, the palette and the width, so whatever changes
// one of these only has to call it. It runs on each resize, which is why the sheet and the text
// are compared before they are set.
void BalanceiroVinculoButton::apply() {
    // Setting the style sheet can send a palette change back to changeEvent() before this function
    // has ended. The flag stops a second run from there, and the rollback restores it on every way
    // out.
    const QScopedValueRollback<bool> applying(m_applying, true);
    // The tab's accent as it reads on the current look: the sale orange is too light on the
    // light background and the purchase green too dark on the dark one.
    const QColor color = readableOn(m_codigo ? kVinculado : m_accent, palette().color(QPalette::Window));
    // Drawn from the program's own pictures as every other icon: the icon font would be loaded,
    // whole, for this one glyph, and is not on every machine.
    setIcon(appIcon(m_codigo ? AppIcon::link : AppIcon::scale, color, 18));
    setToolTip(m_codigo ? QStringLiteral("Código vinculado: ") + *m_codigo
                        : QStringLiteral("Vincular código do balanceiro"));
    // One arg() fills both places of %1, the text and the border. The focus rule is appended after
    // that, so its own text is not searched for place marks. Its padding is 1 px smaller per side
    // than the resting 6px 12px, which leaves room for one more pixel of border without moving the
    // label.
    const QString sheet =
        QStringLiteral(
            "QPushButton#balanceiroVinculoButton{color:%1;border:1px solid %1;"
            "border-radius:8px;padding:6px 12px;font-weight:600;}")
            .arg(color.name()) +
        focusRingRule(QStringLiteral("QPushButton#balanceiroVinculoButton"),
                      palette().color(QPalette::Window), QColor(), QStringLiteral("5px 11px"));
    // Setting a style sheet makes Qt restyle the widget even when the text is the same, so an
    // equal one is skipped.
    if (styleSheet() != sheet) setStyleSheet(sheet);
    // At a width of 120 and an icon size of 16 the label has 120 - 52 = 68 px. When nothing is
    // left, the full text is set instead of an ellipsis alone.
    const int available = width() - chromeWidth();
    const QString full = fullText();
    const QString shown =
        available > 0 ? QFontMetrics(labelFont()).elidedText(full, Qt::ElideRight, available) : full;
    if (text() != shown) {
        setText(shown);
        updateGeometry();
    }
}

// --- The code dialog -----------------------------------------------------------------------------

OwnedTask<std::optional<QString>> showBalanceiroCodigoVinculoDialog(std::optional<QString> codigoAtual,
                                                                    QWidget* context) {
    // Only used to decide whether there is a link to remove; the field itself starts with the code
    // as it was given. The parameter is taken by value so that the coroutine has its own copy.
    const QString atual = codigoAtual.value_or(QString()).trimmed();
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("balanceiroCodigoField"));
    field->setPlaceholderText(QStringLiteral("Ex: A1B2C3"));
    field->setText(codigoAtual.value_or(QString()));
    field->setAccessibleName(QStringLiteral("Código do Balanceiro"));
    QAction* mark = field->addAction(appIcon(AppIcon::scale, field->palette().color(QPalette::Text), 18),
                                     QLineEdit::LeadingPosition);
    // The field's mark is a button to a screen reader: it says in words what it is.
    mark->setText(QStringLiteral("Balança"));
    // Typed letters are shown in upper case, as the code is printed.
    QFont font = field->font();
    // Capitalization changes only how the text is drawn: typing a1b2c3 shows A1B2C3, but text()
    // still returns a1b2c3, and that is what the caller gets.
    font.setCapitalization(QFont::AllUppercase);
    field->setFont(font);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Vincular Código do Balanceiro");
    options.message =
        QStringLiteral("Insira o código gerado na tela do Balanceiro para vincular a pesagem a este pedido.");
    options.details = field;
    // Removal is offered only when a code is linked. Its value is a reserved string that comes
    // back in place of a code, so a caller has to compare the answer with
    // kBalanceiroRemoverVinculo before using it as one.
    if (!atual.isEmpty())
        options.actions.append({QStringLiteral("Remover vínculo"), kBalanceiroRemoverVinculo, false, true});
    // An empty value matches neither test in the action handler, so the result stays unset and the
    // caller receives nullopt.
    options.actions.append({QStringLiteral("Cancelar"), QVariant(), false, false});
    options.actions.append({QStringLiteral("Vincular"), QStringLiteral("vincular"), true, false});

    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("balanceiroCodigoDialog"));
    dialog->setBarrierDismissible(false);
    // Shared between the coroutine and the dialog's handlers, so it stays valid whichever of them
    // ends first. The field is held by a QPointer because it may be destroyed along with the
    // dialog.
    auto resultado = std::make_shared<std::optional<QString>>();
    QPointer<QLineEdit> edit(field);
    VarkenDialog* raw = dialog.data();
    // The answer is stored before closeWith(), since closing is what wakes the coroutine that
    // reads it. Linking with an empty field stores an empty string, which is not the same as
    // nullopt: the first is a confirmed answer, the second a cancelled one.
    dialog->setActionHandler([raw, resultado, edit](const VarkenDialogAction& action) {
        if (action.value.toString() == QLatin1String("vincular"))
            *resultado = edit ? edit->text().trimmed() : QString();
        else if (action.value.toString() == kBalanceiroRemoverVinculo)
            *resultado = kBalanceiroRemoverVinculo;
        raw->closeWith(action);
    });
    // Enter in the field does the same as the "Vincular" button: it stores the trimmed text and
    // then closes with an equal action. With the dialog as the context object, the connection ends
    // when the dialog does.
    QObject::connect(field, &QLineEdit::returnPressed, raw, [raw, resultado, edit] {
        *resultado = edit ? edit->text().trimmed() : QString();
        raw->closeWith({QStringLiteral("Vincular"), QStringLiteral("vincular"), true, false});
    });
    dialog->open();
    // Done after open(), so that the cursor starts in the field and not on one of the buttons.
    field->setFocus(Qt::OtherFocusReason);
    const bool finished = co_await awaitDialogFinished(raw);
    // The dialog may have been destroyed during the wait, for instance together with its parent,
    // so the QPointer is asked and not the raw pointer.
    if (dialog) dialog->deleteLater();
    // When the wait ended without the dialog finishing, there is no answer, even if a handler had
    // already stored one.
    if (!finished) co_return std::nullopt;
    co_return *resultado;
}

OwnedTask<BalanceiroEscolhaPreco> perguntarUsarTabelaPrecos(QWidget* context, BalanceiroPedidoTipo tipo) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::price;
    options.title = QStringLiteral("Preços da tabela");
    // A purchase names the supplier and any other kind of order the customer, as that is whose
    // price table is meant.
    options.message =
        QStringLiteral("Deseja usar os preços da tabela vinculada ao ") +
        (tipo == BalanceiroPedidoTipo::compra ? QStringLiteral("fornecedor") : QStringLiteral("cliente")) +
        QStringLiteral("?");
    options.actions = {{QStringLiteral("Cancelar"), QStringLiteral("cancelar"), false, false},
                       {QStringLiteral("Eu quero alterar os preços"), QStringLiteral("manual"), false, false},
                       {QStringLiteral("Sim"), QStringLiteral("tabela"), true, false}};
    const QVariant value =
        co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::important, false);
    // Only the two known values lead on. Anything else, including the empty value of a dialog that
    // gave no choice, falls through to cancelar, so no prices are applied without an explicit
    // answer.
    const QString chosen = value.toString();
    if (chosen == QLatin1String("tabela")) co_return BalanceiroEscolhaPreco::tabela;
    if (chosen == QLatin1String("manual")) co_return BalanceiroEscolhaPreco::manual;
    co_return BalanceiroEscolhaPreco::cancelar;
}

// --- The ordering sheet --------------------------------------------------------------------------

BalanceiroOrdenacaoSheet::BalanceiroOrdenacaoSheet(QList<BalanceiroItemImportavel> itens,
                                                   BalanceiroPedidoTipo tipo, QWidget* parent)
    : QWidget(parent), m_itens(std::move(itens)), m_ordem(static_cast<int>(m_itens.size())) {
    namespace d = balanceiro_vinculo_dialogs_detail;
    // m_ordem is sized from the member m_itens, because the parameter has already been moved from.
    // Members are initialised in the order of their declaration, so m_itens must stay declared
    // before m_ordem.
    setObjectName(QStringLiteral("balanceiroOrdenacaoSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 16);
    column->setSpacing(8);
    column->addWidget(
        d::titulo(QStringLiteral("Ordenar itens para a ") + balanceiroPedidoTipoNome(tipo), this));
    auto* ajuda =
        new QLabel(QStringLiteral("Toque nos materiais na ordem em que deseja ver na tela. Todos serão "
                                  "importados; só a ordem muda."),
                   this);
    ajuda->setWordWrap(true);
    column->addWidget(ajuda);
    m_contador = new QLabel(this);
    m_contador->setObjectName(QStringLiteral("ordenacaoContador"));
    column->addWidget(m_contador);

    auto* area = new PageScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* lista = new QWidget(area);
    auto* rows = new QVBoxLayout(lista);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    // The index i ties together the item, its button in m_rows and its place in m_ordem. The
    // buttons never move: a tap changes the number a row shows, not where it stands, so the
    // captured i stays right.
    for (int i = 0; i < m_itens.size(); ++i) {
        auto* row = new QPushButton(lista);
        row->setObjectName(QStringLiteral("ordenacaoRow") + QString::number(i));
        row->setMinimumHeight(56);
        row->setCursor(Qt::PointingHandCursor);
        connect(row, &QPushButton::clicked, this, [this, i] {
            m_ordem.alternar(i);
            render();
        });
        rows->addWidget(row);
        m_rows.append(row);
    }
    // Takes up the spare height, so that a short list stays at the top and its rows are not
    // stretched.
    rows->addStretch(1);
    area->setWidget(lista);
    column->addWidget(area, 1);

    auto* actions = new QHBoxLayout;
    m_limpar = new QPushButton(QStringLiteral("Limpar"), this);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    m_confirmar->setDefault(true);
    actions->addWidget(m_limpar);
    actions->addStretch(1);
    actions->addWidget(m_cancelar);
    actions->addWidget(m_confirmar);
    column->addLayout(actions);
    connect(m_limpar, &QPushButton::clicked, this, [this] {
        m_ordem.limpar();
        render();
    });
    connect(m_cancelar, &QPushButton::clicked, this, &BalanceiroOrdenacaoSheet::cancelado);
    // render() already disables the button while the order is incomplete. The test repeats the
    // condition at the signal itself, so confirmado() always means a complete order.
    connect(m_confirmar, &QPushButton::clicked, this, [this] {
        if (m_ordem.completo()) Q_EMIT confirmado();
    });
    render();
}

// The positions in m_ordem become the items themselves: if the user tapped the third, the first
// and then the second, the indices 2, 0, 1 give the items in that order. The list in m_itens is
// left as it was.
QList<BalanceiroItemImportavel> BalanceiroOrdenacaoSheet::itensOrdenados() const {
    QList<BalanceiroItemImportavel> out;
    for (int i : m_ordem.indicesEmOrdem()) out.append(m_itens[i]);
    return out;
}

// Rewrites the counter, the rows and the buttons from m_ordem. The click handlers therefore only
// change m_ordem and call this, and nothing on screen is kept as a second copy of the state.
void BalanceiroOrdenacaoSheet::render() {
    namespace d = balanceiro_vinculo_dialogs_detail;
    m_contador->setText(QStringLiteral("Marcados: ") + QString::number(m_ordem.marcados()) +
                        QStringLiteral(" de ") + QString::number(m_ordem.quantidade()));
    const QColor primary = palette().color(QPalette::Highlight);
    const QColor neutral = palette().color(QPalette::Mid);
    for (int i = 0; i < m_rows.size(); ++i) {
        // Empty for a row not yet tapped, which then shows a dash. A row tapped first holds 1,
        // shows "1" and is read aloud as "1º na ordem".
        const std::optional<int> numero = m_ordem.ordemPorIndice()[i];
        QPushButton* row = m_rows[i];
        const QString badge = numero ? QString::number(*numero) : QStringLiteral("—");
        const QString nome = d::nomeDuasLinhas(m_itens[i].material.name, row->fontMetrics(), 420);
        // All three values go into a single arg() call, which replaces the marks in one pass. With
        // chained calls, a material whose name contains something like %3 would have the weight
        // put inside its name.
        row->setText(QStringLiteral("%1    %2    %3").arg(badge, nome, d::pesoRotulo(m_itens[i].peso)));
        // Read aloud by the material first; the place it took, or none yet, after it.
        row->setAccessibleName(QStringLiteral("%1, %2, %3")
                                   .arg(m_itens[i].material.name, d::pesoRotulo(m_itens[i].peso),
                                        numero ? QString::number(*numero) + QStringLiteral("º na ordem")
                                               : QStringLiteral("fora da ordem")));
        // An alpha of 46 out of 255 is about 18%, so the marked row is tinted and its text stays
        // readable.
        QColor tint = primary;
        tint.setAlpha(46);
        // A marked row has a 2 px border and keeps its 8px 14px padding under focus. An unmarked
        // one has 1 px and drops to 7px 13px, so border and padding add up alike: 1 + 8 = 2 + 7 =
        // 9. This keeps the text still while the focus moves.
        row->setStyleSheet(
            (numero ? QStringLiteral("QPushButton{text-align:left;padding:8px 14px;border-radius:10px;"
                                     "border:2px solid %1;background:rgba(%2,%3,%4,%5);font-weight:600;}")
                          .arg(primary.name())
                          .arg(tint.red())
                          .arg(tint.green())
                          .arg(tint.blue())
                          .arg(tint.alpha())
                    : QStringLiteral("QPushButton{text-align:left;padding:8px 14px;border-radius:10px;"
                                     "border:1px solid %1;}")
                          .arg(neutral.name())) +
            focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window), QColor(),
                          numero ? QStringLiteral("8px 14px") : QStringLiteral("7px 13px"), 10));
    }
    // "Limpar" needs at least one marked row, while "Confirmar" waits for the complete order. With
    // 2 of 3 marked the first is enabled and the second is not.
    m_limpar->setEnabled(m_ordem.marcados() > 0);
    m_confirmar->setEnabled(m_ordem.completo());
}

OwnedTask<std::optional<QList<BalanceiroItemImportavel>>> showBalanceiroOrdenacaoSheet(
    QWidget* context, QList<BalanceiroItemImportavel> itens, BalanceiroPedidoTipo tipo) {
    auto* body = new BalanceiroOrdenacaoSheet(std::move(itens), tipo);
    BottomSheet::Options options;
    options.initialFraction = 0.85;
    options.minFraction = 0.5;
    options.objectName = QStringLiteral("balanceiroOrdenacaoBottomSheet");
    QPointer<BottomSheet> sheet = BottomSheet::open(context, body, options);
    // No sheet means that nothing has taken over the body, which was created without a parent, so
    // it is deleted here. The caller sees the same nullopt as after a cancel.
    if (!sheet) {
        delete body;
        co_return std::nullopt;
    }
    // Holds the answer outside the widgets, because the body may be gone by the time the coroutine
    // resumes.
    auto resultado = std::make_shared<std::optional<QList<BalanceiroItemImportavel>>>();
    // The items are copied out before dismiss(), which ends the wait below. In the other order the
    // coroutine could read an empty result.
    QObject::connect(body, &BalanceiroOrdenacaoSheet::confirmado, sheet.data(), [sheet, body, resultado] {
        *resultado = body->itensOrdenados();
        if (sheet) sheet->dismiss();
    });
    // Nothing is stored here, so cancelling returns nullopt, just like closing the sheet in any
    // other way.
    QObject::connect(body, &BalanceiroOrdenacaoSheet::cancelado, sheet.data(), [sheet] {
        if (sheet) sheet->dismiss();
    });
    co_await qCoro(sheet.data(), &BottomSheet::dismissed);
    co_return *resultado;
}

// --- The manual sheet ----------------------------------------------------------------------------

BalanceiroEdicaoManualSheet::BalanceiroEdicaoManualSheet(QList<BalanceiroItemImportavel> itens,
                                                         QWidget* parent)
    : QWidget(parent), m_itens(std::move(itens)) {
    namespace d = balanceiro_vinculo_dialogs_detail;
    // The rows are built once from the items, and the typed texts stay in the fields until
    // salvar() reads them all together.
    setObjectName(QStringLiteral("balanceiroEdicaoManualSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 16);
    column->setSpacing(10);
    column->addWidget(d::titulo(QStringLiteral("Informe peso e preço de cada material"), this));

    auto* area = new PageScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* grid_host = new QWidget(area);
    auto* grid = new QGridLayout(grid_host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    const QStringList headers{QStringLiteral("Material"), QStringLiteral("Peso (kg)"),
                              QStringLiteral("Preço")};
    for (int c = 0; c < headers.size(); ++c) {
        auto* h = new QLabel(headers[c], grid_host);
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
        grid->addWidget(h, 0, c);
    }
    for (int i = 0; i < m_itens.size(); ++i) {
        auto* nome = new QLabel(m_itens[i].material.name, grid_host);
        nome->setWordWrap(true);
        // Limits a wrapped name to two lines: with a line spacing of 16 the label is at most 36 px
        // high, so a long name can't push the rows apart.
        nome->setMaximumHeight(nome->fontMetrics().lineSpacing() * 2 + 4);
        grid->addWidget(nome, i + 1, 0);
        // The weight starts with the weighed value, ready to be corrected, while the price starts
        // empty and has to be typed.
        auto* peso = new QLineEdit(pesoEdicaoManualTexto(m_itens[i].peso), grid_host);
        peso->setObjectName(QStringLiteral("manualPeso") + QString::number(i));
        peso->setAccessibleName(QStringLiteral("Peso (kg) de ") + m_itens[i].material.name);
        peso->setPlaceholderText(QStringLiteral("0,0"));
        // Only a hint for on-screen keyboards. It doesn't stop letters from a physical keyboard,
        // so the text still has to be checked when it is saved.
        peso->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        grid->addWidget(peso, i + 1, 1);
        auto* precoBox = new QWidget(grid_host);
        auto* precoRow = new QHBoxLayout(precoBox);
        precoRow->setContentsMargins(0, 0, 0, 0);
        precoRow->setSpacing(4);
        precoRow->addWidget(new QLabel(QStringLiteral("R$ "), precoBox));
        auto* preco = new QLineEdit(precoBox);
        preco->setObjectName(QStringLiteral("manualPreco") + QString::number(i));
        preco->setAccessibleName(QStringLiteral("Preço de ") + m_itens[i].material.name);
        preco->setPlaceholderText(QStringLiteral("0,00"));
        preco->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        precoRow->addWidget(preco, 1);
        grid->addWidget(precoBox, i + 1, 2);
        // Both lists grow in step with m_itens, so one index finds an item and its two fields.
        // salvar() depends on that.
        m_pesos.append(peso);
        m_precos.append(preco);
    }
    // Row 0 holds the headers and item i sits in row i + 1. With three items the rows 1 to 3 are
    // taken, and the empty row 4 absorbs the spare height.
    grid->setRowStretch(static_cast<int>(m_itens.size()) + 1, 1);
    area->setWidget(grid_host);
    column->addWidget(area, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_salvar = new QPushButton(QStringLiteral("Salvar"), this);
    m_salvar->setDefault(true);
    actions->addWidget(m_salvar);
    column->addLayout(actions);
    connect(m_salvar, &QPushButton::clicked, this, &BalanceiroEdicaoManualSheet::salvar);
    // Focus given to the sheet goes to the first price, the first field that is still empty.
    // Without items there is no field to point to.
    if (!m_precos.isEmpty()) setFocusProxy(m_precos.first());
}

// Checks all rows together and ends in one of two ways: an error message with the sheet left open,
// or a stored result and the salvo() signal.
void BalanceiroEdicaoManualSheet::salvar() {
    QList<QPair<QString, QString>> textos;
    for (int i = 0; i < m_itens.size(); ++i) textos.append({m_pesos[i]->text(), m_precos[i]->text()});
    const BalanceiroEdicaoManualLeitura leitura = lerEdicaoManualBalanceiro(m_itens, textos);
    // The fields keep what was typed, so the user can correct it and save again. m_resultado is
    // not touched on this path.
    if (leitura.erro) {
        SnackBar::show(this, *leitura.erro);
        return;
    }
    // Stored before the signal, because the handler connected to salvo() reads resultado() as soon
    // as it runs.
    m_resultado = leitura.valores;
    Q_EMIT salvo();
}

OwnedTask<std::optional<QList<BalanceiroItemEdicaoManual>>> showBalanceiroEdicaoManualSheet(
    QWidget* context, QList<BalanceiroItemImportavel> itens) {
    auto* body = new BalanceiroEdicaoManualSheet(std::move(itens));
    BottomSheet::Options options;
    options.initialFraction = 0.92;
    options.minFraction = 0.5;
    options.objectName = QStringLiteral("balanceiroEdicaoManualBottomSheet");
    QPointer<BottomSheet> sheet = BottomSheet::open(context, body, options);
    // As with the ordering sheet, a body that found no sheet has no owner and is deleted here.
    if (!sheet) {
        delete body;
        co_return std::nullopt;
    }
    auto resultado = std::make_shared<std::optional<QList<BalanceiroItemEdicaoManual>>>();
    // The only place that fills the result. The sheet has no cancel button, so dismissing it
    // without a valid save leaves the optional empty, and the caller reads that as backing out.
    QObject::connect(body, &BalanceiroEdicaoManualSheet::salvo, sheet.data(), [sheet, body, resultado] {
        *resultado = body->resultado();
        if (sheet) sheet->dismiss();
    });
    co_await qCoro(sheet.data(), &BottomSheet::dismissed);
    co_return *resultado;
}

// --- The screens of the import -------------------------------------------------------------------

BalanceiroImportUi balanceiroImportUiFor(QWidget* tab, std::function<void(const QString&)> showMessage) {
    // The callbacks outlive this call and may run after the tab has been closed. The QPointer
    // turns null then, where a plain pointer would dangle.
    QPointer<QWidget> context(tab);
    BalanceiroImportUi ui;
    ui.showMessage = std::move(showMessage);
    // The lambda captures nothing and receives the context as a parameter. This matters for a
    // coroutine: parameters are copied into its frame, whereas captures stay in the lambda object,
    // which may be gone when the coroutine resumes.
    ui.ordenar =
        ownedBy(context,
                [](auto context, QList<BalanceiroItemImportavel> itens,
                   BalanceiroPedidoTipo tipo) -> OwnedTask<std::optional<QList<BalanceiroItemImportavel>>> {
                    // A tab that no longer exists gives the same answer as a dismissed sheet, so
                    // the import needs no separate case for it.
                    if (!context) co_return std::nullopt;
                    co_return co_await showBalanceiroOrdenacaoSheet(context.data(), std::move(itens), tipo);
                });
    ui.perguntarUsarTabelaPrecos =
        ownedBy(context, [](auto context, BalanceiroPedidoTipo tipo) -> OwnedTask<BalanceiroEscolhaPreco> {
            // With no tab to ask on, the answer is to cancel, never one of the two price choices.
            if (!context) co_return BalanceiroEscolhaPreco::cancelar;
            co_return co_await perguntarUsarTabelaPrecos(context.data(), tipo);
        });
    ui.edicaoManual =
        ownedBy(context,
                [](auto context, QList<BalanceiroItemImportavel> itens)
                    -> OwnedTask<std::optional<QList<BalanceiroItemEdicaoManual>>> {
                    if (!context) co_return std::nullopt;
                    co_return co_await showBalanceiroEdicaoManualSheet(context.data(), std::move(itens));
                });
    return ui;
}

}  // namespace vk
