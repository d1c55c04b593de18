/*
 * Shows the recovered products as a grid of cards and carries out their creation, editing, picture
 * upload and stock entry. CatalogoTab reads the list through its produtos service, adds cards in
 * batches as the page scrolls, and opens a RecuperadoProdutoFormDialog from a card or from the
 * new-product button. The form collects the values and the picture; its save and stock buttons
 * hand it back to the tab as a QPointer, and the tab checks, sends, closes it and reads the list
 * again. Forms delete themselves on closing, so answers that arrive later test that pointer. Reads
 * are numbered, and an answer to an older read is dropped.
 */
#include "presentation/features/produtos_recuperados/view/recuperados_catalogo_tab.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "domain/entities/recuperado_venda_linha.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/view/recuperados_cart_parts.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/decoded_image_widgets.h"
#include "presentation/widgets/eliding_label.h"
#include "presentation/widgets/load_state_view.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace catalogo_tab_detail {

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The input hint guides on-screen keyboards but filters nothing, so the field can hold any text.
// The number is checked later: salvar puts the form's texts through recusa, and entradaEstoque
// puts its two through entradaValida. The accessible name is passed separately because the visible
// caption is another widget.
QLineEdit* decimalField(const QString& text, const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    edit->setAccessibleName(name);
    return edit;
}

// A caption above its field, in a box that can be hidden as one.
QWidget* labelled(QLabel* label, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Both widgets move out of the parent they were made with and into the box, so hiding the box
    // takes caption and field away together. refresh depends on this when it switches between
    // resale and recycled items.
    label->setParent(box);
    field->setParent(box);
    label->setBuddy(field);
    column->addWidget(label);
    column->addWidget(field);
    return box;
}

