/*
 * Shows the remote documents as a filtered list of painted cards and leads from a card to its
 * detail, PDF and cancellation, and from the form to the generated code. User actions call the
 * controller, and its state comes back through render, the one place that fills the model, sets
 * the filter and chooses what the list area shows. Results that happen once (a detail, a PDF, a
 * created document, a notice) arrive as signals and open a sheet, a preview, a dialog or a snack
 * bar. View rows are rows of the filter proxy, so each must pass through sourceRow before it is
 * used on the model.
 */
#include "presentation/features/assinaturas/view/sigvel_remoto_assinaturas_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/models/record_filter_proxy.h"
#include "core/models/record_list_model.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/assinaturas/view/sigvel_remoto_novo_documento_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/settings_app_bar.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace sigvel_remoto_assinaturas_screen_detail {

constexpr int kAvisoMs = 4000;

// The signed green is fixed, while the other colours follow the theme. A status outside the known
// groups takes the muted colour, or the normal text colour when the theme sets no muted one.
QColor corStatus(const QString& status, const ResolvedTheme& theme) {
    switch (SigvelRemotoAssinaturasController::tom(status)) {
        case SigvelStatusTom::aberto:
            return theme.colors.primary;
        case SigvelStatusTom::assinado:
            return QColor(0x38, 0x8E, 0x3C);
        case SigvelStatusTom::encerrado:
            return theme.colors.error;
        case SigvelStatusTom::outro:
            break;
    }
    return theme.colors.onSurfaceVariant.isValid() ? theme.colors.onSurfaceVariant : theme.colors.onSurface;
}

QColor corStatus(const QString& status, const ResolvedTheme& theme);

// A document's card: the title, under it the subtitle in the muted colour, and a chevron in the
// status colour. Painted, so a list of 50 filters and rebuilds at once.
class CartaoDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Each row has the same height, 62 + 8 = 70 pixels, as setUniformItemSizes on the list
    // requires; the lower 8 stay unpainted and form the gap between cards.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The list stretches every card to its view (a width of its own scrolls it sideways).
        return QSize(1, kAltura + kEspaco);
    }

    // Reads the record itself rather than the model's display text, going from the view to the
    // proxy and on to the source model. The cast to RecordListModel is unchecked, so this delegate
    // fits only a list whose proxy sits on that very model. Without a list view or a proxy nothing
    // is painted.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* view = qobject_cast<const QListView*>(option.widget);
        const auto* proxy = view ? qobject_cast<const RecordFilterProxy*>(view->model()) : nullptr;
        const auto* model =
            proxy ? static_cast<const RecordListModel<JsonObject>*>(proxy->sourceModel()) : nullptr;
        if (!model) return;
        const JsonObject& d = model->recordAt(proxy->sourceRow(index.row()));
        const ResolvedTheme theme = themeOf(option.widget);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // A row 600 pixels wide and 70 high gives a card of 552 by 62, lined up with the 24 pixel
        // margin of the header above the list.
        const QRectF card = QRectF(option.rect.adjusted(24, 0, -24, -kEspaco));
        QPainterPath caminho;
        caminho.addRoundedRect(card, 12, 12);
        p->fillPath(caminho,
                    theme.components.card.isValid() ? theme.components.card : option.palette.base().color());
        if ((option.state & QStyle::State_MouseOver) && theme.components.highlight.isValid())
            p->fillPath(caminho, theme.components.highlight);
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(theme.colors.primary, 2));
            p->drawPath(caminho);
        }
        // The 48 pixels left free on the right hold the chevron: it starts 36 pixels from the
        // card's edge and is 24 wide. A long title or subtitle is elided before it gets there.
        const QRect texto = card.toRect().adjusted(16, 10, -48, -10);
        QFont titulo = option.font;
        titulo.setPixelSize(16);
        titulo.setWeight(QFont::Medium);
        p->setFont(titulo);
        p->setPen(theme.text.title.isValid() ? theme.text.title : theme.colors.onSurface);
        const QFontMetrics ft(titulo);
        p->drawText(
            QRect(texto.left(), texto.top(), texto.width(), ft.height()), Qt::AlignLeft | Qt::AlignVCenter,
            ft.elidedText(SigvelRemotoAssinaturasController::titulo(d), Qt::ElideRight, texto.width()));
        QFont sub = option.font;
        sub.setPixelSize(14);
        p->setFont(sub);
        p->setPen(theme.colors.onSurfaceVariant.isValid() ? theme.colors.onSurfaceVariant
                                                          : theme.colors.onSurface);
        const QFontMetrics fs(sub);
        p->drawText(
            QRect(texto.left(), texto.top() + ft.height() + 2, texto.width(), fs.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            fs.elidedText(SigvelRemotoAssinaturasController::subtitulo(d), Qt::ElideRight, texto.width()));
        const QColor cor = corStatus(SigvelRemotoAssinaturasController::status(d), theme);
        const qreal dpr = option.widget ? option.widget->devicePixelRatioF() : 1.0;
        auto it = m_chevrons.find(cor.rgba());
        if (it == m_chevrons.end())
            it = m_chevrons.insert(cor.rgba(), appIconPixmap(AppIcon::chevronRight, cor, 24, dpr));
        p->drawPixmap(QPointF(card.right() - 36, card.center().y() - 12), *it);
        p->restore();
    }

    static constexpr int kAltura = 62;
    static constexpr int kEspaco = 8;

  private:
    // Filled from paint, which is const, hence mutable. The icon is rendered once for each status
    // colour and reused by later rows and repaints.
    mutable QHash<QRgb, QPixmap> m_chevrons;
};

