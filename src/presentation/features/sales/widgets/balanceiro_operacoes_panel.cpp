/*
 * Shows the finished weighing codes as a searchable list of cards and turns clicks, taps and keys
 * on them into controller actions. Data flows one way: the controller gives the visible records,
 * render() copies them into the model, and the delegate paints each card straight from its record.
 * Input flows back as row numbers, which the panel checks against the model and resolves to
 * records before it spawns executar(). Both the section's controller and the panel's own
 * controller announce state changes, and both lead to render(), which also picks the page and
 * opens or closes the busy card. Dialogs, messages and previews are reached through callbacks that
 * the constructor hands to the controller before it connects any signal.
 */
#include "presentation/features/sales/widgets/balanceiro_operacoes_panel.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/balanceiro_section_controller.h"
#include "presentation/features/sales/utils/balanceiro_operacoes_finalizadas.h"
#include "presentation/features/sales/widgets/detalhe_operacao_carga_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/row_activation.h"
#include "presentation/widgets/search_field_icon.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace balanceiro_operacoes_panel_detail {

// Null stands for an absent model, an invalid index or a row past the end. The pointer leads into
// the model's own storage, so use it at once and don't keep it across a change of the records.
const JsonObject* entryAt(BalanceiroOperacoesModel* model, const QModelIndex& index) {
    if (!model || !index.isValid() || index.row() >= model->rowCount()) return nullptr;
    return &model->recordAt(index.row());
}

// A font sized in pixels reports a point size of -1, so 10.5 is used in that case. Otherwise the
// code is drawn half a point larger than the row's text: a 10 pt base gives 10.5 pt.
QFont monoBoldFont(const QFont& base) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() + 0.5 : 10.5);
    f.setBold(true);
    return f;
}

}  // namespace balanceiro_operacoes_panel_detail

// --- Rows ---------------------------------------------------------------------------------------

BalanceiroOperacaoRowDelegate::BalanceiroOperacaoRowDelegate(BalanceiroOperacoesModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

// The height is 64 + 4 = 68 for each row, and the index is ignored. The list is told that its
// items have uniform sizes, so a height that depended on the record would break its layout.
QSize BalanceiroOperacaoRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    int width = 320;
    // Inside a view the card spans the viewport but is never narrower than 240: a viewport of 200
    // still gives 240. The 320 above serves only an option that carries no view.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        width = std::max(240, view->viewport()->width());
    return QSize(width, kRowHeight + kGap);
}

// Painting, hit testing and the panel's keyboard menu share this one calculation, so the button is
// clicked where it is drawn. For an item at 0,0 that is 400 wide and 68 high, the card is 64 high
// and the button's square starts at x = 399 - 44 = 355 and y = (64 - 36) / 2 = 14.
QRect BalanceiroOperacaoRowDelegate::menuRect(const QRect& item) {
    const QRect card = item.adjusted(0, 0, 0, -kGap);
    return QRect(card.right() - 44, card.top() + (card.height() - 36) / 2, 36, 36);
}

