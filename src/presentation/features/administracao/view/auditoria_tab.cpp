/*
 * Shows the audit history as a tab with a filter panel above a list of painted cards. Data goes
 * round one way: a user's action calls the controller, the controller changes its state and emits
 * stateChanged, and render copies that state back into the widgets. Entries become AuditoriaCartao
 * records when they arrive, so the delegate paints from ready texts and works out only fonts,
 * widths and colours. The filter widgets are built once and moved between two grid arrangements as
 * the width changes. Writes to the number field made by the code itself are wrapped in
 * m_ignorarDigitacao, so that they are not taken for typing.
 */
#include "presentation/features/administracao/view/auditoria_tab.h"

#include "core/async/guarded_spawn.h"
#include "core/models/record_list_model.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/administracao/controller/auditoria_controller.h"
#include "presentation/features/administracao/utils/auditoria_rules.h"
#include "presentation/features/administracao/view/auditoria_detalhe_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/field_action_key.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace auditoria_tab_detail {

// The limit belongs to the narrow arrangement: a tab 768 px wide is narrow, one of 769 px is wide.
constexpr int kLarguraEstreita = 768;
constexpr int kPadding = 12;
constexpr int kBadge = 40;
constexpr int kChevron = 24;

// Sizes are set in pixels because sizeHint and paint reserve fixed pixel heights for the lines;
// the size of the base font is replaced and only its other traits are kept.
QFont fonte(const QFont& base, int pixels, int weight = QFont::Normal) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