QLabel* rotulo(const QString& texto, QWidget* parent, const char* estilo = nullptr) {
    auto* l = new QLabel(texto, parent);
    l->setWordWrap(true);
    if (estilo) l->setProperty("vkText", QString::fromLatin1(estilo));
    return l;
}

// A blank code shows as "—". The letter spacing grows with the size: 5 pixels at 30, about 6.7 at
// 40. The text can be selected, so the code can also be copied by hand.
QLabel* codigoGrande(const QString& codigo, int pixels, QWidget* parent) {
    auto* l = new QLabel(codigo.isEmpty() ? QStringLiteral("—") : codigo, parent);
    QFont f = l->font();
    f.setPixelSize(pixels);
    f.setWeight(QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, pixels / 6.0);
    l->setFont(f);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}

// Auto-default is off so that a dialog's chosen default button keeps that role when the focus
// moves to this one.
QPushButton* botao(const QString& texto, AppIcon icone, const char* tipo, const QColor& cor,
                   QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setProperty("vkButton", QString::fromLatin1(tipo));
    b->setIcon(appIcon(icone, cor, 18));
    b->setAutoDefault(false);
    return b;
}

// The copy happens in any case; only the notice depends on the widget, which may be null or hidden
// once its sheet has closed.
void copiar(const QString& codigo, QWidget* ondeAvisar) {
    QGuiApplication::clipboard()->setText(codigo);
    if (ondeAvisar && ondeAvisar->isVisible())
        SnackBar::show(ondeAvisar, QStringLiteral("Codigo copiado."), kAvisoMs);
}

}  // namespace sigvel_remoto_assinaturas_screen_detail

namespace sras = sigvel_remoto_assinaturas_screen_detail;

// The dialog's parent is the top-level window, not the page, so the page's end does not delete it
// through Qt ownership; closeWithOwner gets the page itself, and the screen's destructor deletes a
// dialog still open.
SigvelCodigoGeradoDialog::SigvelCodigoGeradoDialog(const QString& titulo, const QString& codigo,
                                                   QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("sigvelCodigoGeradoDialog"));
    setWindowTitle(QStringLiteral("Codigo gerado"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 18);
    layout->setSpacing(12);
    auto* cabecalho = sras::rotulo(QStringLiteral("Codigo gerado"), this, "headlineSmall");
    layout->addWidget(cabecalho);
    if (!titulo.trimmed().isEmpty()) {
        auto* t = sras::rotulo(titulo.trimmed(), this, "titleMedium");
        t->setObjectName(QStringLiteral("sigvelCodigoTitulo"));
        t->setAlignment(Qt::AlignCenter);
        layout->addWidget(t);
    }
    m_codigo = sras::codigoGrande(codigo, 40, this);
    m_codigo->setObjectName(QStringLiteral("sigvelCodigoGerado"));
    m_codigo->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_codigo);
    auto* dica = sras::rotulo(
        QStringLiteral(
            "Passe este codigo para o cliente abrir no Varkendal Sigvel (modo Cliente) e assinar."),
        this);
    dica->setAlignment(Qt::AlignCenter);
    layout->addWidget(dica);
    auto* acoes = new QHBoxLayout;
    acoes->addStretch(1);
    const ResolvedTheme theme = themeOf(parentWidget() ? parentWidget() : this);
    m_copiar =
        sras::botao(QStringLiteral("Copiar"), AppIcon::contentCopy, "text", theme.colors.primary, this);
    m_copiar->setObjectName(QStringLiteral("sigvelCodigoCopiar"));
    m_fechar = new QPushButton(QStringLiteral("Fechar"), this);
    m_fechar->setObjectName(QStringLiteral("sigvelCodigoFechar"));
    m_fechar->setProperty("vkButton", QStringLiteral("filled"));
    m_fechar->setAutoDefault(false);
    // Enter closes it, as its filled "Fechar" does; "Copiar" takes Enter only with the focus.
    m_fechar->setDefault(true);
    acoes->addWidget(m_copiar);
    acoes->addWidget(m_fechar);
    layout->addLayout(acoes);
    // Copies the captured code and not the label's text, which would be "—" for a blank code.
    connect(m_copiar, &QPushButton::clicked, this, [this, codigo] { sras::copiar(codigo, this); });
    connect(m_fechar, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(460);
    m_fechar->setFocus();
}