// The base class is never called: background, badge, texts and button are all drawn here, from
// left to right. The text column is what remains between the round badge and the menu button.
void BalanceiroOperacaoRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    namespace d = balanceiro_operacoes_panel_detail;
    const JsonObject* entry = d::entryAt(m_model, index);
    // Leaving before save() keeps save() and restore() paired. The view uses the same painter for
    // the other rows, so an unbalanced exit would leak opacity, pen and font into them.
    if (!entry) return;
    const LinhaListaOperacao row = linhaListaOperacao(*entry);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (row.esmaecida) painter->setOpacity(0.45);
    // One pixel is taken off each side for the outline, and the gap comes off the bottom as well:
    // an item 68 high gets a card 62 high, and neighbouring cards stay apart.
    const QRectF card = QRectF(option.rect.adjusted(1, 1, -1, -kGap - 1));
    QPainterPath path;
    path.addRoundedRect(card, 10, 10);
    QColor base = option.palette.color(QPalette::Base);
    if (option.state & QStyle::State_MouseOver) base = base.darker(104);
    painter->fillPath(path, base);
    QColor divider = option.palette.color(QPalette::Mid);
    divider.setAlphaF(0.6);
    painter->setPen(QPen(divider, 1));
    painter->drawPath(path);

    const QColor text = option.palette.color(QPalette::Text);
    QColor secondary = text;
    secondary.setAlphaF(0.72);
    const QColor accent = option.palette.color(QPalette::Highlight);

    // The round badge.
    const QRectF badge(card.left() + 12, card.center().y() - 18, 36, 36);
    QColor badgeFill = accent;
    badgeFill.setAlphaF(0.16);
    painter->setPen(Qt::NoPen);
    painter->setBrush(badgeFill);
    painter->drawEllipse(badge);
    // The pixmap is made for the device's pixel ratio, so the 20 px icon stays sharp on a scaled
    // screen. The offset of 10 below is half its size, which centres it in the badge.
    const QPixmap icon = appIconPixmap(row.carga ? AppIcon::truck : AppIcon::scale, text, 20,
                                       painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
    painter->drawPixmap(QPointF(badge.center().x() - 10, badge.center().y() - 10), icon);

    const QRect menu = menuRect(option.rect);
    const int left = static_cast<int>(badge.right()) + 12;
    // The text stops 8 px before the button. In an item 400 wide the badge ends at 49, so left is
    // 61, the button starts at 355 and right is 347, which leaves 286 px for the code and what
    // follows it.
    const int right = menu.left() - 8;
    const QFont mono = d::monoBoldFont(option.font);
    const QFontMetrics monoMetrics(mono);
    const int titleTop = static_cast<int>(card.top()) + 9;
    const int titleH = monoMetrics.height();
    painter->setFont(mono);
    painter->setPen(text);
    // The 4 px of slack keep a code that fits from being elided by rounding. On a very narrow row
    // right can fall below left, and max(0, ...) keeps the width from going negative.
    const int codeW = std::min(monoMetrics.horizontalAdvance(row.codigo) + 4, std::max(0, right - left));
    painter->drawText(QRect(left, titleTop, codeW, titleH), Qt::AlignLeft | Qt::AlignVCenter,
                      monoMetrics.elidedText(row.codigo, Qt::ElideRight, codeW));
    int x = left + codeW + 10;
    // The rest of the first line depends on the kind of row: a weighing shows its title, elided to
    // the space left, while a load shows its status pill, or nothing when the status is empty.
    if (!row.carga) {
        QFont f = option.font;
        f.setWeight(QFont::DemiBold);
        const QFontMetrics fm(f);
        painter->setFont(f);
        painter->drawText(QRect(x, titleTop, std::max(0, right - x), titleH),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(row.titulo, Qt::ElideRight, std::max(0, right - x)));
    } else if (!row.badge.isEmpty()) {
        QFont f = option.font;
        // The floor of 7 also covers a font sized in pixels, whose point size of -1 would
        // otherwise end up at -2.5.
        f.setPointSizeF(std::max(7.0, f.pointSizeF() - 1.5));
        f.setBold(true);
        const QFontMetrics fm(f);
        const QRectF pill(x, titleTop + 1, fm.horizontalAdvance(row.badge) + 14, titleH - 2);
        // The colour is chosen by the exact text of the label. If the wording changes where the
        // row is built, this comparison has to change with it, or a cancelled load turns orange.
        const bool erro = row.badge == QLatin1String("Cancelada");
        const QColor fg = erro ? VarkenDialog::errorColor() : QColor::fromRgb(0xE6, 0x7E, 0x22);
        QColor bg = fg;
        bg.setAlphaF(0.15);
        painter->setPen(Qt::NoPen);
        painter->setBrush(bg);
        painter->drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter->setFont(f);
        painter->setPen(fg);
        painter->drawText(pill, Qt::AlignCenter, row.badge);
    }

    painter->setFont(option.font);
    painter->setPen(secondary);
    const QFontMetrics fm(option.font);
    const int subTop = titleTop + titleH + 3;
    const int subH = static_cast<int>(card.bottom()) - 6 - subTop;
    // A load's second line may wrap onto two lines. Any other row gets one line, elided
    // beforehand. The height passed to drawText() is limited to that many lines and to 6 px above
    // the card's bottom, and drawText() clips what goes beyond it.
    const int lines = row.carga ? 2 : 1;
    QString sub = row.subtitulo;
    if (lines == 1) sub = fm.elidedText(sub, Qt::ElideRight, std::max(0, right - left));
    int flags = int(Qt::AlignLeft) | int(Qt::AlignTop);
    if (lines > 1) flags |= int(Qt::TextWordWrap);
    painter->drawText(
        QRect(left, subTop, std::max(0, right - left), std::min(subH, fm.lineSpacing() * lines)), flags, sub);

    // The "Ações" button.
    painter->setOpacity(1.0);
    if (row.esmaecida) painter->setOpacity(0.45);
    painter->drawPixmap(menu.center() - QPoint(10, 10),
                        appIconPixmap(AppIcon::moreVert, text, 20,
                                      painter->device() ? painter->device()->devicePixelRatioF() : 1.0));
    painter->restore();
}