// Decodes picture bytes for the form's preview, already reduced in width. Bytes that are empty or
// no readable image give a null QImage, which the callers test in order to draw the recycling icon
// instead.
QImage decodePreview(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The limit is in megabytes, and the setter is static in Qt, so it holds for the other image
    // readers of the process too. An image that would need more memory than this fails to decode
    // and comes back null.
    reader.setAllocationLimit(64);
    // The size comes from the image's header where the format allows it, before any pixels are
    // decoded, so the reduction can happen during the read. A picture of 960 x 720 is read at 480
    // x 360; one 480 wide or narrower, or whose size is not known beforehand, is read as it is.
    const QSize size = reader.size();
    if (size.isValid() && size.width() > 480)
        reader.setScaledSize(size.scaled(480, 480 * size.height() / size.width(), Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace catalogo_tab_detail

// --- Card ------------------------------------------------------------------------------------

CatalogoGridTile::CatalogoGridTile(const ProdutoRecuperado& produto, ProdutoThumb::Fetch fetch,
                                   std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), m_onTap(std::move(onTap)) {
    // The style sheet and the focus ring below select the card by this name, which keeps the
    // border off the labels inside it. A new name has to be changed in all three places.
    setObjectName(QStringLiteral("catalogoTile"));
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(produto.nome);
    // A card without onTap is for reading: it takes no focus, shows no hand cursor and ignores
    // clicks and keys. appendTiles leaves onTap empty when the user may not edit the catalogue.
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // A card the keys open shows the focus: the house ring over its thin border.
        setStyleSheet(
            QStringLiteral("QFrame#catalogoTile { border: 1px solid palette(mid); border-radius: 6px; }") +
            focusRingRule(QStringLiteral("QFrame#catalogoTile"), palette().color(QPalette::Window), QColor(),
                          QString(), 6));
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(3);
    column->addStretch(1);
    column->addWidget(new ProdutoThumb(produto, 96, std::move(fetch), this), 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The name on two lines at most and the description on three, each cut with an ellipsis (the
    // whole text on the pointer and read aloud).
    auto* nome = new ElidingLabel(produto.nome, this);
    nome->setMaxLines(2);
    QFont bold = nome->font();
    bold.setBold(true);
    nome->setFont(bold);
    column->addWidget(nome);
    // A missing description and one made of blanks are treated alike: no label is built, so the
    // card has no empty line.
    const QString descricao = produto.descricao.value_or(QString()).trimmed();
    if (!descricao.isEmpty()) {
        auto* desc = new ElidingLabel(descricao, this);
        desc->setMaxLines(3);
        setRecuperadoMutedText(desc);
        column->addWidget(desc);
    }
    m_preco =
        new QLabel(fmt::keepMoneyTogether(recuperado_catalogo::formatPrecoCatalogoRecuperado(produto)), this);
    m_preco->setFont(bold);
    // A price that is absent, zero or negative is drawn in the secondary colour, so that the text
    // standing in for it does not read as a real price.
    if (!produto.precoSugerido || !(*produto.precoSugerido > 0)) setRecuperadoMutedText(m_preco);
    column->addWidget(m_preco);
    m_pill = new QLabel(isPorKg(produto) ? QStringLiteral("Por kg") : QStringLiteral("Por unidade"), this);
    m_pill->setObjectName(QStringLiteral("catalogoPill"));
    m_pill->setStyleSheet(QStringLiteral(
        "#catalogoPill { border: 1px solid palette(mid); border-radius: 8px; padding: 1px 6px; }"));
    column->addWidget(m_pill, 0, Qt::AlignLeft);
    m_status = new ElidingLabel(recuperado_catalogo::linhaStatus(produto), this);
    m_status->setObjectName(produto.ativo ? QStringLiteral("catalogoAtivo")
                                          : QStringLiteral("catalogoInativo"));
    m_status->setStyleSheet(produto.ativo ? QStringLiteral("color: palette(highlight);")
                                          : QStringLiteral("color: #e57373;"));
    column->addWidget(m_status);
}

// Opens the card on release, not on press. Qt sends the release to the widget that was pressed
// even when the pointer has left it, so the rect test lets the user cancel by dragging off the
// card before letting go.
void CatalogoGridTile::mouseReleaseEvent(QMouseEvent* event) {
    if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        m_onTap();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

// Gives a focused card the keys of a button: Return, the keypad's Enter and Space. Other keys go
// to the base class, so that Tab and the scrolling keys still reach the widgets around it.
void CatalogoGridTile::keyPressEvent(QKeyEvent* event) {
    if (m_onTap &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        m_onTap();
        return;
    }
    QFrame::keyPressEvent(event);
}

// --- Stock entry -----------------------------------------------------------------------------

RecuperadoEntradaEstoqueDialog::RecuperadoEntradaEstoqueDialog(const ProdutoRecuperado& produto,
                                                               QWidget* parent)
    : QDialog(parent) {
    namespace d = catalogo_tab_detail;
    setWindowTitle(QStringLiteral("Entrada de estoque"));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Entrada de estoque"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    column->addWidget(title);
    m_qtd = d::decimalField(QString(), QStringLiteral("Quantidade *"), this);
    column->addWidget(d::labelled(d::caption(QStringLiteral("Quantidade *"), this), m_qtd, this));
    // The price starts from the product's last known purchase price, in the editable form of the
    // number, and stays blank when the product has none. The quantity starts empty, so it has to
    // be typed.
    m_preco = d::decimalField(produto.precoCompra ? num::editableMoney(*produto.precoCompra) : QString(),
                              QStringLiteral("Preço de compra *"), this);
    column->addWidget(d::labelled(d::caption(QStringLiteral("Preço de compra *"), this), m_preco, this));
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one then
    // answers Enter. Turning it off here leaves Enter to the default button, Registrar.
    cancelar->setAutoDefault(false);
    m_registrar = new QPushButton(QStringLiteral("Registrar"), this);
    m_registrar->setDefault(true);
    actions->addWidget(cancelar);
    actions->addWidget(m_registrar);
    column->addLayout(actions);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Accepting does no check of its own. The dialog just closes with its result, and
    // CatalogoTab::entradaEstoque reads the two fields afterwards and refuses bad numbers over the
    // product form.
    connect(m_registrar, &QPushButton::clicked, this, &QDialog::accept);
    m_qtd->setFocus();
    resize(sizeHint().expandedTo(QSize(340, 0)));
}

// --- Form ------------------------------------------------------------------------------------

RecuperadoProdutoFormDialog::RecuperadoProdutoFormDialog(CatalogoTab* tab,
                                                         std::optional<ProdutoRecuperado> edit,
                                                         RecuperadoProdutoFormValores valores,
                                                         QWidget* parent)
    : QDialog(parent), m_tab(tab), m_edit(std::move(edit)), m_v(std::move(valores)) {
    namespace d = catalogo_tab_detail;
    const QString titulo =
        m_edit ? QStringLiteral("Editar produto") : QStringLiteral("Novo Produto Recuperado");
    setWindowTitle(titulo);
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(titulo, this);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    title->setFont(tf);
    outer->addWidget(title);

    auto* scroll = new PageScrollArea(Qt::Vertical, this);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(8);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // For a new product m_v.codigo is a forecast from the list at hand, so the text says that the
    // code is generated on saving. The label is not an input, and valores does not read it back.
    const QString codigo = m_edit ? m_v.codigo : m_v.codigo + QStringLiteral(" (gerado ao salvar)");
    m_codigo = new QLabel(codigo, content);
    m_codigo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(d::labelled(d::caption(QStringLiteral("Código"), content), m_codigo, content));

    m_nome = new QLineEdit(m_v.nome, content);
    m_nome->setAccessibleName(QStringLiteral("Nome *"));
    column->addWidget(d::labelled(d::caption(QStringLiteral("Nome *"), content), m_nome, content));
    m_descricao = new QPlainTextEdit(m_v.descricao, content);
    // Without this the Tab key would insert a tab character, and a keyboard user could not leave
    // the field with it.
    m_descricao->setTabChangesFocus(true);
    // Tall enough for two lines of text plus 14 pixels. With a line spacing of 16 that is 46
    // pixels; longer text scrolls inside the field.
    m_descricao->setFixedHeight(m_descricao->fontMetrics().lineSpacing() * 2 + 14);
    column->addWidget(d::labelled(d::caption(QStringLiteral("Descrição"), content), m_descricao, content));

    m_revenda = new QCheckBox(QStringLiteral("Item para revenda (estoque próprio)"), content);
    m_revenda->setChecked(m_v.revenda);
    column->addWidget(m_revenda);
    auto* sub = d::caption(
        QStringLiteral("Big bags e similares comprados para revenda, sem abater recicláveis."), content);
    setRecuperadoMutedText(sub);
    column->addWidget(sub);

    // The search field is thrown away and built again when the resale box changes. This box keeps
    // its place in the column meanwhile, so the new field appears where the old one was. It has to
    // exist before rebuildMaterialField is first called.
    m_materialBox = new QWidget(content);
    m_materialHost = new QVBoxLayout(m_materialBox);
    m_materialHost->setContentsMargins(0, 0, 0, 0);
    // The search field brings its own "Material origem *" caption.
    column->addWidget(m_materialBox);
    rebuildMaterialField();

    m_precoCompra = d::decimalField(m_v.precoCompra, QStringLiteral("Preço de compra *"), content);
    m_precoCompraBox =
        d::labelled(d::caption(QStringLiteral("Preço de compra *"), content), m_precoCompra, content);
    column->addWidget(m_precoCompraBox);
    // This caption and the one for the initial stock depend on the values chosen, so both labels
    // are kept as members and refresh writes their texts again after a change.
    m_precoCaption = d::caption(recuperado_catalogo::rotuloPreco(m_v), content);
    m_preco = d::decimalField(m_v.precoSugerido, m_precoCaption->text(), content);
    column->addWidget(d::labelled(m_precoCaption, m_preco, content));
    m_estoqueCaption = d::caption(recuperado_catalogo::rotuloEstoqueInicial(m_v), content);
    m_estoque = d::decimalField(m_v.estoqueInicial, m_estoqueCaption->text(), content);
    m_estoqueBox = d::labelled(m_estoqueCaption, m_estoque, content);
    column->addWidget(m_estoqueBox);
    m_peso = d::decimalField(m_v.pesoPadrao, QStringLiteral("Peso padrão (kg)"), content);
    m_pesoBox = d::labelled(d::caption(QStringLiteral("Peso padrão (kg)"), content), m_peso, content);
    column->addWidget(m_pesoBox);

    m_revendaUnidadeBox = new QWidget(content);
    auto* ru = new QVBoxLayout(m_revendaUnidadeBox);
    ru->setContentsMargins(0, 0, 0, 0);
    ru->addWidget(d::caption(QStringLiteral("Como este item será vendido?"), m_revendaUnidadeBox));
    auto* segRow = new QHBoxLayout;
    const QColor ink = palette().color(QPalette::WindowText);
    m_unidades = new QRadioButton(QStringLiteral("Unidades"), m_revendaUnidadeBox);
    m_unidades->setIcon(appIcon(AppIcon::inventory, ink, 18));
    m_medida = new QRadioButton(QStringLiteral("Kg ou litros"), m_revendaUnidadeBox);
    m_medida->setIcon(appIcon(AppIcon::scale, ink, 18));
    auto* group = new QButtonGroup(m_revendaUnidadeBox);
    group->addButton(m_unidades);
    group->addButton(m_medida);
    (m_v.vendidoPorUnidades ? m_unidades : m_medida)->setChecked(true);
    segRow->addWidget(m_unidades);
    segRow->addWidget(m_medida);
    segRow->addStretch(1);
    ru->addLayout(segRow);
    // The unit code travels as item data and the text is for display. refresh selects by position
    // here, with 0 for KG and 1 for L, so a change in the order of these items must be made there
    // too.
    m_medidaCombo = new QComboBox(m_revendaUnidadeBox);
    m_medidaCombo->addItem(QStringLiteral("KG — Quilograma"), QStringLiteral("KG"));
    m_medidaCombo->addItem(QStringLiteral("L — Litro"), QStringLiteral("L"));
    m_medidaCombo->setAccessibleName(QStringLiteral("Medida contínua"));
    m_medidaBox = d::labelled(d::caption(QStringLiteral("Medida contínua"), m_revendaUnidadeBox),
                              m_medidaCombo, m_revendaUnidadeBox);
    ru->addWidget(m_medidaBox);
    column->addWidget(m_revendaUnidadeBox);

    // The unit list for items that are not for resale. It offers UN and KG but no litres; refresh
    // finds the entry by its data, so the order is free here, unlike in m_medidaCombo.
    m_unidadeCombo = new QComboBox(content);
    m_unidadeCombo->addItem(QStringLiteral("UN — Unidade"), QStringLiteral("UN"));
    m_unidadeCombo->addItem(QStringLiteral("KG — Quilograma"), QStringLiteral("KG"));
    m_unidadeCombo->setAccessibleName(QStringLiteral("Unidade de medida"));
    m_unidadeBox =
        d::labelled(d::caption(QStringLiteral("Unidade de medida"), content), m_unidadeCombo, content);
    column->addWidget(m_unidadeBox);

    m_exigir = new QCheckBox(QStringLiteral("Exigir cliente"), content);
    m_exigir->setChecked(m_v.exigirCliente);
    column->addWidget(m_exigir);
    m_ativo = new QCheckBox(QStringLiteral("Ativo"), content);
    m_ativo->setChecked(m_v.ativo);
    column->addWidget(m_ativo);

    m_preview = new QLabel(content);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFixedHeight(120);
    column->addWidget(m_preview);
    // Without the picture right the button is not built and m_imagem stays null, which is why
    // refresh tests it before setting its text.
    if (m_tab->rights().catalogoImagem) {
        m_imagem = new QPushButton(QStringLiteral("Adicionar imagem"), content);
        m_imagem->setIcon(appIcon(AppIcon::photoLibrary, palette().color(QPalette::ButtonText), 18));
        m_imagem->setAutoDefault(false);
        column->addWidget(m_imagem, 0, Qt::AlignLeft);
        connect(m_imagem, &QPushButton::clicked, this, &RecuperadoProdutoFormDialog::escolherImagem);
    }
    column->addStretch(1);

    auto* actions = new QHBoxLayout;
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setAutoDefault(false);
    actions->addWidget(m_cancelar);
    actions->addStretch(1);
    // Depends on the stored product and not on the checkbox: ticking resale on an item saved as
    // recycled does not bring the stock button. A new product has no stored record to add stock
    // to, so it has no button either.
    if (m_edit && m_edit->isRevenda() && m_tab->rights().catalogoEstoque) {
        m_entrada = new QPushButton(QStringLiteral("Entrada estoque"), this);
        m_entrada->setIcon(appIcon(AppIcon::moveToInbox, palette().color(QPalette::ButtonText), 18));
        m_entrada->setAutoDefault(false);
        actions->addWidget(m_entrada);
        // The tab goes on working after the click, waiting for a dialog and then for the server,
        // and the form may be closed in between. The guarded pointer turns null in that case,
        // where a plain this would dangle.
        QPointer<RecuperadoProdutoFormDialog> self(this);
        connect(m_entrada, &QPushButton::clicked, this, [this, self] { m_tab->entradaEstoque(self); });
    }
    m_salvar = new QPushButton(QStringLiteral("Salvar"), this);
    m_salvar->setIcon(appIcon(AppIcon::save, palette().color(QPalette::ButtonText), 18));
    m_salvar->setDefault(true);
    actions->addWidget(m_salvar);
    outer->addLayout(actions);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    {
        QPointer<RecuperadoProdutoFormDialog> self(this);
        connect(m_salvar, &QPushButton::clicked, this, [this, self] { m_tab->salvar(self); });
    }

    // The signals are connected after the fields were filled, so the initial setChecked calls
    // above do not run these handlers. That matters because valores reads the other fields, which
    // did not exist yet when this box was created.
    connect(m_revenda, &QCheckBox::toggled, this, [this](bool on) {
        // Takes in what was typed so far before the flag changes. valores copies revenda from m_v
        // and does not read the checkbox, so the new state has to be written after this line and
        // not before it.
        m_v = this->valores();
        m_v.revenda = on;
        if (on) {
            // A resale item is not made from a recyclable, so the material chosen earlier is
            // forgotten. Unticking the box again shows an empty search field, not the former
            // choice.
            m_v.materialOrigemId.reset();
            m_v.materialOrigemNome.reset();
        }
        rebuildMaterialField();
        refresh();
    });
    // Uses clicked, which a user's action emits but setChecked does not. refresh sets these radio
    // buttons itself and would otherwise overwrite the unit. Here selling by units implies UN; the
    // other button starts from KG, and L is then chosen in the list.
    connect(m_unidades, &QRadioButton::clicked, this, [this] {
        m_v.vendidoPorUnidades = true;
        m_v.unidade = QStringLiteral("UN");
        refresh();
    });
    connect(m_medida, &QRadioButton::clicked, this, [this] {
        m_v.vendidoPorUnidades = false;
        m_v.unidade = QStringLiteral("KG");
        refresh();
    });
    // activated is emitted for a choice by the user and not for setCurrentIndex, so refresh can
    // place the list on the current unit without coming back through here.
    connect(m_medidaCombo, &QComboBox::activated, this, [this](int index) {
        m_v.unidade = m_medidaCombo->itemData(index).toString();
        refresh();
    });
    connect(m_unidadeCombo, &QComboBox::activated, this, [this](int index) {
        m_v.unidade = m_unidadeCombo->itemData(index).toString();
        refresh();
    });

    // Runs last because it touches the boxes, captions, lists and buttons built above. It also
    // decides which of them show at first, since the constructor adds both the resale and the
    // recycled fields.
    refresh();
    renderPreview();
    m_nome->setFocus();
    // A host at least 520 wide gets a form of 480; a narrower one gets 94 % of its width, so a
    // host of 400 gives 376. The height asked for is 640 in both cases, and the fields scroll
    // inside it while the buttons stay below.
    const int hostWidth = varkenHostWidth(parent);
    resize(hostWidth >= 520 ? 480 : static_cast<int>(hostWidth * 0.94), 640);
}

// Replaces the material search field by one that starts from m_v, or by nothing for a resale item.
// Code that uses m_material has to allow for null, as focusCampo does.
void RecuperadoProdutoFormDialog::rebuildMaterialField() {
    if (m_material) {
        // The old field is destroyed once control is back in the event loop, so it is hidden now
        // to vanish at once. The pointer is cleared because a resale item returns below without
        // setting a new one.
        m_material->deleteLater();
        m_material->hide();
        m_material = nullptr;
    }
    if (m_v.revenda) return;
    m_material = new RecuperadoMaterialSearchField(
        m_tab->services().fetchMateriais, m_v.materialOrigemId, m_v.materialOrigemNome,
        [this](std::optional<MaterialItem> material) {
            // The choice goes straight into m_v, since valores reads no material from a widget. An
            // emptied search clears id and name together, so that a name does not stay behind
            // without its id.
            if (material) {
                m_v.materialOrigemId = material->id.trimmed().toLongLong();
                m_v.materialOrigemNome = material->name;
            } else {
                m_v.materialOrigemId.reset();
                m_v.materialOrigemNome.reset();
            }
        },
        m_materialBox);
    m_material->lineEdit()->setAccessibleName(QStringLiteral("Material origem *"));
    m_materialHost->addWidget(m_material);
}

// Joins two sources: m_v holds what the handlers maintain (resale flag, material, unit, picture
// address), and the widgets hold the texts and the last two checkboxes. Hidden fields are read as
// well, so what was typed in them survives a change of the resale box. Nothing is checked or
// converted here.
RecuperadoProdutoFormValores RecuperadoProdutoFormDialog::valores() const {
    RecuperadoProdutoFormValores v = m_v;
    v.nome = m_nome->text();
    v.descricao = m_descricao->toPlainText();
    v.precoCompra = m_precoCompra->text();
    v.precoSugerido = m_preco->text();
    v.estoqueInicial = m_estoque->text();
    v.pesoPadrao = m_peso->text();
    v.exigirCliente = m_exigir->isChecked();
    v.ativo = m_ativo->isChecked();
    return v;
}

void RecuperadoProdutoFormDialog::focusCampo(RecuperadoFormCampo campo) {
    QWidget* field = nullptr;
    switch (campo) {
        case RecuperadoFormCampo::nome:
            field = m_nome;
            break;
        case RecuperadoFormCampo::materialOrigem:
            field = m_material ? m_material->lineEdit() : nullptr;
            break;
        case RecuperadoFormCampo::precoCompra:
            field = m_precoCompra;
            break;
        case RecuperadoFormCampo::preco:
            field = m_preco;
            break;
        case RecuperadoFormCampo::estoqueInicial:
            field = m_estoque;
            break;
        case RecuperadoFormCampo::pesoPadrao:
            field = m_peso;
            break;
    }
    // A field hidden for the current kind of item cannot take the focus, and a resale item has no
    // material field at all. The call then does nothing, and the message shown by salvar stands
    // alone.
    if (!field || !field->isVisible()) return;
    field->setFocus(Qt::OtherFocusReason);
    // The rejected text is selected, so that typing replaces it. The description is no QLineEdit,
    // but it is also no field the switch can choose.
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

// Brings visibility, captions and choices into line with m_v. It does not write the typed texts,
// so it can run at any time without losing input. Handlers must update m_v first, as nothing is
// read from the widgets here.
void RecuperadoProdutoFormDialog::refresh() {
    if (m_refreshing) return;
    m_refreshing = true;
    const bool revenda = m_v.revenda;
    m_materialBox->setVisible(!revenda);
    m_precoCompraBox->setVisible(revenda);
    m_precoCaption->setText(recuperado_catalogo::rotuloPreco(m_v));
    m_preco->setAccessibleName(m_precoCaption->text());
    // The initial stock is asked for when a resale item is created. An existing one gets more
    // stock through the stock-entry dialog instead.
    m_estoqueBox->setVisible(revenda && !m_edit);
    m_estoqueCaption->setText(recuperado_catalogo::rotuloEstoqueInicial(m_v));
    m_pesoBox->setVisible(!revenda);
    m_revendaUnidadeBox->setVisible(revenda);
    (m_v.vendidoPorUnidades ? m_unidades : m_medida)->setChecked(true);
    m_medidaBox->setVisible(!m_v.vendidoPorUnidades);
    m_medidaCombo->setCurrentIndex(m_v.unidade == QLatin1String("L") ? 1 : 0);
    m_unidadeBox->setVisible(!revenda);
    m_unidadeCombo->setCurrentIndex(m_unidadeCombo->findData(m_v.unidade));  // -1 for "L": nothing shown
    if (m_imagem)
        m_imagem->setText(m_selecao ? QStringLiteral("Imagem selecionada")
                                    : QStringLiteral("Adicionar imagem"));
    m_refreshing = false;
}

// Chooses the picture in order: the bytes of a new selection, then an address holding the image
// itself as data, then the network address of a selection's thumbnail. With no address, or with a
// stored one that is neither of these, the label is hidden. What cannot be decoded shows the
// recycling icon.
void RecuperadoProdutoFormDialog::renderPreview() {
    namespace d = catalogo_tab_detail;
    QByteArray bytes;
    if (m_selecao && m_selecao->bytes) {
        bytes = *m_selecao->bytes;
    } else {
        const QString address = m_v.imagemUrl.value_or(QString()).trimmed();
        if (address.isEmpty()) {
            m_preview->clear();
            m_preview->hide();
            return;
        }
        if (address.startsWith(QLatin1String("data:image"))) {
            // The base64 text of a data address begins after its first comma. Without a comma the
            // bytes stay empty, which decodes to a null image and ends in the fallback icon.
            const qsizetype comma = address.indexOf(QLatin1Char(','));
            if (comma > 0) bytes = QByteArray::fromBase64(address.mid(comma + 1).toLatin1());
        } else if (m_selecao) {
            // A search result's thumbnail, from the address the server gave (the loader adds the
            // session only for the server's own addresses).
            m_preview->show();
            // A neutral icon fills the place while the thumbnail is on its way; the handler below
            // replaces it with the picture or with the recycling icon.
            m_preview->setPixmap(appIconPixmap(AppIcon::image, palette().color(QPalette::PlaceholderText), 48,
                                               devicePixelRatioF()));
            QPointer<QLabel> preview(m_preview);
            spawn(this, NetworkImageLoader::instance().fetch(address),
                  [this, preview](std::optional<QByteArray> bytes) {
                      if (!preview) return;
                      const QImage image = bytes ? catalogo_tab_detail::decodePreview(*bytes) : QImage();
                      if (image.isNull()) {
                          preview->setPixmap(appIconPixmap(AppIcon::recycling,
                                                           palette().color(QPalette::WindowText), 64,
                                                           devicePixelRatioF()));
                          return;
                      }
                      preview->setPixmap(QPixmap::fromImage(
                          image.scaled(440, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
                  });
            return;
        } else {
            // A stored address: the thumbnail fetches it with the session's credentials.
            m_preview->hide();
            return;
        }
    }
    m_preview->show();
    const QImage image = d::decodePreview(bytes);
    if (image.isNull()) {
        m_preview->setPixmap(appIconPixmap(AppIcon::recycling, palette().color(QPalette::WindowText), 64,
                                           devicePixelRatioF()));
        return;
    }
    // Fits the picture into 440 x 120, the height being the label's fixed one. A decoded image of
    // 480 x 360 becomes 160 x 120. Smaller pictures are enlarged to the same limits.
    m_preview->setPixmap(
        QPixmap::fromImage(image.scaled(440, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void RecuperadoProdutoFormDialog::setSaving(bool saving) {
    m_salvar->setEnabled(!saving);
}

void RecuperadoProdutoFormDialog::escolherImagem() {
    if (!m_tab->services().escolherImagem) return;
    const QString nome = m_nome->text().trimmed();
    // The product's name is the first search text of the picker. With no name typed yet it falls
    // back to the same word that salvar uses as the upload's category.
    const QString query = nome.isEmpty() ? QStringLiteral("geral") : nome;
    // The picker is held by the answer's handler, so it outlives the wait it started.
    const auto choose = m_tab->services().escolherImagem;
    spawn(
        this, choose(this, query),
        [this, choose](const std::optional<RecuperadoImagemSelecao>& selecao) {
            // A picker closed without a choice leaves the earlier selection and its preview as
            // they were.
            if (!selecao) return;
            // The selection and its preview address are both set before the two calls below:
            // refresh takes the button's text from m_selecao, and renderPreview needs both to tell
            // a new picture from a stored one.
            m_selecao = selecao;
            m_v = valores();
            m_v.imagemUrl = selecao->previewUrl;
            refresh();
            renderPreview();
        },
        [this](const std::exception_ptr& error) {
            // The error arrives as an exception_ptr, and throwing it again is the way to sort it
            // by type. The picker's own exception carries a text for the user; anything else goes
            // to the general error report.
            try {
                std::rethrow_exception(error);
            } catch (const RecuperadoImagemPickerException& e) {
                SnackBar::show(this, e.message(), 4000);
            } catch (...) {
                reportUnhandledError(std::current_exception());
            }
        });
}

// --- Tab -------------------------------------------------------------------------------------

CatalogoTab::CatalogoTab(RecuperadosCatalogoServices services, RecuperadosTabRights rights,
                         std::function<void()> reloadProdutos, QWidget* parent)
    : QWidget(parent),
      m_services(std::move(services)),
      m_rights(rights),
      m_reloadProdutos(std::move(reloadProdutos)) {
    // The tab scrolls as one, its top row with the grid: a short window (200 %) keeps a whole
    // card in view under it.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new PageScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The grid keeps its eight columns at every width: on a narrow window the page scrolls
    // sideways to its last column too.
    scroll->setProperty("vkScrollsSideways", true);
    // Set before the event filter is installed further down, because eventFilter and
    // appendTilesIfNearTheEnd use m_scroll without testing it.
    m_scroll = scroll;
    auto* page = new QWidget(scroll);
    auto* column = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    if (m_rights.catalogoCadastrar) {
        m_novo = new QPushButton(QStringLiteral("Novo Produto Recuperado"), page);
        m_novo->setIcon(appIcon(AppIcon::add, palette().color(QPalette::ButtonText), 18));
        connect(m_novo, &QPushButton::clicked, this, [this] { abrirFormulario(); });
        top->addWidget(m_novo);
    }
    top->addWidget(new RecuperadosBetaAviso(true, page));
    top->addStretch(1);
    column->addLayout(top);
    m_gridHost = new QWidget(page);
    m_grid = new QGridLayout(m_gridHost);
    m_grid->setSpacing(8);
    // A catalogue that could not be read is no empty catalogue: the failed face with a new try,
    // the products read before kept under it.
    m_carga = new LoadStateView(m_gridHost, page);
    m_carga->setObjectName(QStringLiteral("recuperadosCatalogoCarga"));
    m_carga->setEmptyText(QStringLiteral("Nenhum produto cadastrado."));
    // Found by object name inside LoadStateView, so the two names must stay equal. findChild gives
    // null when no label bears that name.
    m_vazio = m_carga->findChild<QLabel*>(QStringLiteral("loadStateEmptyText"));
    connect(m_carga, &LoadStateView::retryRequested, this, [this] { reload(); });
    column->addWidget(m_carga, 1);
    scroll->setWidget(page);
    outer->addWidget(scroll);
    // The value changes when the user scrolls, and the range changes when a batch of cards makes
    // the page taller. The second signal lets one batch call for the next until the view is filled
    // or the products run out.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CatalogoTab::appendTilesIfNearTheEnd);
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &CatalogoTab::appendTilesIfNearTheEnd);
    // A grid that does not fill a tall view changes no range: the view's new layout and size are
    // looked at too.
    scroll->viewport()->installEventFilter(this);
    render();
    reload();
}

void CatalogoTab::snack(const QString& text) {
    SnackBar::show(this, text, 4000);
}

// Starts a new read of the list. The optional depois runs after the answer has been drawn, whether
// the read succeeded or failed, so callers use it for what should follow the new grid.
void CatalogoTab::reload(std::function<void()> depois) {
    // The number ties an answer to its read. If read 1 is still pending when read 2 starts,
    // m_leitura is 2, and the late answer with leitura 1 returns without touching the list or the
    // loading flag.
    const int leitura = ++m_leitura;
    m_loading = true;
    m_estado.begin();
    render();
    spawn(this, m_services.produtos->fetchProdutosResult(false),
          [this, leitura, depois = std::move(depois)](ReadResult<QList<ProdutoRecuperado>> lida) {
              // Only the newest read is shown: an older answer arriving late changes nothing.
              if (leitura != m_leitura) return;
              m_loading = false;
              if (lida) {
                  m_produtos = std::move(lida).value();
                  m_estado.succeed(m_produtos.isEmpty());
              } else {
                  // m_produtos is left alone on a failure, so the render below builds cards from
                  // the last list that was read.
                  m_estado.fail(loadFailedMessage(QStringLiteral("os produtos recuperados")));
              }
              render();
              if (depois) depois();
          });
}

// Draws the present state, and reload calls it twice: first with m_loading set, which removes the
// cards and shows the loading face, then with the answer, which builds cards from m_produtos.
// loaded() is emitted in both cases, so it marks a finished render and not by itself a finished
// read.
void CatalogoTab::render() {
    // A reload (after an edit, say) builds again as many cards as were shown, so the grid stays
    // where the user left it.
    const int mostrados = int(m_tiles.size());
    for (CatalogoGridTile* tile : m_tiles) tile->deleteLater();
    m_tiles.clear();
    if (!m_loading) {
        for (int c = 0; c < kColunas; ++c) m_grid->setColumnStretch(c, 1);
        appendTiles(std::max(kCardsPorLote, (mostrados + kColunas - 1) / kColunas * kColunas));
    }
    // The grid is shown once its first cards are in: shown empty, it would fill its first
    // screenful with more than one batch of cards.
    m_carga->setState(m_estado);
    Q_EMIT loaded();
}

// Adds up to count cards after those already built and stops at the end of the list. m_tiles and
// the start of m_produtos run in parallel, so the number of cards is also the index of the next
// product; a new list therefore needs the cards cleared first, as render does.
void CatalogoTab::appendTiles(int count) {
    const int fim = std::min(int(m_produtos.size()), int(m_tiles.size()) + count);
    for (int i = int(m_tiles.size()); i < fim; ++i) {
        // The card's handler keeps its own copy of the product, so it does not depend on
        // m_produtos, which the next read replaces as a whole.
        const ProdutoRecuperado produto = m_produtos[i];
        std::function<void()> onTap;
        if (m_rights.catalogoEditar) onTap = [this, produto] { abrirFormulario(produto); };
        auto* tile = new CatalogoGridTile(produto, m_services.imageFetch, std::move(onTap), m_gridHost);
        // The index gives the cell. With eight columns, product 10 lands in row 1, column 2, both
        // counted from zero. Top alignment keeps a short card from being stretched to the height
        // of the tallest in its row.
        m_grid->addWidget(tile, i / kColunas, i % kColunas, Qt::AlignTop);
        // Cards built later still follow the one before in the focus order.
        if (m_rights.catalogoEditar && !m_tiles.isEmpty()) QWidget::setTabOrder(m_tiles.last(), tile);
        m_tiles.append(tile);
    }
}

void CatalogoTab::appendTilesIfNearTheEnd() {
    // Only the grid on screen asks for more: a face over it (loading, failed) says nothing of
    // how far it is scrolled.
    if (m_loading || m_tiles.size() >= m_produtos.size() || !m_gridHost->isVisible()) return;
    // Nor a page not yet grown to the cards just put in (its range is the old one): its growth
    // asks again.
    const QWidget* page = m_scroll->widget();
    if (page && page->height() < page->minimumSizeHint().height()) return;
    // More cards once about a row of cards is left below what is shown.
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // When everything fits, the bar's maximum and value are both 0, and 0 is not below 0 minus the
    // margin. A grid shorter than the view therefore gets another batch too, not just one scrolled
    // near its end.
    if (bar->value() >= bar->maximum() - kMargemNovoLotePx) appendTiles(kCardsPorLote);
}

// Watches the viewport without consuming anything: the events still go on to it. The check is
// queued, since running it inside the layout pass would read a range not yet updated and add cards
// in the middle of that pass.
bool CatalogoTab::eventFilter(QObject* watched, QEvent* event) {
    const bool relayout = event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize;
    // Once the scroll area has settled its range.
    if (watched == m_scroll->viewport() && relayout)
        QMetaObject::invokeMethod(this, &CatalogoTab::appendTilesIfNearTheEnd, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

// Works from the list held at the moment, so it is a forecast: until a first read has succeeded
// that list is empty, and products saved elsewhere since the last read are not counted.
QString CatalogoTab::previewProximoCodigo() const {
    return recuperado_catalogo::previewProximoCodigo(m_produtos);
}

// Opens the form for a new product, or for the given one. The rights are tested here as well as
// where the button and the cards are built, so another caller gets a message and no form.
void CatalogoTab::abrirFormulario(std::optional<ProdutoRecuperado> edit) {
    if (!isVisible() && !parentWidget()) return;
    if (edit && !m_rights.catalogoEditar) {
        snack(QStringLiteral("Sem permissão para editar produtos do catálogo."));
        return;
    }
    if (!edit && !m_rights.catalogoCadastrar) {
        snack(QStringLiteral("Sem permissão para cadastrar produtos no catálogo."));
        return;
    }
    auto* form = new RecuperadoProdutoFormDialog(
        this, edit, recuperado_catalogo::valoresIniciais(edit, m_produtos), window());
    closeWithOwner(form, this);
    // The form is destroyed after it closes, whichever way that happens. Code that keeps hold of
    // it across a wait must use a QPointer, as salvar and entradaEstoque do.
    form->setAttribute(Qt::WA_DeleteOnClose);
    // open returns at once and does not wait for the form to finish. The work after Salvar is
    // driven by the form's button calling salvar on this tab, not by a dialog result.
    form->open();
}

// Checks the form, sends the product and then, where there is one, its picture. The form stays
// open until the server has answered, so that a failed save loses nothing that was typed. Both
// ways out after sending go through concluirSalvar.
void CatalogoTab::salvar(QPointer<RecuperadoProdutoFormDialog> form) {
    if (!form) return;
    const RecuperadoProdutoFormValores v = form->valores();
    if (const std::optional<RecuperadoFormRecusa> recusa = recuperado_catalogo::recusa(v)) {
        // Over the form, which stays open with what was typed; nothing is sent.
        SnackBar::show(form, recusa->mensagem, 4000);
        form->focusCampo(recusa->campo);
        return;
    }
    // One save at a time for the whole tab. The disabled button stops a second click on this form,
    // while the flag also covers a save asked for from another one.
    if (m_saving) return;
    m_saving = true;
    form->setSaving(true);
    // The record and the selection are copied before the wait, like the values above. The picture
    // is then sent as chosen when Salvar was pressed, even if the form has gone by the time the
    // product's answer arrives.
    const std::optional<ProdutoRecuperado> edit = form->edit();
    const std::optional<RecuperadoImagemSelecao> selecao = form->selecao();
    const JsonObject request = recuperado_catalogo::montarRequest(v, edit);
    spawn(this, m_services.produtos->upsertProduto(request),
          [this, form, v, selecao](std::optional<qint64> id) {
              // The picture goes up only for a product the server saved.
              if (!id || !selecao || !m_rights.catalogoImagem) {
                  // Reached in three cases: the save failed (no id), no picture was chosen, or the
                  // user may not upload one. The last two count as a full success, so no upload
                  // failure is reported.
                  concluirSalvar(form, id, false);
                  return;
              }
              const QString nome = v.nome.trimmed();
              RecoveredProductImageUpload upload;
              // The upload needs the id the server returned, which for a new product does not
              // exist before the save. This is why the two requests run one after the other and
              // not together.
              upload.productId = *id;
              upload.bytes = selecao->bytes;
              upload.category = nome.isEmpty() ? QStringLiteral("geral") : nome;
              upload.fileName = selecao->fileName;
              upload.licence = selecao->license;
              upload.contentType = selecao->mimeType;
              upload.pickedImageId = selecao->id;
              upload.pickedImageUrl = selecao->url;
              upload.source = selecao->source;
              upload.title = selecao->title.value_or(nome);
              spawn(this, m_services.produtos->uploadImagem(upload),
                    [this, form, id](std::optional<JsonObject> answer) {
                        // An upload without an answer does not undo the save: the id is passed on,
                        // and just the closing message changes.
                        concluirSalvar(form, id, !answer.has_value());
                    });
          });
}

// Ends a save. Without an id the form stays open with its button enabled again, ready for another
// try. With an id the form closes and the list is read again, even when the picture failed,
// because the product itself is stored.
void CatalogoTab::concluirSalvar(QPointer<RecuperadoProdutoFormDialog> form, std::optional<qint64> id,
                                 bool uploadFalhou) {
    if (!id) {
        snack(QStringLiteral("Falha ao salvar produto."));
        if (form) form->setSaving(false);
        m_saving = false;
        return;
    }
    if (form) form->accept();
    reload([this, uploadFalhou] {
        // The owner's own product list is refreshed as well, after this tab's, when a callback was
        // given. The message comes last, so it appears over the updated grid.
        if (m_reloadProdutos) m_reloadProdutos();
        snack(uploadFalhou ? QStringLiteral("Produto salvo, mas falha ao enviar imagem.")
                           : QStringLiteral("Produto salvo com sucesso."));
        m_saving = false;
    });
}

// Asks for quantity and price in a dialog over the form, then registers the entry. It applies to a
// stored product, so a form for a new one returns at once.
void CatalogoTab::entradaEstoque(QPointer<RecuperadoProdutoFormDialog> form) {
    if (!form || !form->edit()) return;
    const ProdutoRecuperado produto = *form->edit();
    // The dialog is a child of the form and is destroyed with it, so both are held by guarded
    // pointers. If the form goes away during the wait, the handler finds dialog null and stops.
    QPointer<RecuperadoEntradaEstoqueDialog> dialog = new RecuperadoEntradaEstoqueDialog(produto, form);
    dialog->open();
    spawn(this, awaitDialogFinished(dialog.data()), [this, form, dialog, id = produto.id](bool) {
        if (!dialog) return;
        // The result and the texts are copied out before the dialog is given up. From here on the
        // handler works with the copies alone.
        const bool registrar = dialog->result() == QDialog::Accepted;
        const QString qtd = dialog->quantidadeField()->text();
        const QString preco = dialog->precoField()->text();
        dialog->deleteLater();
        if (!registrar || !form) return;
        if (!recuperado_catalogo::entradaValida(qtd, preco)) {
            SnackBar::show(form, QStringLiteral("Quantidade e preço de compra inválidos."), 4000);
            return;
        }
        registrarEntrada(form, id, qtd, preco);
    });
}

// Expects texts that entradaValida has accepted: the optionals from lerDecimal are dereferenced
// without a test, which is undefined for a text that gives no number. Note the order, too: this
// method takes quantity then price, while the service call is given price then quantity.
void CatalogoTab::registrarEntrada(QPointer<RecuperadoProdutoFormDialog> form, qint64 produtoId,
                                   const QString& qtd, const QString& preco) {
    spawn(this,
          m_services.produtos->registrarEntradaEstoqueRevenda(
              produtoId, *recuperado_catalogo::lerDecimal(preco), *recuperado_catalogo::lerDecimal(qtd)),
          [this, form](const std::optional<JsonObject>& answer) {
              if (!form) return;
              if (!answer) {
                  SnackBar::show(form, QStringLiteral("Falha ao registrar entrada."), 4000);
                  return;
              }
              // The form closes through reject, so other changes typed in it are not saved along
              // with the entry. Opening the product again after the reload below shows it with the
              // values just read.
              form->reject();
              const QString estoque =
                  answer->contains("estoque_proprio") ? answer->text("estoque_proprio") : QStringLiteral("-");
              snack(QStringLiteral("Entrada registrada. Estoque: ") + estoque);
              reload([this] {
                  if (m_reloadProdutos) m_reloadProdutos();
              });
          });
}

}  // namespace vk