// Builds the controller first, because the chips and buttons connect to it, then the widgets, and
// only then connects the signals and renders. render touches the model, the proxy, the load view,
// the button and its band, so it must not run before all of them exist.
SigvelRemotoAssinaturasScreen::SigvelRemotoAssinaturasScreen(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("sigvelRemotoAssinaturasScreen"));
    m_controller = new SigvelRemotoAssinaturasController(m_services.controller, this);
    const ResolvedTheme theme = themeOf(this);

    auto* acoes = new QWidget;
    auto* acoesLayout = new QHBoxLayout(acoes);
    acoesLayout->setContentsMargins(0, 0, 0, 0);
    m_atualizar = new QToolButton(acoes);
    m_atualizar->setObjectName(QStringLiteral("sigvelRemotoAtualizar"));
    m_atualizar->setAutoRaise(true);
    setButtonAppIcon(m_atualizar, AppIcon::refresh, QStringLiteral("Atualizar"));
    acoesLayout->addWidget(m_atualizar);
    // The layout makes the bar widget the bell's parent, which owns it from here on. The pointer
    // in the services is cleared so that nothing places the bell a second time.
    if (m_services.bell) acoesLayout->addWidget(m_services.bell);
    m_services.bell = nullptr;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeSettingsAppBar(QStringLiteral("Assinaturas remotas"), acoes, m_services.close));

    auto* topo = new QWidget(this);
    auto* topoLayout = new QVBoxLayout(topo);
    topoLayout->setContentsMargins(24, 12, 24, 8);
    topoLayout->setSpacing(10);
    auto* descricao = sras::rotulo(QStringLiteral("Crie um termo ou recibo e envie o codigo para o cliente "
                                                  "assinar no Varkendal Sigvel (modo Cliente)."),
                                   topo);
    descricao->setObjectName(QStringLiteral("sigvelRemotoDescricao"));
    descricao->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.onSurfaceVariant.name()));
    topoLayout->addWidget(descricao);

    auto* chipsArea = new PageScrollArea(Qt::Horizontal, topo);
    chipsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_chips = new QWidget(chipsArea);
    auto* chipsLayout = new QHBoxLayout(m_chips);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    chipsLayout->setSpacing(8);
    auto* grupo = new QButtonGroup(this);
    // Checking one chip unchecks the others; render relies on this and checks only the chip of the
    // current filter.
    grupo->setExclusive(true);
    for (const QString& filtro : SigvelRemotoAssinaturasController::filtros()) {
        auto* chip = new QPushButton(SigvelRemotoAssinaturasController::rotuloFiltro(filtro), m_chips);
        // This name is the key filtroChip searches by, so the prefix must be the same in both
        // places.
        chip->setObjectName(QStringLiteral("sigvelFiltro_") + filtro);
        chip->setProperty("vkChip", true);
        chip->setProperty("filtro", filtro);
        chip->setCheckable(true);
        grupo->addButton(chip);
        chipsLayout->addWidget(chip);
        connect(chip, &QPushButton::clicked, m_controller,
                [c = m_controller, filtro] { c->setFiltro(filtro); });
    }
    chipsLayout->addStretch(1);
    chipsArea->setWidget(m_chips);
    // Measured after the chips are in the row; an empty row would give too small a height.
    chipsArea->setFixedHeight(m_chips->sizeHint().height() + 6);
    topoLayout->addWidget(chipsArea);

    layout->addWidget(topo);

    using Column = RecordColumn<JsonObject>;
    std::vector<Column> colunas;
    // The one column holds the title, while the delegate takes the whole record to paint a card.
    colunas.push_back(Column::text(QStringLiteral("Documento"), &SigvelRemotoAssinaturasController::titulo));
    m_model = std::make_unique<RecordListModel<JsonObject>>(std::move(colunas));
    m_proxy = new RecordFilterProxy(this);
    m_proxy->setSourceModel(m_model.get());
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("sigvelRemotoLista"));
    m_lista->setAccessibleName(QStringLiteral("Documentos"));
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setUniformItemSizes(true);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_lista->setMouseTracking(true);
    m_lista->setItemDelegate(new sras::CartaoDelegate(m_lista));
    m_lista->setModel(m_proxy);
    m_lista->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // One face at a time: a list that could not be read shows the failure (over the cards kept),
    // never "Nenhum documento neste filtro." beside an error line.
    m_load = new LoadStateView(m_lista, this);
    m_load->setObjectName(QStringLiteral("sigvelRemotoCarga"));
    m_load->setEmptyText(QStringLiteral("Nenhum documento neste filtro."));
    // A retry during a reading is dropped here, and so is F5 below; the refresh button needs no
    // such test because render disables it meanwhile.
    connect(m_load, &LoadStateView::retryRequested, m_controller, [c = m_controller] {
        if (!c->state().carregando) c->carregar();
    });
    // The index comes from the proxy, and abrirDetalhe maps it to the record. The activated signal
    // adds opening by the Enter key to the click.
    const auto abrirLinha = [this](const QModelIndex& index) { abrirDetalhe(index.row()); };
    connect(m_lista, &QListView::clicked, this, abrirLinha);
    connect(m_lista, &QListView::activated, this, abrirLinha);
    layout->addWidget(m_load, 1);
    // The floating button rests in a band of its own under the list, never over its last cards.
    m_novoFaixa = new QWidget(this);
    m_novoFaixa->setObjectName(QStringLiteral("sigvelRemotoNovoFaixa"));
    layout->addWidget(m_novoFaixa);

    // Child of the screen but in no layout: posicionarNovo places it by hand, over the band that
    // keeps its room free.
    m_novo =
        sras::botao(QStringLiteral("Novo documento"), AppIcon::add, "filled", theme.colors.onPrimary, this);
    m_novo->setObjectName(QStringLiteral("sigvelRemotoNovo"));
    m_novo->setMinimumHeight(48);

    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 counts only while the focus is on this page or inside it, so another page in the same
    // window does not reload this list.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, m_controller, [c = m_controller] {
        if (!c->state().carregando) c->carregar();
    });
    connect(m_atualizar, &QToolButton::clicked, m_controller, [c = m_controller] { c->carregar(); });
    connect(m_novo, &QPushButton::clicked, this, &SigvelRemotoAssinaturasScreen::novoDocumento);
    connect(m_controller, &StateControllerBase::stateChanged, this, &SigvelRemotoAssinaturasScreen::render);
    connect(m_controller, &SigvelRemotoAssinaturasController::aviso, this,
            [this](const QString& texto) { SnackBar::show(this, texto, sras::kAvisoMs); });
    connect(m_controller, &SigvelRemotoAssinaturasController::detalhePronto, this,
            &SigvelRemotoAssinaturasScreen::mostrarDetalhe);
    connect(m_controller, &SigvelRemotoAssinaturasController::pdfPronto, this,
            [this](const QString& titulo, const QByteArray& bytes) {
                spawn(this, showPdfPreview(this, bytes, titulo));
            });
    connect(m_controller, &SigvelRemotoAssinaturasController::criado, this,
            &SigvelRemotoAssinaturasScreen::mostrarCodigoGerado);
    // The state starts with carregando true, so this first render leaves the refresh and create
    // buttons disabled until the list has been read.
    render();
    // The first reading starts from the event loop, once the constructor has returned, and is
    // dropped if the controller is gone by then. It does not test carregando as F5 does: the flag
    // is true from the start, and the test would keep the list from ever loading.
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->carregar(); });
}