// One card per entry: the kind's badge, the title with the kind's chip, the date, the author,
// the summary when there is one, and a chevron saying that it opens.
class CartaoDelegate : public QStyledItemDelegate {
  public:
    // The view becomes the delegate's parent and so owns it. The model is kept by reference, so it
    // has to stay the same object while the view paints: new entries go into it through
    // setRecords, never into a new model.
    CartaoDelegate(const RecordListModel<AuditoriaCartao>& model, QWidget* view)
        : QStyledItemDelegate(view), m_model(model), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const AuditoriaCartao* cartao = m_model.recordAtIndex(index);
        // The sum mirrors the line offsets in paint, and both must change together. Padding,
        // title, gap, date, gap, author and padding give 12 + 20 + 4 + 16 + 2 + 16 + 12 = 82; a
        // summary adds a gap of 4 and a line of 18, making 104. The 8 added at the end is the 4 px
        // that paint leaves free above and below the card, so rows are 90 or 112 px high.
        int altura = kPadding + 20 + 4 + 16 + 2 + 16 + kPadding;
        if (cartao && !cartao->resumo.isEmpty()) altura += 4 + 18;
        // The list stretches every card to its view (a width of its own scrolls it sideways).
        return {1, altura + 8};
    }

    // Works from the outside in: card, badge, then the text column between badge and chevron.
    // Positions are fixed offsets from the padded rectangle, and each text is elided to the width
    // left for it, so a long one never wraps into the next line.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AuditoriaCartao* cartao = m_model.recordAtIndex(index);
        // Leaving before save() keeps save and restore paired; the view goes on using the same
        // painter for the other rows.
        if (!cartao) return;
        const ResolvedTheme tema = themeOf(m_view);
        const AppColorScheme& c = tema.colors;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The 4 px at top and bottom make the gap between neighbouring cards, 8 px in all. The 1
        // px at the sides leaves room for the outline, which is drawn centred on the path's edge.
        const QRectF card = QRectF(option.rect).adjusted(1, 4, -1, -4);
        QPainterPath forma;
        forma.addRoundedRect(card, 12, 12);
        QColor fundo = tema.components.card;
        if (option.state & QStyle::State_MouseOver) fundo = blend(fundo, c.primary, 0.05);
        painter->fillPath(forma, fundo);
        // Focus and selection look the same, so the current card stands out whether it was reached
        // by keyboard or by mouse.
        const bool foco = (option.state & QStyle::State_HasFocus) || (option.state & QStyle::State_Selected);
        painter->setPen(QPen(foco ? c.primary : c.outlineVariant, foco ? 1.5 : 1.0));
        painter->drawPath(forma);

        const QRect r = card.toRect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
        // The kind's badge.
        const QRect badge(r.left(), r.top(), kBadge, kBadge);
        painter->setPen(Qt::NoPen);
        painter->setBrush(withOpacity(cartao->cor, 0.12));
        painter->drawEllipse(badge);
        // Half of the 22 px icon is taken off the badge's centre to centre it. The device's pixel
        // ratio is passed on so that the pixmap suits the screen it is painted on.
        painter->drawPixmap(
            badge.center() - QPoint(11, 11),
            appIconPixmap(AppIcon::history, cartao->cor, 22, painter->device()->devicePixelRatioF()));

        const int x = badge.right() + 12;
        // Width of the text column, with the chevron and an 8 px gap taken off. For a row 400 px
        // wide starting at 0, r runs from 13 to 386, the badge ends at 52, x is 64 and largura is
        // 386 - 24 - 8 - 64 = 290.
        const int largura = r.right() - kChevron - 8 - x;
        // The kind's chip at the right of the title.
        const QFont chipFonte = fonte(option.font, 11, QFont::Bold);
        const QFontMetrics chipFm(chipFonte);
        // The chip is measured before the title because the title gets what the chip leaves. The
        // 16 is 8 px of room at each side of the text.
        const int chipLargura = chipFm.horizontalAdvance(cartao->tipo) + 16;
        const QFont tituloFonte = fonte(option.font, 14, QFont::Bold);
        const QFontMetrics tituloFm(tituloFonte);
        // With largura 290 and a chip 56 px wide, the title is cut at 290 - 56 - 8 = 226 px, so
        // the chip keeps its full text however long the title is.
        const QString titulo = tituloFm.elidedText(cartao->titulo, Qt::ElideRight, largura - chipLargura - 8);
        painter->setFont(tituloFonte);
        painter->setPen(c.onSurface);
        // The rectangle is as wide as the elided title, not as the column, so the chip follows
        // right after a short title instead of standing at the card's far edge. The 2 px are slack
        // against clipping the last letter.
        const QRect linhaTitulo(x, r.top(), tituloFm.horizontalAdvance(titulo) + 2, 20);
        painter->drawText(linhaTitulo, Qt::AlignLeft | Qt::AlignVCenter, titulo);
        const QRect chip(linhaTitulo.right() + 8, r.top(), chipLargura, 20);
        QPainterPath pilula;
        // A radius of 10 on a height of 20 makes the ends half circles.
        pilula.addRoundedRect(chip, 10, 10);
        painter->fillPath(pilula, withOpacity(cartao->cor, 0.14));
        painter->setFont(chipFonte);
        painter->setPen(cartao->cor);
        painter->drawText(chip, Qt::AlignCenter, cartao->tipo);

        const QFont pequena = fonte(option.font, 12);
        const QFontMetrics pequenaFm(pequena);
        painter->setFont(pequena);
        painter->setPen(c.onSurfaceVariant);
        // The offsets follow the heights summed in sizeHint: the date starts 20 + 4 = 24 below the
        // top, the author 16 + 2 = 18 further down at 42, the summary 16 + 4 = 20 further at 62,
        // ending at 80.
        int y = r.top() + 24;
        painter->drawText(QRect(x, y, largura, 16), Qt::AlignLeft | Qt::AlignVCenter,
                          pequenaFm.elidedText(cartao->data, Qt::ElideRight, largura));
        y += 18;
        painter->drawText(QRect(x, y, largura, 16), Qt::AlignLeft | Qt::AlignVCenter,
                          pequenaFm.elidedText(cartao->autor, Qt::ElideRight, largura));
        if (!cartao->resumo.isEmpty()) {
            y += 20;
            const QFont resumoFonte = fonte(option.font, 13);
            painter->setFont(resumoFonte);
            painter->setPen(c.onSurface);
            painter->drawText(QRect(x, y, largura, 18), Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(resumoFonte).elidedText(cartao->resumo, Qt::ElideRight, largura));
        }
        // Centred on the whole card and not on a text line, so it stays in the middle when a
        // summary makes the card taller.
        painter->drawPixmap(QPoint(r.right() - kChevron, card.toRect().center().y() - kChevron / 2),
                            appIconPixmap(AppIcon::chevronRight, c.onSurfaceVariant, kChevron,
                                          painter->device()->devicePixelRatioF()));
        painter->restore();
    }

  private:
    const RecordListModel<AuditoriaCartao>& m_model;
    QWidget* m_view;
};