// Acts on the release of the left button. The mouse position and option.rect are both in viewport
// coordinates, so they can be compared directly, while the menu gets the global position because
// it opens as its own window.
bool BalanceiroOperacaoRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                                const QStyleOptionViewItem& option,
                                                const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && index.isValid()) {
            const QPoint pos = mouse->position().toPoint();
            // The button lies inside the card, so it has to be tested first. With the order
            // reversed, a click on it would count as a tap on the row.
            if (menuRect(option.rect).contains(pos)) {
                Q_EMIT menuRequested(index.row(), mouse->globalPosition().toPoint());
                return true;
            }
            // The gap below the card is not part of the row: in an item 68 high, a release in the
            // last 4 px emits nothing and goes on to the base class.
            if (option.rect.adjusted(0, 0, 0, -kGap).contains(pos)) {
                Q_EMIT rowActivated(index.row());
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// --- Panel --------------------------------------------------------------------------------------

BalanceiroOperacoesPanel::BalanceiroOperacoesPanel(BalanceiroSectionController& section,
                                                   BalanceiroOperacoesController::Services services,
                                                   QWidget* parent)
    : QWidget(parent), m_section(&section) {
    setObjectName(QStringLiteral("balanceiroOperacoesPanel"));
    // The section is kept as a plain pointer and read on every render, so it has to outlive the
    // panel. The new controller is a child of the panel.
    m_controller = new BalanceiroOperacoesController(section, std::move(services), this);

    // The controller keeps these callbacks and may call one from a task that is still running when
    // the panel goes away. They hold a QPointer instead of this, so they see null then and not a
    // dangling pointer.
    QPointer<BalanceiroOperacoesPanel> self(this);
    BalanceiroOperacoesController::Ui ui;
    // False for a destroyed panel and also for one that is hidden, for example behind another
    // page, since isVisible() needs the ancestors to be shown too.
    ui.montado = [self] { return self && self->isVisible(); };
    ui.showMessage = [self](const QString& text) {
        if (self) SnackBar::show(self.data(), text);
    };
    // The lambda passes on the dialog's task and does not await it, so it is not a coroutine
    // itself and no suspended frame depends on its captures.
    ui.confirm = [self](Pergunta pergunta) -> QCoro::Task<bool> {
        return showConfirmActionDialog(self.data(), std::move(pergunta.titulo), std::move(pergunta.texto),
                                       std::move(pergunta.sim), std::move(pergunta.nao), pergunta.destrutiva);
    };
    ui.copyText = [](QString text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    };
    ui.showDetail = [self](DetalheOperacaoCargaDados dados, QList<ItemMenuOperacao> botoes) {
        return showDetalheOperacaoCargaDialog(self.data(), std::move(dados), std::move(botoes));
    };
    ui.askPdfOptions = [self]() { return showGerarPdfA4Dialog(self.data()); };
    ui.showCupomPdf = [self](CargaCupomDados cupom) {
        PdfPreviewScreen::Options options;
        options.title = QStringLiteral("Cupom ") + cupom.codigoOperacao;
        options.initialFormat = CouponFormat::mm80;
        options.build = cargaCupomPdfLayout(cupom);
        return showPdfPreviewScreen(self.data(), std::move(options));
    };
    ui.showPdfA4 = [self](QString title, OperacaoCargaPdfDados dados) {
        PdfPreviewScreen::Options options;
        options.title = std::move(title);
        options.build = operacaoCargaPdfLayout(std::move(dados));
        return showPdfPreviewScreen(self.data(), std::move(options));
    };
    ui.showTermoPdf = [self](QString title, QByteArray pdf) {
        // The two arguments swap places here: the callback receives the title first, the preview
        // takes the PDF first.
        return showPdfPreview(self.data(), std::move(pdf), std::move(title));
    };
    m_controller->setUi(std::move(ui));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* check = new QLabel(this);
    check->setPixmap(
        appIconPixmap(AppIcon::checkCircle, palette().color(QPalette::Highlight), 22, devicePixelRatioF()));
    header->addWidget(check);
    auto* title = new QLabel(QStringLiteral("Códigos finalizados"), this);
    title->setObjectName(QStringLiteral("balanceiroOperacoesTitulo"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 2);
    title->setFont(titleFont);
    header->addWidget(title, 1);
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("balanceiroOperacoesAtualizar"));
    setButtonAppIcon(m_refresh, AppIcon::refresh, QStringLiteral("Atualizar"));
    header->addWidget(m_refresh);
    column->addLayout(header);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("balanceiroOperacoesBusca"));
    m_search->setPlaceholderText(QStringLiteral("Buscar por código, placa ou material..."));
    m_search->setAccessibleName(QStringLiteral("Buscar por código, placa ou material"));
    new SearchFieldIcon(m_search, appIcon(AppIcon::search, palette().color(QPalette::PlaceholderText), 18));
    m_search->setClearButtonEnabled(true);
    column->addWidget(m_search);

    // The three pages share one place and render() decides which is shown. The layout is created
    // without a parent and gets one when the column takes it in, after the pages have been added.
    m_stack = new QStackedLayout;
    m_progress = form_parts::busyPage(this);
    m_progress->setObjectName(QStringLiteral("balanceiroOperacoesCarregando"));
    m_stack->addWidget(m_progress);

    // The column gives the model its text for a row, but the cards don't use it: the delegate
    // reads the whole record.
    m_model = new BalanceiroOperacoesModel(
        {RecordColumn<JsonObject>::text(QStringLiteral("Código"),
                                        [](const JsonObject& e) { return e.text("codigo_operacao"); })},
        this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("balanceiroOperacoesLista"));
    m_list->setAccessibleName(QStringLiteral("Operações finalizadas"));
    m_list->setModel(m_model);
    // Moves with no button pressed must reach the list for the shade that paint() gives the row
    // under the pointer.
    m_list->setMouseTracking(true);
    // Rows can't be selected, yet the list still has a current index, and the Enter and menu keys
    // work on that one.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lets the panel's background show through the gaps between the cards.
    m_list->viewport()->setAutoFillBackground(false);
    // setItemDelegate() doesn't take ownership, so the list is given as the parent to delete the
    // delegate with it. The model must exist by now, as the delegate keeps its pointer.
    auto* delegate = new BalanceiroOperacaoRowDelegate(m_model, m_list);
    m_list->setItemDelegate(delegate);
    m_stack->addWidget(m_list);

    m_emptyView = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(m_emptyView);
    // One part of stretch above and two below place the icon and its text about a third of the way
    // down, not in the middle.
    emptyColumn->addStretch(1);
    m_emptyIcon = new QLabel(m_emptyView);
    m_emptyIcon->setPixmap(
        appIconPixmap(AppIcon::scale, palette().color(QPalette::PlaceholderText), 48, devicePixelRatioF()));
    emptyColumn->addWidget(m_emptyIcon, 0, Qt::AlignCenter);
    m_empty = new QLabel(m_emptyView);
    m_empty->setObjectName(QStringLiteral("balanceiroOperacoesVazio"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("QLabel { color: palette(placeholder-text); }"));
    emptyColumn->addWidget(m_empty, 0, Qt::AlignCenter);
    emptyColumn->addStretch(2);
    m_stack->addWidget(m_emptyView);
    column->addLayout(m_stack, 1);

    connect(m_refresh, &QToolButton::clicked, this,
            [this] { spawn(m_controller, m_controller->recarregar()); });
    // Typing filters nothing here. The text goes to the controller, and render() shows whatever
    // operacoesVisiveis() then returns.
    connect(m_search, &QLineEdit::textChanged, m_controller, &BalanceiroOperacoesController::setBusca);
    connect(delegate, &BalanceiroOperacaoRowDelegate::menuRequested, this,
            &BalanceiroOperacoesPanel::showMenu);
    // From the keyboard the menu key (or Shift+F10) opens the current row's "Ações".
    m_list->installEventFilter(this);
    // A tap on a load's row opens its detail, and Enter on the current row does the same.
    const auto openDetail = [this](int row) {
        // The check has to come before recordAt(), which is read here before runOn() makes its own
        // check. A row that is not a load is ignored, since only loads open a detail this way.
        if (row < 0 || row >= m_model->rowCount()) return;
        if (isCargaOperacaoFinalizada(m_model->recordAt(row))) runOn(row, AcaoOperacaoFinalizada::detail);
    };
    connect(delegate, &BalanceiroOperacaoRowDelegate::rowActivated, this, openDetail);
    // QListView also emits activated for mouse clicks, on some platforms for a single one. The
    // delegate's rowActivated already handles the mouse, so letting those through would open the
    // detail twice.
    connect(m_list, &QListView::activated, this, [this, openDetail](const QModelIndex& index) {
        if (activatedByEnter(m_list)) openDetail(index.row());
    });
    keepEnterOnRows(m_list);
    // Two sources are needed because the loading flag lives in the section's state, while the
    // search text and the busy flag live in this panel's controller.
    connect(m_controller, &StateControllerBase::stateChanged, this, &BalanceiroOperacoesPanel::render);
    connect(m_section, &StateControllerBase::stateChanged, this, &BalanceiroOperacoesPanel::render);
    render();
}

// Both members are QPointers: a menu that has closed and deleted itself reads as null here, so it
// is not deleted twice.
BalanceiroOperacoesPanel::~BalanceiroOperacoesPanel() {
    if (m_busy) m_busy->deleteLater();
    if (m_menu) m_menu->deleteLater();
}

QRect BalanceiroOperacoesPanel::menuRect(int row) const {
    return BalanceiroOperacaoRowDelegate::menuRect(m_list->visualRect(m_model->index(row, 0)));
}

// Can be called at any time and as often as needed, because it works from the current state alone.
// The model is filled first, since the choice of page depends on its row count.
void BalanceiroOperacoesPanel::render() {
    const QList<JsonObject> visiveis = m_controller->operacoesVisiveis();
    std::vector<JsonObject> records(visiveis.begin(), visiveis.end());
    // Many state changes leave the rows alone, such as the busy flag going on or off. Comparing
    // first avoids replacing the list's contents for those.
    if (records != m_model->records()) m_model->setRecords(std::move(records));
    QWidget* page = m_list;
    // Loading wins over the rest: the progress page shows even when the model still holds rows
    // from before.
    if (m_section->state().loadingLists) {
        page = m_progress;
    } else if (m_model->rowCount() == 0) {
        // A search of blanks only counts as no search, so "  " on an empty list says that there
        // are no codes, not that nothing was found.
        m_empty->setText(m_controller->state().busca.trimmed().isEmpty()
                             ? QStringLiteral("Nenhum código finalizado")
                             : QStringLiteral("Nenhuma operação encontrada"));
        page = m_emptyView;
    }
    if (m_stack->currentWidget() != page) m_stack->setCurrentWidget(page);

    // The progress card that holds the screen while a load action reads the server.
    const bool ocupado = m_controller->state().ocupado;
    // Acts only when the flag and the card disagree, so repeated renders during one action don't
    // stack up cards.
    if (ocupado && !m_busy) {
        QDialog* busy = createCargaBusyIndicator(this);
        m_busy = busy;
        busy->show();
    } else if (!ocupado && m_busy) {
        m_busy->hide();
        m_busy->deleteLater();
        // deleteLater() leaves the object alive until the event loop runs, and so the QPointer
        // stays set. Without clear(), an action starting before that would find the old, hidden
        // card and show none.
        m_busy.clear();
    }
}

// Row numbers arrive from events and may no longer fit the model; with three rows, row 3 is
// dropped. The check guards recordAt().
void BalanceiroOperacoesPanel::runOn(int row, AcaoOperacaoFinalizada acao) {
    if (row < 0 || row >= m_model->rowCount()) return;
    spawn(m_controller, m_controller->executar(m_model->recordAt(row), acao));
}

bool BalanceiroOperacoesPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Without a current row this is -1, which the test below rejects, and the key then goes on
        // to the list.
        const int row = m_list->currentIndex().row();
        const bool menuKey =
            key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() & Qt::ShiftModifier);
        if (menuKey && row >= 0 && row < m_model->rowCount()) {
            // Under the row's button, as its click opens it.
            showMenu(row, m_list->viewport()->mapToGlobal(menuRect(row).bottomLeft()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BalanceiroOperacoesPanel::showMenu(int row, QPoint globalPos) {
    if (row < 0 || row >= m_model->rowCount()) return;
    // A copy, not a reference: the menu stays open after this function returns, and a render may
    // replace the records meanwhile. The chosen action then still runs on the record the menu was
    // opened for, whatever now stands in that row.
    const JsonObject entry = m_model->recordAt(row);
    if (m_menu) m_menu->deleteLater();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("balanceiroOperacaoAcoes"));
    menu->setToolTip(QStringLiteral("Ações"));
    // The menu deletes itself on closing, which sets m_menu to null, so openMenu() returns a menu
    // only while one exists.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ItemMenuOperacao& item : m_controller->menu(entry)) {
        QAction* action = menu->addAction(item.rotulo);
        action->setObjectName(item.valor);
        action->setEnabled(item.habilitado);
        // Destructive entries carry their mark in the error colour.
        if (item.destrutivo)
            action->setIcon(appIcon(
                item.acao == AcaoOperacaoFinalizada::remove ? AppIcon::deleteOutline : AppIcon::cancel,
                VarkenDialog::errorColor(), 18));
        // The item belongs to a temporary list that ends with the loop, so the action is copied
        // out. The lambda captures it and the record by value because it runs long after both are
        // gone.
        const AcaoOperacaoFinalizada acao = item.acao;
        QPointer<BalanceiroOperacoesController> controller(m_controller);
        connect(action, &QAction::triggered, this, [controller, entry, acao] {
            if (controller) spawn(controller.data(), controller->executar(entry, acao));
        });
    }
    m_menu = menu;
    // popup() returns at once, unlike exec(), so the menu has to live on the heap and m_menu has
    // to be set beforehand.
    menu->popup(globalPos);
}

}  // namespace vk