// The code dialog belongs to the window and would outlive the page. deleteLater puts the deletion
// off to the event loop, so a handler of theirs that is still running can finish.
SigvelRemotoAssinaturasScreen::~SigvelRemotoAssinaturasScreen() {
    if (m_detalhe) m_detalhe->deleteLater();
    if (m_codigoDialog) m_codigoDialog->deleteLater();
}

// Null for a filter that has no chip; render tests for it.
QPushButton* SigvelRemotoAssinaturasScreen::filtroChip(const QString& filtro) const {
    return m_chips->findChild<QPushButton*>(QStringLiteral("sigvelFiltro_") + filtro);
}

// The records on view at this moment, in list order: filtered, and none while the load view shows
// something other than the list.
QList<JsonObject> SigvelRemotoAssinaturasScreen::cards() const {
    QList<JsonObject> out;
    if (!m_load->showsContent()) return out;
    for (int row = 0; row < m_proxy->rowCount(); ++row) out << m_model->recordAt(m_proxy->sourceRow(row));
    return out;
}

// row counts filtered rows. The rectangle is in the coordinates of the list's viewport and spans
// the whole row, side margins and gap included.
QRect SigvelRemotoAssinaturasScreen::cardRect(int row) const {
    return m_lista->visualRect(m_proxy->index(row, 0));
}