// Puts the label above the field in a box of its own, so that arrange can move the two as one
// item. The box becomes the field's parent, which gives an owner to fields created without one;
// the buddy link ties the label to its field.
QWidget* rotulado(const QString& rotulo, QWidget* campo, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(rotulo, box);
    label->setProperty("vkText", QStringLiteral("inputLabel"));
    label->setBuddy(campo);
    column->addWidget(label);
    campo->setParent(box);
    column->addWidget(campo);
    return box;
}

// Works out every text of a card once, so painting and scrolling never go back to the JSON. The
// whole entry is kept in the card because openEntry hands it to the detail. An entry without
// "acao" goes on with an empty action, from which its kind's label and colour are then taken.
AuditoriaCartao cartaoDe(const JsonObject& item) {
    const QString acao = auditoria::textoDe(item, "acao").value_or(QString());
    AuditoriaCartao cartao;
    cartao.item = item;
    cartao.titulo = auditoria::tituloItem(item);
    cartao.tipo = auditoria::rotuloTipo(acao);
    cartao.cor = auditoria::corTipo(acao);
    cartao.data = auditoria::dataLista(item);
    cartao.autor = auditoria::autorLista(item);
    cartao.resumo = auditoria::resumoLista(item);
    return cartao;
}

}  // namespace auditoria_tab_detail