// Rendering is enough after a change of user, because it asks podeCriar again; the list is not
// read anew.
void SigvelRemotoAssinaturasScreen::sessionChanged() {
    render();
}

void SigvelRemotoAssinaturasScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    posicionarNovo();
}

// Keeps the button 24 pixels from the right and bottom edges. On a page of 1000 by 700, a button
// of 160 by 48 goes to (816, 628). The band is then 80 high and begins at 620, so 8 pixels
// separate the button from the list.
void SigvelRemotoAssinaturasScreen::posicionarNovo() {
    m_novo->adjustSize();
    m_novo->move(width() - m_novo->width() - 24, height() - m_novo->height() - 24);
    m_novoFaixa->setFixedHeight(m_novo->height() + 32);
    // isHidden tells whether the button itself was hidden. isVisible would also be false while the
    // page is not on screen yet, and the band would vanish with it.
    m_novoFaixa->setVisible(!m_novo->isHidden());
    m_novo->raise();
}

// Runs at every change of state, so it compares with what was shown last and refills the model or
// resets the filter only when that part differs. A change of criando alone touches just the
// buttons.
void SigvelRemotoAssinaturasScreen::render() {
    const SigvelRemotoAssinaturasState& s = m_controller->state();
    m_atualizar->setEnabled(!s.carregando);
    // Set before posicionarNovo, which shows or hides the band by the state of the button.
    m_novo->setVisible(m_controller->podeCriar());
    m_novo->setEnabled(!s.carregando && !s.criando);
    posicionarNovo();
    if (QPushButton* chip = filtroChip(s.filtro)) chip->setChecked(true);
    // While a reading runs the model keeps the earlier records, and the new ones go in when it
    // ends.
    if (!s.carregando && s.documentos != m_documentosMostrados) {
        m_documentosMostrados = s.documentos;
        m_model->setRecords(std::vector<JsonObject>(s.documentos.begin(), s.documentos.end()));
    }
    // A filter chosen during a reading marks its chip at once but reaches the list only in the
    // render after the reading ends.
    if (!s.carregando && s.filtro != m_filtroAplicado) {
        m_filtroAplicado = s.filtro;
        // The predicate outlives this call, so it holds a copy of the filter and not a reference
        // into the state.
        const QString filtro = s.filtro;
        // The status is lower-cased before the comparison and the filter is not, so filter values
        // have to be lower-case to match.
        m_proxy->setRecordPredicate<JsonObject>([filtro](const JsonObject& d) {
            return filtro == QLatin1String(kSigvelFiltroTodos) ||
                   SigvelRemotoAssinaturasController::status(d).toLower() == filtro;
        });
    }
    // Counted after the records and the predicate are in place, so a filter that matches nothing
    // counts as empty even when documents were loaded.
    const bool linhas = m_proxy->rowCount() > 0;
    m_load->setState(LoadState::from(s.carregando, s.erro, !linhas, linhas));
}

// Takes a filtered row. One without a source row opens nothing; otherwise the controller fetches
// the document and the sheet appears later, through detalhePronto.
void SigvelRemotoAssinaturasScreen::abrirDetalhe(int indiceFiltrado) {
    const int origem = m_proxy->sourceRow(indiceFiltrado);
    if (origem < 0) return;
    m_controller->abrirDetalhe(m_model->recordAt(origem));
}

// Builds the sheet afresh from the record received, after dismissing one still open. The record
// decides the buttons: the PDF pair needs a signed PDF, and "Cancelar" a document that can still
// be cancelled.
void SigvelRemotoAssinaturasScreen::mostrarDetalhe(const JsonObject& d) {
    if (m_detalhe) m_detalhe->dismiss();
    const ResolvedTheme theme = themeOf(this);
    using C = SigvelRemotoAssinaturasController;
    const qint64 id = C::id(d);
    const QString codigo = C::codigo(d);
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("sigvelRemotoDetalhe"));
    auto* col = new QVBoxLayout(corpo);
    col->setContentsMargins(8, 0, 8, 8);
    col->setSpacing(8);
    auto* status = sras::rotulo(C::rotuloStatus(C::status(d)), corpo, "titleSmall");
    status->setObjectName(QStringLiteral("sigvelDetalheStatus"));
    status->setStyleSheet(QStringLiteral("color: %1;").arg(sras::corStatus(C::status(d), theme).name()));
    col->addWidget(status);
    auto* legenda = sras::rotulo(QStringLiteral("Codigo de acesso"), corpo, "labelLarge");
    legenda->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.onSurfaceVariant.name()));
    col->addWidget(legenda);
    auto* codigoLabel = sras::codigoGrande(codigo, 30, corpo);
    codigoLabel->setObjectName(QStringLiteral("sigvelDetalheCodigo"));
    col->addWidget(codigoLabel);
    const QString assinante = d.text("assinanteNome");
    if (!assinante.isEmpty()) col->addWidget(sras::rotulo(QStringLiteral("Assinante: ") + assinante, corpo));
    const QString assinadoEm = d.text("assinadoEm");
    if (!assinadoEm.isEmpty())
        col->addWidget(sras::rotulo(QStringLiteral("Assinado em: ") + assinadoEm, corpo));

    auto* botoes = new QWidget(corpo);
    auto* flow = new FlowLayout(botoes, 8);
    flow->setContentsMargins(0, 8, 0, 0);
    auto* copiar = sras::botao(QStringLiteral("Copiar codigo"), AppIcon::contentCopy, "outlined",
                               theme.colors.primary, botoes);
    copiar->setObjectName(QStringLiteral("sigvelDetalheCopiar"));
    // Without a code the label above shows "—", and there is nothing to put on the clipboard.
    copiar->setEnabled(!codigo.isEmpty());
    flow->addWidget(copiar);
    // Stays null when the button is not offered. The buttons are connected further down, once the
    // sheet exists, because their handlers hold on to it.
    QPushButton* abrirPdf = nullptr;
    QPushButton* baixar = nullptr;
    if (C::temPdfAssinado(d)) {
        abrirPdf =
            sras::botao(QStringLiteral("Abrir PDF"), AppIcon::pdf, "filled", theme.colors.onPrimary, botoes);
        abrirPdf->setObjectName(QStringLiteral("sigvelDetalheAbrirPdf"));
        flow->addWidget(abrirPdf);
        baixar = sras::botao(QStringLiteral("Baixar / compartilhar"), AppIcon::share, "outlined",
                             theme.colors.primary, botoes);
        baixar->setObjectName(QStringLiteral("sigvelDetalheBaixar"));
        flow->addWidget(baixar);
    }
    QPushButton* cancelar = nullptr;
    if (C::podeCancelar(d)) {
        cancelar =
            sras::botao(QStringLiteral("Cancelar"), AppIcon::cancel, "outlined", theme.colors.error, botoes);
        cancelar->setObjectName(QStringLiteral("sigvelDetalheCancelar"));
        flow->addWidget(cancelar);
    }
    col->addWidget(botoes);
    col->addStretch(1);

    BottomSheet* sheet = showBottomSheet(this, C::titulo(d), corpo, 0.62, 0.4);
    m_detalhe = sheet;
    if (!sheet) return;
    // Found by its object name, as the title label is made by the sheet; a sheet without such a
    // label is left as it is.
    if (auto* t = sheet->findChild<QLabel*>(QStringLiteral("bottomSheetTitle"))) {
        QFont f = t->font();
        f.setPixelSize(22);
        t->setFont(f);
        t->setWordWrap(true);
    }
    // The user may close the sheet at any time, so the handlers keep a guarded pointer, which
    // turns null when the sheet is destroyed.
    const QPointer<BottomSheet> guarda(sheet);
    connect(copiar, &QPushButton::clicked, corpo, [guarda, codigo] { sras::copiar(codigo, guarda); });
    // The sheet closes before the PDF is fetched, so the preview opens over the page. The record
    // is captured by value, since the reference d is valid only during this call.
    if (abrirPdf)
        connect(abrirPdf, &QPushButton::clicked, this, [this, guarda, d] {
            if (guarda) guarda->dismiss();
            m_controller->abrirPdf(d);
        });
    // Unlike the preview, sharing leaves the sheet open.
    if (baixar) connect(baixar, &QPushButton::clicked, this, [this, d] { m_controller->baixarPdf(d); });
    // The sheet goes first and the question follows; only the number is needed from here on.
    if (cancelar)
        connect(cancelar, &QPushButton::clicked, this, [this, guarda, id] {
            if (guarda) guarda->dismiss();
            perguntarCancelamento(id);
        });
    copiar->setFocus();
}