// Builds every widget before connecting any signal, and ends with restyle and render, so the tab
// shows the controller's present state without waiting for its next change.
AuditoriaTab::AuditoriaTab(AuditoriaController& controller, AbrirDetalhe abrirDetalhe, QWidget* parent)
    : QWidget(parent), m_controller(&controller), m_abrirDetalhe(std::move(abrirDetalhe)) {
    namespace d = auditoria_tab_detail;
    setObjectName(QStringLiteral("auditoriaTab"));
    if (!m_abrirDetalhe)
        m_abrirDetalhe = [](QWidget* context, const JsonObject& item) {
            // The task lasts until the dialog is closed, so it is handed to spawn and the click
            // handler returns at once. abrirDetalheAuditoria takes the entry by value, so the open
            // dialog does not depend on the card's record, which a reload may replace.
            spawn(context, abrirDetalheAuditoria(context, item));
        };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    m_cabecalho = new QLabel(this);
    m_cabecalho->setObjectName(QStringLiteral("auditoriaCabecalho"));
    m_cabecalho->setProperty("vkText", QStringLiteral("titleMedium"));
    header->addWidget(m_cabecalho, 1);
    m_progresso = new QProgressBar(this);
    // A range of 0 to 0 makes Qt show a busy bar with no percentage, as the length of a load is
    // not known.
    m_progresso->setRange(0, 0);
    m_progresso->setTextVisible(false);
    m_progresso->setFixedSize(60, 6);
    header->addWidget(m_progresso);
    m_atualizar = new QToolButton(this);
    m_atualizar->setObjectName(QStringLiteral("auditoriaAtualizar"));
    m_atualizar->setAutoRaise(true);
    setButtonAppIcon(m_atualizar, AppIcon::refresh, QStringLiteral("Atualizar lista"));
    header->addWidget(m_atualizar);
    layout->addLayout(header);

    // The filters' card.
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("auditoriaFiltros"));
    card->setProperty("vkRole", QStringLiteral("card"));
    m_filtros = card;
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(16, 12, 16, 12);
    cardLayout->setSpacing(8);
    auto* titulo = new QLabel(QStringLiteral("Filtros"), card);
    titulo->setProperty("vkText", QStringLiteral("titleSmall"));
    cardLayout->addWidget(titulo);
    auto* dica = new QLabel(QStringLiteral("A lista atualiza sozinha ao mudar os filtros."), card);
    dica->setProperty("vkText", QStringLiteral("bodySmall"));
    cardLayout->addWidget(dica);

    // The two drop-downs and the number field are created without a parent; rotulado gives them
    // one further down.
    m_area = new QComboBox;
    m_area->setObjectName(QStringLiteral("auditoriaArea"));
    m_area->setAccessibleName(QStringLiteral("Área"));
    // The label is what the user reads, while the value rides along as item data. The handlers
    // send that value to the controller, and render looks the item up by it.
    for (const auditoria::OpcaoFiltro& o : auditoria::opcoesArea()) m_area->addItem(o.rotulo, o.valor);
    m_tipo = new QComboBox;
    m_tipo->setObjectName(QStringLiteral("auditoriaTipo"));
    m_tipo->setAccessibleName(QStringLiteral("Tipo"));
    for (const auditoria::OpcaoFiltro& o : auditoria::opcoesTipo()) m_tipo->addItem(o.rotulo, o.valor);
    m_numero = new QLineEdit;
    m_numero->setObjectName(QStringLiteral("auditoriaNumero"));
    m_numero->setPlaceholderText(QStringLiteral("Ex.: 3213"));
    // The icon starts empty since it depends on the theme's colours and on the field's text;
    // restyle and render fill it in.
    m_numeroAcao = m_numero->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_areaBox = d::rotulado(QStringLiteral("Área"), m_area, card);
    m_tipoBox = d::rotulado(QStringLiteral("Tipo"), m_tipo, card);
    m_numeroBox = d::rotulado(QStringLiteral("Número do pedido"), m_numero, card);
    m_dataInicial = new QPushButton(card);
    m_dataInicial->setObjectName(QStringLiteral("auditoriaDataInicial"));
    m_dataInicial->setProperty("vkButton", QStringLiteral("outlined"));
    m_dataFinal = new QPushButton(card);
    m_dataFinal->setObjectName(QStringLiteral("auditoriaDataFinal"));
    m_dataFinal->setProperty("vkButton", QStringLiteral("outlined"));
    m_limparFiltros = new QPushButton(QStringLiteral("Limpar filtros"), card);
    m_limparFiltros->setObjectName(QStringLiteral("auditoriaLimparFiltros"));
    m_limparFiltros->setProperty("vkButton", QStringLiteral("text"));
    // Stays empty here: arrange puts the filters into it and moves them whenever the width crosses
    // the limit.
    m_grade = new QGridLayout;
    m_grade->setHorizontalSpacing(12);
    m_grade->setVerticalSpacing(8);
    cardLayout->addLayout(m_grade);
    layout->addWidget(card);

    // The list area.
    m_paginas = new QStackedWidget(this);
    m_paginas->setObjectName(QStringLiteral("auditoriaListaArea"));
    // When the tab scrolls as one (the filters on their own lines at a large scale), the list
    // under them still shows a few changes and scrolls on its own.
    m_paginas->setMinimumHeight(kListLeastHeight);
    m_paginaProgresso = new QWidget(m_paginas);
    auto* progressoLayout = new QVBoxLayout(m_paginaProgresso);
    auto* progresso = new QProgressBar(m_paginaProgresso);
    progresso->setRange(0, 0);
    progresso->setTextVisible(false);
    progresso->setMaximumWidth(240);
    progressoLayout->addStretch(1);
    progressoLayout->addWidget(progresso, 0, Qt::AlignHCenter);
    progressoLayout->addStretch(1);
    m_paginas->addWidget(m_paginaProgresso);

    m_paginaErro = new QWidget(m_paginas);
    auto* erroLayout = new QVBoxLayout(m_paginaErro);
    erroLayout->setSpacing(12);
    m_erro = new QLabel(m_paginaErro);
    m_erro->setObjectName(QStringLiteral("auditoriaErro"));
    m_erro->setAlignment(Qt::AlignCenter);
    m_erro->setWordWrap(true);
    m_tentar = new QPushButton(QStringLiteral("Tentar de novo"), m_paginaErro);
    m_tentar->setObjectName(QStringLiteral("auditoriaTentarDeNovo"));
    m_tentar->setProperty("vkButton", QStringLiteral("filled"));
    erroLayout->addStretch(1);
    erroLayout->addWidget(m_erro);
    erroLayout->addWidget(m_tentar, 0, Qt::AlignHCenter);
    erroLayout->addStretch(1);
    m_paginas->addWidget(m_paginaErro);

    // The cards are drawn by CartaoDelegate straight from the records, so this column's text has
    // no part in how they look.
    std::vector<RecordColumn<AuditoriaCartao>> columns;
    columns.push_back(RecordColumn<AuditoriaCartao>::text(QStringLiteral("Alteração"),
                                                          [](const AuditoriaCartao& c) { return c.titulo; }));
    m_model = std::make_unique<RecordListModel<AuditoriaCartao>>(std::move(columns));
    m_lista = new QListView(m_paginas);
    m_lista->setObjectName(QStringLiteral("auditoriaLista"));
    m_lista->setAccessibleName(QStringLiteral("Histórico de alterações"));
    // A Qt view does not take ownership of its model; m_model keeps it, and the delegate below
    // refers to the same object.
    m_lista->setModel(m_model.get());
    m_lista->setItemDelegate(new d::CartaoDelegate(*m_model, m_lista));
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setMouseTracking(true);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows differ in height, 90 px without a summary and 112 px with one, so the view must ask for
    // each size and not reuse the first.
    m_lista->setUniformItemSizes(false);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_paginas->addWidget(m_lista);

    m_texto = new QLabel(m_paginas);
    m_texto->setObjectName(QStringLiteral("auditoriaTexto"));
    m_texto->setAlignment(Qt::AlignCenter);
    m_texto->setWordWrap(true);
    m_paginas->addWidget(m_texto);
    layout->addWidget(m_paginas, 1);

    // First placing of the filters. m_arranjado is still false, so the call takes effect whichever
    // arrangement is chosen; resizeEvent corrects it once the real width is known.
    arrange(width() > 0 && width() <= d::kLarguraEstreita);

    connect(m_atualizar, &QToolButton::clicked, this, [this] {
        if (m_controller) m_controller->recarregar();
    });
    connect(m_tentar, &QPushButton::clicked, this, [this] {
        if (m_controller) m_controller->recarregar();
    });
    // activated is emitted only for a choice by the user, unlike currentIndexChanged. That lets
    // render call setCurrentIndex without sending the filter back to the controller and starting a
    // loop.
    connect(m_area, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (m_controller) m_controller->setArea(m_area->itemData(i).toString());
    });
    connect(m_tipo, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (m_controller) m_controller->setTipo(m_tipo->itemData(i).toString());
    });
    // Every change of the field, its text or its cursor, restarts the pause.
    const auto digitado = [this] {
        // While the flag is set the change comes from render or from a clear button, and the
        // controller is told of it, if need be, by another call.
        if (m_ignorarDigitacao || !m_controller) return;
        m_controller->numeroDigitado(m_numero->text());
    };
    connect(m_numero, &QLineEdit::textChanged, this, digitado);
    connect(m_numero, &QLineEdit::cursorPositionChanged, this, digitado);
    connect(m_numero, &QLineEdit::returnPressed, this, [this] {
        if (m_controller) m_controller->submeterNumero();
    });
    // The magnifier searches (as Enter does); once a number is typed the cross clears it.
    connect(m_numeroAcao, &QAction::triggered, this, [this] {
        // A field holding only spaces counts as empty, so the action searches; this is the same
        // test that picks the icon in restyle and render.
        if (!m_numero->text().trimmed().isEmpty())
            limparNumero();
        else if (m_controller)
            m_controller->submeterNumero();
    });
    connect(m_dataInicial, &QPushButton::clicked, this, [this] {
        if (m_controller) spawn(this, m_controller->selecionarData(true));
    });
    connect(m_dataFinal, &QPushButton::clicked, this, [this] {
        if (m_controller) spawn(this, m_controller->selecionarData(false));
    });
    connect(m_limparFiltros, &QPushButton::clicked, this, [this] {
        if (!m_controller) return;
        // The number is emptied silently, so the controller gets the single limparFiltros call and
        // not a numeroDigitado with empty text before it.
        m_ignorarDigitacao = true;
        m_numero->clear();
        m_ignorarDigitacao = false;
        m_controller->limparFiltros();
    });
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex& index) { openEntry(index.row()); });
    connect(m_lista, &QListView::activated, this,
            [this](const QModelIndex& index) { openEntry(index.row()); });
    // From here on each state change redraws the tab. With this as the receiver, Qt drops the
    // connection when either object is destroyed.
    connect(&controller, &StateControllerBase::stateChanged, this, &AuditoriaTab::render);
    restyle();
    render();
}