// Only the answer "sim" cancels. "Voltar" carries an empty QVariant, whose text is empty, so it
// changes nothing.
void SigvelRemotoAssinaturasScreen::perguntarCancelamento(qint64 id) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::danger;
    options.title = QStringLiteral("Cancelar documento?");
    options.message = QStringLiteral("O codigo deixara de funcionar no Sigvel do cliente.");
    options.actions = {
        VarkenDialogAction{QStringLiteral("Voltar"), QVariant(), false, false},
        VarkenDialogAction{QStringLiteral("Cancelar documento"), QStringLiteral("sim"), true, true}};
    spawn(this, showVarkenDialog(this, std::move(options)), [this, id](QVariant resposta) {
        if (resposta.toString() == u"sim") m_controller->cancelar(id);
    });
}

void SigvelRemotoAssinaturasScreen::novoDocumento() {
    // One form at a time, and none while an earlier document is still being created.
    if (m_formulario || m_controller->state().criando) return;
    // The right is asked again at the press: the session may have changed since the page opened.
    if (!m_controller->podeCriar()) {
        SnackBar::show(this, SigvelRemotoAssinaturasController::textoSemPermissao(), sras::kAvisoMs);
        // Hides the button that the present session no longer allows.
        render();
        return;
    }
    abrirFormulario();
}

// Opens the form without blocking and goes on when it finishes. Only an accepted form that yields
// a document reaches criar; the controller's criado signal then brings up the code dialog.
void SigvelRemotoAssinaturasScreen::abrirFormulario() {
    auto* dialog = new SigvelRemotoNovoDocumentoDialog(this, m_services.picker);
    m_formulario = dialog;
    const QPointer<SigvelRemotoNovoDocumentoDialog> guarda(dialog);
    dialog->open();
    // The form is the screen's child: a screen gone has taken it along.
    spawn(this, awaitDialogFinished(dialog), [this, guarda](bool) {
        if (!guarda) return;
        // The document is copied out before the dialog is marked for deletion, so criar below does
        // not depend on the dialog any more.
        const std::optional<JsonObject> resultado =
            guarda->result() == QDialog::Accepted ? guarda->resultado() : std::nullopt;
        guarda->deleteLater();
        if (!resultado) return;
        m_controller->criar(*resultado);
    });
}

// Replaces a code dialog that is still open. A reply with a blank title shows no title line, and a
// blank code shows as "—".
void SigvelRemotoAssinaturasScreen::mostrarCodigoGerado(const JsonObject& resposta) {
    if (m_codigoDialog) m_codigoDialog->deleteLater();
    auto* dialog = new SigvelCodigoGeradoDialog(resposta.text("titulo"),
                                                SigvelRemotoAssinaturasController::codigo(resposta), this);
    m_codigoDialog = dialog;
    // Closing the dialog also destroys it, so each reply gets a new one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace vk