// Defined here and not in the header because the header only forward-declares RecordListModel, and
// destroying the unique_ptr needs the complete type.
AuditoriaTab::~AuditoriaTab() = default;

// Without the flag, clear() would emit textChanged and report an empty number as typed, on top of
// the limparNumero call that follows.
void AuditoriaTab::limparNumero() {
    if (!m_controller) return;
    m_ignorarDigitacao = true;
    m_numero->clear();
    m_ignorarDigitacao = false;
    m_controller->limparNumero();
}

// Public, so the row may come from any caller; an invalid index gives row -1, and that or a row
// past the end does nothing.
void AuditoriaTab::openEntry(int row) {
    if (row < 0 || row >= m_model->rowCount()) return;
    m_abrirDetalhe(this, m_model->recordAt(row).item);
}

// Does nothing when the arrangement is unchanged, so a resize within the same range costs no
// layout work. m_arranjado covers the first call, where m_estreito is already false and a wide
// layout would otherwise pass for done.
void AuditoriaTab::arrange(bool estreito) {
    if (m_arranjado && estreito == m_estreito) return;
    m_arranjado = true;
    m_estreito = estreito;
    // removeWidget only takes an item out of the grid: the widgets remain children of the card,
    // visible and with their contents, until they are added again below.
    for (QWidget* w : {m_areaBox, m_tipoBox, m_numeroBox, static_cast<QWidget*>(m_dataInicial),
                       static_cast<QWidget*>(m_dataFinal), static_cast<QWidget*>(m_limparFiltros)})
        m_grade->removeWidget(w);
    // Stretches outlive the items of a column. Left at 1 after a wide layout, columns 2 and 3
    // would still claim width in the narrow one, which uses only columns 0 and 1.
    for (int c = 0; c < 4; ++c) m_grade->setColumnStretch(c, 0);
    if (estreito) {
        m_grade->addWidget(m_areaBox, 0, 0, 1, 2);
        m_grade->addWidget(m_tipoBox, 1, 0, 1, 2);
        m_grade->addWidget(m_numeroBox, 2, 0, 1, 2);
        m_grade->addWidget(m_dataInicial, 3, 0);
        m_grade->addWidget(m_dataFinal, 3, 1);
        m_grade->addWidget(m_limparFiltros, 4, 0, Qt::AlignLeft);
        m_grade->setColumnStretch(0, 1);
        m_grade->setColumnStretch(1, 1);
    } else {
        // The number field twice as wide as each drop-down.
        m_grade->addWidget(m_areaBox, 0, 0);
        m_grade->addWidget(m_tipoBox, 0, 1);
        m_grade->addWidget(m_numeroBox, 0, 2, 1, 2);
        m_grade->addWidget(m_dataInicial, 1, 0);
        m_grade->addWidget(m_dataFinal, 1, 1);
        m_grade->addWidget(m_limparFiltros, 1, 3, Qt::AlignRight);
        m_grade->setColumnStretch(0, 1);
        m_grade->setColumnStretch(1, 1);
        m_grade->setColumnStretch(2, 1);
        m_grade->setColumnStretch(3, 1);
    }
}

void AuditoriaTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Uses the same test as the constructor, on the event's new size. A tab going from 800 to 760
    // px changes to the narrow grid; from 760 to 700 px arrange returns at once.
    arrange(event->size().width() <= auditoria_tab_detail::kLarguraEstreita);
}

void AuditoriaTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The icons are made in a fixed colour taken from the theme, so they must be made again when
    // the style or palette changes.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) restyle();
}

void AuditoriaTab::restyle() {
    const QColor icone = themeOf(this).colors.onSurfaceVariant;
    m_dataInicial->setIcon(appIcon(AppIcon::dateRange, icone, 18));
    m_dataFinal->setIcon(appIcon(AppIcon::event, icone, 18));
    m_limparFiltros->setIcon(appIconNamed(QStringLiteral("filter_list"), themeOf(this).colors.primary, 18));
    // Reads the field and not the state, because this can run outside render. In the constructor
    // the field is still empty at this point, and the render that follows sets the icon from the
    // state.
    const bool temNumero = !m_numero->text().trimmed().isEmpty();
    m_numeroAcao->setIcon(appIcon(temNumero ? AppIcon::close : AppIcon::search, icone, 18));
}

// Copies the whole state into the widgets each time and keeps no record of which part changed, so
// it can be called at any moment. Parts where a needless write would disturb the user or cost work
// are compared first.
void AuditoriaTab::render() {
    if (!m_controller) return;
    const AuditoriaState& s = m_controller->state();
    m_cabecalho->setText(AuditoriaController::cabecalho(s));
    m_progresso->setVisible(s.carregando);
    // The refresh button and the busy bar take turns, so a reload cannot be asked for from the
    // header while one is running.
    m_atualizar->setVisible(!s.carregando);

    const auto selecionar = [](QComboBox* combo, const QString& valor) {
        const int i = combo->findData(valor);
        // findData gives -1 for a value not among the options, and the drop-down then keeps its
        // present choice.
        if (i >= 0 && combo->currentIndex() != i) combo->setCurrentIndex(i);
    };
    selecionar(m_area, s.filtroTabela);
    selecionar(m_tipo, s.filtroAcao);
    // Written only when it differs: setText moves the cursor to the end, which would disturb
    // someone editing in the middle of the number.
    if (m_numero->text() != s.numero) {
        m_ignorarDigitacao = true;
        m_numero->setText(s.numero);
        m_ignorarDigitacao = false;
    }
    const bool temNumero = !s.numero.trimmed().isEmpty();
    // Name, key and icon change together with what the action will do when triggered: clear when
    // there is a number, search when there is none.
    if (temNumero)
        giveFieldActionKey(m_numeroAcao, QStringLiteral("Limpar número"), kFieldClearKey);
    else
        giveFieldActionKey(m_numeroAcao, QStringLiteral("Buscar número"), kFieldPickerKey);
    m_numeroAcao->setIcon(
        appIcon(temNumero ? AppIcon::close : AppIcon::search, themeOf(this).colors.onSurfaceVariant, 18));
    m_dataInicial->setText(s.dataInicial ? s.dataInicial->toString(QStringLiteral("dd/MM/yyyy"))
                                         : QStringLiteral("Data inicial"));
    m_dataFinal->setText(s.dataFinal ? s.dataFinal->toString(QStringLiteral("dd/MM/yyyy"))
                                     : QStringLiteral("Data final"));
    m_limparFiltros->setEnabled(AuditoriaController::temFiltroAtivo(s));

    // Cards are rebuilt only when the entries themselves differ, so a render for another reason,
    // such as carregando changing, leaves the model alone. On the first render an empty list
    // equals the empty m_itensMostrados, and the model simply stays empty.
    if (s.itens != m_itensMostrados) {
        m_itensMostrados = s.itens;
        std::vector<AuditoriaCartao> cartoes;
        cartoes.reserve(static_cast<std::size_t>(s.itens.size()));
        for (const JsonObject& item : s.itens) cartoes.push_back(auditoria_tab_detail::cartaoDe(item));
        m_model->setRecords(std::move(cartoes));
    }
    using Modo = AuditoriaListaVista::Modo;
    // The controller decides from the state which page fits and with what text; the switch only
    // carries that out. The text is set before its page is shown, and the progress and list pages
    // use none.
    const AuditoriaListaVista vista = AuditoriaController::lista(s);
    switch (vista.modo) {
        case Modo::progresso:
            m_paginas->setCurrentWidget(m_paginaProgresso);
            break;
        case Modo::erro:
            m_erro->setText(vista.texto);
            m_paginas->setCurrentWidget(m_paginaErro);
            break;
        case Modo::lista:
            m_paginas->setCurrentWidget(m_lista);
            break;
        case Modo::texto:
            m_texto->setText(vista.texto);
            m_paginas->setCurrentWidget(m_texto);
            break;
    }
}

}  // namespace vk
