/*
 * Shows the searchable list of payees and answers the questions its controller asks the user.
 * Input goes to PaymentUserManagementController; its stateChanged signal leads to render(), which
 * rebuilds the rows when they differ and makes them in batches as the list scrolls. In the other
 * direction the controller calls the prompt methods, coroutines that open a form, a confirmation
 * or the detail sheet and resume it with the answer. closeWith() ends the page once, and
 * openPaymentUserManagementPage() hosts the page in a dialog and hands that result to its caller.
 */
#include "presentation/features/pagamentos/view/payment_user_management_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/contrast.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/pagamentos/view/user_detail_sheet.h"
#include "presentation/features/pagamentos/widgets/pix_name_confirm_dialog.h"
#include "presentation/features/pagamentos/widgets/user_form_dialog.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_avatar.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_save.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/search_field_icon.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRectF>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <coroutine>
#include <memory>

namespace vk {

namespace payment_user_management_screen_detail {

// These are indexes into m_pages, so they must match the order in which the constructor adds the
// two pages.
enum Page { contentPage = 0, pendingPage = 1 };

// One payee of the list: a click or Enter opens it.
class PayeeRow : public QFrame {
  public:
    // Strong focus lets Tab as well as a click reach the row, which the key handling below depends
    // on.
    explicit PayeeRow(QWidget* parent) : QFrame(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover, true);
    }
    // May be empty; the mouse and key handlers test it before calling.
    std::function<void()> activated;
    void setColors(const QColor& divider, const QColor& hover) {
        m_divider = divider;
        m_hover = hover;
    }

  protected:
    // Painted, not styled: a style sheet per row costs more than the whole list.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (underMouse() || hasFocus()) p.fillRect(rect(), m_hover);
        // Drawn after the tint, so the one-pixel divider stays visible on a hovered row.
        p.fillRect(QRect(0, height() - 1, width(), 1), m_divider);
        // The hover's tint alone is too faint to tell the focused row (1.2:1): the ring of the
        // application's controls, inside the row's edge.
        if (hasFocus()) {
            const QColor ring = focusRingColor(palette().color(QPalette::Window), m_hover);
            p.setPen(QPen(ring, 2));
            p.setBrush(Qt::NoBrush);
            // A two-pixel pen reaches one pixel to either side of its path, so the path lies one
            // pixel inside the row and the whole stroke stays within it.
            p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }
    void enterEvent(QEnterEvent* event) override {
        QFrame::enterEvent(event);
        // paintEvent reads the hover and focus state directly, so a change of either has to ask
        // for a repaint; the next three handlers do the same.
        update();
    }
    void leaveEvent(QEvent* event) override {
        QFrame::leaveEvent(event);
        update();
    }
    void focusInEvent(QFocusEvent* event) override {
        QFrame::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QFrame::focusOutEvent(event);
        update();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release inside the row, so a press that is dragged off it can still be
        // abandoned. The base handler runs on this row afterwards, so the callback must not delete
        // it on the spot.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && activated)
            activated();
        QFrame::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
             event->key() == Qt::Key_Space) &&
            activated) {
            activated();
            // The key is used up here; passing it on could let the surrounding dialog act on the
            // same Enter.
            return;
        }
        QFrame::keyPressEvent(event);
    }

  private:
    QColor m_divider;
    QColor m_hover;
};

// Resumes once the sheet is dismissed or destroyed (through the event loop, never inside
// the sheet's own teardown).
struct SheetClosedAwaiter {
    QPointer<BottomSheet> sheet;
    // A sheet that is already gone would send no further signal, so the coroutine goes on without
    // suspending.
    bool await_ready() const noexcept { return sheet.isNull(); }
    void await_suspend(std::coroutine_handle<> handle) {
        // Dismissal and destruction can both be reported for one sheet, and resuming a coroutine
        // twice is undefined. The flag and the connection list are shared by the copies of the
        // lambda that the two connections hold.
        auto resumed = std::make_shared<bool>(false);
        auto connections = std::make_shared<QList<QMetaObject::Connection>>();
        const auto resume = [handle, resumed, connections] {
            if (*resumed) return;
            *resumed = true;
            for (const auto& c : *connections) QObject::disconnect(c);
            // Queued on the application object, which outlives the sheet, so the coroutine
            // continues after the signal's sender has finished its work.
            QMetaObject::invokeMethod(
                qApp, [handle] { handle.resume(); }, Qt::QueuedConnection);
        };
        // The list is filled after the lambda was made; the lambda sees both entries because it
        // holds the shared pointer and not a copy of the list.
        connections->append(QObject::connect(sheet, &BottomSheet::dismissed, qApp, resume));
        connections->append(QObject::connect(sheet, &QObject::destroyed, qApp, resume));
    }
    void await_resume() const noexcept {}
};

QLabel* subtitle(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setProperty("vkText", QStringLiteral("bodySmall"));
    // Payee data is shown literally, even when it contains something that looks like markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A line cut with an ellipsis to the width it gets.
class ElidedLabel : public QLabel {
  public:
    ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), m_full(text) {
        setTextFormat(Qt::PlainText);
        setMinimumWidth(40);
        // The Ignored policy stops the text's own width from becoming the layout's wish, so the
        // label can shrink down to the 40-pixel minimum.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(text);
        setToolTip(text);
    }
    QString fullText() const { return m_full; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Cut again from m_full and not from the text on show, so a label that grows wider gets
        // its lost characters back.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

  private:
    QString m_full;
};

// A row's name: whole when the row has room for it, else cut with an ellipsis (the tooltip and
// the detail sheet show it whole), so that a company's long name never widens the list past its
// view. It takes no more room than its whole text, so the mark of a missing document follows its
// end.
class NameLabel : public ElidedLabel {
  public:
    NameLabel(const QString& text, QWidget* parent) : ElidedLabel(text, parent) { fitWhole(); }

  protected:
    void changeEvent(QEvent* event) override {
        ElidedLabel::changeEvent(event);
        // A new font or style changes the width of the text, and the old maximum would cut the
        // name or leave a gap after it.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitWhole();
    }

  private:
    void fitWhole() {
        // The maximum is the text's width plus margins and one spare pixel, so a whole name is not
        // elided for want of a pixel. It does not go below the minimum: a name 25 pixels wide
        // still gets 40.
        const QMargins m = contentsMargins();
        setMaximumWidth(std::max(minimumWidth(), fontMetrics().horizontalAdvance(fullText()) + m.left() +
                                                     m.right() + 2 * margin() + 1));
    }
};

}  // namespace payment_user_management_screen_detail

// Asks for the shown code before a deletion and returns true when it was typed and confirmed.
// Enter and the delete button share one check; a wrong code leaves the dialog open for another
// try. The strings are taken by value because they must outlive the suspension at co_await.
OwnedTask<bool> confirmDeleteWithRandomCode(QWidget* context, QString displayName, QString code) {
    using C = PaymentUserManagementController;
    // Built without a parent and handed to the dialog through options.details.
    auto* details = new QWidget;
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* box = new QLabel(code, details);
    box->setObjectName(QStringLiteral("deleteCode"));
    box->setAlignment(Qt::AlignCenter);
    box->setMinimumHeight(56);
    QFont big = box->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 10);
    box->setFont(big);
    const ResolvedTheme theme = themeOf(context);
    box->setStyleSheet(QStringLiteral("QLabel#deleteCode { background: %1; color: %2; border-radius: 10px; }")
                           .arg(theme.colors.errorContainer.name(), theme.colors.onErrorContainer.name()));
    column->addWidget(box);
    auto* caption = new QLabel(QStringLiteral("Digite o código de 4 números"), details);
    column->addWidget(caption);
    auto* field = new QLineEdit(details);
    field->setObjectName(QStringLiteral("deleteCodeField"));
    field->setAccessibleName(QStringLiteral("Digite o código de 4 números"));
    // The pattern accepts zero to four digits, so a partial code counts as acceptable input.
    // QLineEdit sends returnPressed just for acceptable input, so Enter after two digits reaches
    // the check and shows the error instead of doing nothing.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), field));
    field->setMaxLength(4);
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setMinimumHeight(36);
    caption->setBuddy(field);
    column->addWidget(field);
    auto* error = new QLabel(details);
    error->setObjectName(QStringLiteral("deleteCodeError"));
    QPalette p = error->palette();
    p.setColor(QPalette::WindowText, VarkenDialog::errorColor());
    error->setPalette(p);
    error->setWordWrap(true);
    error->hide();
    column->addWidget(error);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::danger;
    options.title = QStringLiteral("Excluir cadastro");
    options.message = C::deleteCodeMessage(displayName);
    options.details = details;
    options.actions = {{QStringLiteral("Cancelar"), QVariant(false), false, false},
                       {QStringLiteral("Excluir cadastro"), QVariant(true), true, true}};
    // Guarded, because the dialog may be destroyed with its owner while this coroutine is
    // suspended.
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    // The typed code guards the deletion: Enter in the code field confirms it.
    if (QPushButton* confirm = dialog->actionButton(QStringLiteral("Excluir cadastro")))
        confirm->setDefault(true);
    // A click beside the dialog does not close it, so a half-typed code is not lost by accident.
    dialog->setBarrierDismissible(false);
    QPointer<QLineEdit> fieldGuard = field;
    QPointer<QLabel> errorGuard = error;
    // Captures guarded pointers and a copy of the code, since the lambda is kept by the dialog's
    // handler and by the field's connection.
    const auto attempt = [dialog, fieldGuard, errorGuard, code] {
        if (!dialog || !fieldGuard) return;
        if (C::deleteCodeMatches(fieldGuard->text(), code)) {
            dialog->closeWith({QString(), QVariant(true)});
            return;
        }
        if (errorGuard) {
            errorGuard->setText(C::wrongDeleteCodeMessage(code));
            errorGuard->show();
        }
        // Puts the cursor back in the field after a wrong code, ready for the next try.
        fieldGuard->setFocus(Qt::OtherFocusReason);
    };
    dialog->setActionHandler([dialog, attempt](const VarkenDialogAction& action) {
        if (!dialog) return;
        // The action's value tells the buttons apart: false closes at once, true has to pass the
        // code check first.
        if (!action.value.toBool()) {
            dialog->closeWith({QString(), QVariant(false)});
            return;
        }
        attempt();
    });
    QObject::connect(field, &QLineEdit::returnPressed, dialog, attempt);
    dialog->open();
    field->setFocus(Qt::OtherFocusReason);
    QDialog* raw = dialog.data();
    const bool finished = co_await awaitDialogFinished(raw);
    // A dialog that was destroyed or did not finish counts as a refusal, so nothing is deleted
    // without an explicit yes.
    const bool confirmed = finished && dialog && dialog->chosenValue().toBool();
    if (dialog) dialog->deleteLater();
    co_return confirmed;
}

PaymentUserManagementScreen::PaymentUserManagementScreen(SalesLocalDataSource& dataSource, Options options,
                                                         QWidget* parent)
    : QWidget(parent), m_dataSource(dataSource), m_options(std::move(options)) {
    namespace d = payment_user_management_screen_detail;
    setObjectName(QStringLiteral("paymentUserManagementScreen"));
    // The screen passes itself as the object that answers the controller's prompts. The controller
    // is made before the widgets because their connections below use it.
    m_controller = new PaymentUserManagementController(dataSource, *this, m_options.controller, this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // An embedded screen has no bar and so no back button of its own.
    if (!m_options.embedded) {
        auto* bar = new QFrame(this);
        bar->setObjectName(QStringLiteral("paymentUsersAppBar"));
        bar->setProperty("vkRole", QStringLiteral("appBar"));
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(8, 6, 16, 6);
        auto* back = new QToolButton(bar);
        back->setObjectName(QStringLiteral("paymentUsersBack"));
        setButtonAppIcon(back, AppIcon::arrowBack, QStringLiteral("Voltar"));
        back->setAutoRaise(true);
        row->addWidget(back);
        auto* title = new QLabel(m_options.title, bar);
        title->setObjectName(QStringLiteral("paymentUsersTitle"));
        title->setProperty("vkText", QStringLiteral("titleLarge"));
        row->addWidget(title, 1);
        root->addWidget(bar);
        connect(back, &QToolButton::clicked, this, [this] {
            // Shares m_closed with closeWith(), so going back and a result from the controller
            // cannot both call the close callback. Going back answers with no payee.
            if (m_closed) return;
            m_closed = true;
            if (m_options.close) m_options.close(std::nullopt);
        });
    }

    m_pages = new QStackedWidget(this);
    root->addWidget(m_pages, 1);

    auto* content = new QWidget(m_pages);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(8);
    // The grid stays empty until layoutHeader() puts the search field and the button in it at the
    // end of the constructor.
    m_header = new QGridLayout;
    m_header->setHorizontalSpacing(8);
    m_header->setVerticalSpacing(8);
    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("paymentUsersSearch"));
    m_search->setPlaceholderText(QStringLiteral("Buscar por nome, CPF/CNPJ ou chave PIX"));
    m_search->setAccessibleName(QStringLiteral("Buscar por nome, CPF/CNPJ ou chave PIX"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    new SearchFieldIcon(m_search, appIcon(AppIcon::search, palette().color(QPalette::PlaceholderText), 20),
                        20);
    m_new = new QPushButton(QStringLiteral("Novo"), content);
    m_new->setObjectName(QStringLiteral("paymentUsersNew"));
    m_new->setProperty("vkButton", QStringLiteral("filled"));
    m_new->setIcon(appIcon(AppIcon::add, palette().color(QPalette::HighlightedText), 18));
    m_new->setMinimumHeight(40);
    // In a dialog, Enter presses an auto-default button; without this, Enter in the search field
    // could start a new payee.
    m_new->setAutoDefault(false);
    column->addLayout(m_header);
    m_counters = new QLabel(content);
    m_counters->setObjectName(QStringLiteral("paymentUsersCounters"));
    QFont semi = m_counters->font();
    semi.setWeight(QFont::DemiBold);
    m_counters->setFont(semi);
    column->addWidget(m_counters);
    m_busy = new QProgressBar(content);
    m_busy->setObjectName(QStringLiteral("paymentUsersBusy"));
    // A range from 0 to 0 makes the bar run without a percentage, as the length of the work is not
    // known.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedHeight(2);
    m_busy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_busy);
    m_scroll = new PageScrollArea;
    m_scroll->setObjectName(QStringLiteral("paymentUsersList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(m_scroll);
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(0);
    // The stretch stays behind the rows and pushes a short list to the top; appendRows() inserts
    // in front of it.
    m_listColumn->addStretch(1);
    m_scroll->setWidget(m_list);
    // The loading, empty and failed faces are the program's own; a failed reload keeps the rows.
    m_body = new LoadStateView(m_scroll, content);
    m_body->setObjectName(QStringLiteral("paymentUsersLoad"));
    m_body->setEmptyText(QStringLiteral("Nenhum usuário encontrado."));
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { maybeAppendRows(); });
    // The range changes when rows are added or the view is resized, with no scrolling involved. A
    // batch that does not fill the view is followed by the next one this way.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { maybeAppendRows(); });
    column->addWidget(m_body, 1);
    m_pages->addWidget(content);

    auto* pending = new QWidget(m_pages);
    auto* pendingColumn = new QVBoxLayout(pending);
    pendingColumn->addStretch();
    auto* spinner = new QProgressBar(pending);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(160, 4);
    pendingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    auto* pendingText = new QLabel(QStringLiteral("Abrindo formulário de cadastro..."), pending);
    pendingText->setObjectName(QStringLiteral("paymentUsersPending"));
    pendingText->setAlignment(Qt::AlignCenter);
    pendingColumn->addWidget(pendingText);
    pendingColumn->addStretch();
    // Added second, which gives it the index pendingPage.
    m_pages->addWidget(pending);

    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller->onSearchChanged(text); });
    connect(m_new, &QPushButton::clicked, this, [this] {
        // The returned payee is not needed here; what changes in the list arrives through
        // stateChanged.
        spawn(m_controller, m_controller->createUser(true, true, true), [](std::optional<JsonObject>) {});
    });
    connect(m_body, &LoadStateView::retryRequested, this,
            [this] { spawn(m_controller, m_controller->load(QString())); });
    // The one path from the controller's state to the widgets: render() reads the whole state
    // afresh, so no handler has to update a single widget.
    connect(m_controller, &PaymentUserManagementController::stateChanged, this, [this] { render(); });
    m_compact = false;
    // Must run once here, because resizeEvent() lays the header out just when the compact flag
    // changes, and a wide page starts with the value it already has.
    layoutHeader();
    render();
}

PaymentUserManagementScreen::~PaymentUserManagementScreen() {
    // Child objects are destroyed after this body, when the screen's own members are already gone.
    // Stopping the debouncer now keeps a delayed search from running in between.
    m_controller->debouncer().dispose();
}

void PaymentUserManagementScreen::layoutHeader() {
    // Both widgets leave the grid before they are placed again, otherwise it would keep their old
    // cells too. Removing them does not delete them or change their parent.
    m_header->removeWidget(m_search);
    m_header->removeWidget(m_new);
    if (m_compact) {
        m_header->addWidget(m_search, 0, 0);
        // On a narrow page the button goes below the search field, which then has the full width.
        m_header->addWidget(m_new, 1, 0);
        m_header->setColumnStretch(0, 1);
        m_header->setColumnStretch(1, 0);
    } else {
        m_header->addWidget(m_search, 0, 0);
        m_header->addWidget(m_new, 0, 1);
        m_header->setColumnStretch(0, 1);
        m_header->setColumnStretch(1, 0);
    }
}

void PaymentUserManagementScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = width() <= kCompactWidth;
    // Dragging the window edge sends many resizes; the header is rebuilt just when the width
    // crosses the limit. A width equal to kCompactWidth counts as compact.
    if (compact != m_compact) {
        m_compact = compact;
        layoutHeader();
    }
}

void PaymentUserManagementScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A page can be hidden and shown again, and the later shows must not start the controller a
    // second time.
    if (m_started) return;
    m_started = true;
    QPointer<PaymentUserManagementScreen> self(this);
    // Queued, so the controller starts once the show event has been handled and may open dialogs
    // over a page that is already up.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) spawn(self->m_controller, self->m_controller->start());
        },
        Qt::QueuedConnection);
}

// Gives the rows built so far, which can be fewer than the payees in the state, and leaves out
// widgets deleted meanwhile.
QList<QWidget*> PaymentUserManagementScreen::rows() const {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : m_rowWidgets)
        if (w) out << w.data();
    return out;
}

UserDetailSheet* PaymentUserManagementScreen::openSheet() const {
    BottomSheet* sheet = BottomSheet::openOver(this);
    // The cast gives null when the open sheet holds some other content, so callers get a detail
    // sheet or nothing.
    return sheet ? qobject_cast<UserDetailSheet*>(sheet->content()) : nullptr;
}

// Brings the widgets in line with the controller's state. It can be called at any time after the
// constructor has built them, and repeated calls with the same state leave the rows alone.
void PaymentUserManagementScreen::render() {
    namespace d = payment_user_management_screen_detail;
    const PaymentUserManagementState& s = m_controller->state();
    m_pages->setCurrentIndex(s.creationPending ? d::pendingPage : d::contentPage);
    m_counters->setText(m_controller->countersText());
    // Counts of a list that was never read would read as "no payees": they wait for an answer.
    m_counters->setVisible(!(s.errorText && s.rows.isEmpty()));
    m_busy->setVisible(s.busy);
    // Only a first read shows the bar; a failure stays told while its retry runs.
    m_body->setState(LoadState::from(s.busy && s.rows.isEmpty() && !s.errorText, s.errorText, s.rows));
    // Many state changes touch just the busy flag or the error; rebuilding for those would throw
    // away the built rows and the focus on them.
    if (s.rows != m_shownRows) {
        // Stored before renderRows(), because the rows are built from m_shownRows.
        m_shownRows = s.rows;
        renderRows();
    }
}

void PaymentUserManagementScreen::renderRows() {
    // The delete icon stands for all three pictures: they are made together, so one test is
    // enough.
    if (m_deleteIcon.isNull()) {
        // Drawn once for all rows: an icon is a small picture rendered from its drawing.
        const ResolvedTheme theme = themeOf(this);
        m_warnPixmap =
            appIconPixmap(AppIcon::errorOutline, QColor(0xE0, 0x8E, 0x00), 18, devicePixelRatioF());
        m_deleteIcon = appIcon(AppIcon::deleteOutline, theme.colors.error, 22);
        m_chevronPixmap =
            appIconPixmap(AppIcon::chevronRight, theme.colors.onSurfaceVariant, 22, devicePixelRatioF());
    }
    clearLayout(m_listColumn, ClearedWidgets::hideThenDelete, 1);
    // Emptied together with the layout, since appendRows() takes the size of this list as the
    // index of the next row.
    m_rowWidgets.clear();
    appendRows();
}

void PaymentUserManagementScreen::appendRows() {
    // Rows are made as the list scrolls towards them: one answer may hold a thousand payees.
    const int end = std::min<int>(m_shownRows.size(), m_rowWidgets.size() + kRowBatch);
    // Continues where the last batch ended. With a batch of 50 and 120 payees, three calls would
    // make rows 0 to 49, 50 to 99 and 100 to 119, and a fourth would make none.
    for (int i = m_rowWidgets.size(); i < end; ++i) {
        QWidget* row = buildRow(m_shownRows[i], i);
        // The widget's place in the layout equals its index in the list, which keeps it ahead of
        // the stretch.
        m_listColumn->insertWidget(i, row);
        m_rowWidgets << row;
    }
}

void PaymentUserManagementScreen::maybeAppendRows() {
    if (m_rowWidgets.size() >= m_shownRows.size()) return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Appends shortly before the end, so scrolling does not run into a gap. When the rows do not
    // fill the view, value and maximum are both 0 and the test holds as well.
    if (bar->value() >= bar->maximum() - kLoadMoreMarginPx) appendRows();
}

// Builds the widget of one payee, parented to the list. Lines for the document, the PIX keys and
// the banks appear just when there is text for them, so rows differ in height.
QWidget* PaymentUserManagementScreen::buildRow(const JsonObject& row, int index) {
    namespace d = payment_user_management_screen_detail;
    using C = PaymentUserManagementController;
    const ResolvedTheme theme = themeOf(this);
    auto* frame = new d::PayeeRow(m_list);
    frame->setObjectName(QStringLiteral("paymentUserRow"));
    frame->setProperty("rowIndex", index);
    // The row paints itself and carries no text of its own, so a screen reader needs the name from
    // here.
    frame->setAccessibleName(C::rowDisplayName(row));
    frame->setColors(theme.colors.outlineVariant, theme.colors.surfaceContainerHigh);
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(12, 8, 8, 8);
    line->setSpacing(12);
    const QString name = C::rowDisplayName(row);
    auto* avatar =
        new UsuarioPagamentoAvatar(C::rowId(row), name, C::rowHasPhoto(row), C::rowPhotoUrl(row), 22, frame);
    avatar->setLoadWhenPainted(true);
    line->addWidget(avatar, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto* title = new d::NameLabel(name, frame);
    title->setObjectName(QStringLiteral("paymentUserName"));
    title->setProperty("vkText", QStringLiteral("titleSmall"));
    // The stretch lets the name take the free width up to the maximum set by NameLabel; the mark
    // added next therefore sits right behind a short name.
    titleRow->addWidget(title, 1);
    const QString document = C::rowDocument(row);
    // A payee without a document gets the warning mark beside the name in place of the document
    // line below.
    if (document.isEmpty()) {
        auto* warn = new QLabel(frame);
        warn->setObjectName(QStringLiteral("paymentUserNoDocument"));
        warn->setPixmap(m_warnPixmap);
        warn->setToolTip(QStringLiteral("CPF/CNPJ não informado – cadastro incompleto"));
        titleRow->addWidget(warn);
    }
    titleRow->addStretch(0);
    texts->addLayout(titleRow);
    if (!document.isEmpty())
        texts->addWidget(d::subtitle(QStringLiteral("CPF/CNPJ: ") + document,
                                     QStringLiteral("paymentUserDocument"), frame));
    const QString pix = row.text("chaves_pix");
    if (!pix.isEmpty()) {
        auto* label = new d::ElidedLabel(QStringLiteral("PIX: ") + pix, frame);
        label->setObjectName(QStringLiteral("paymentUserPix"));
        label->setProperty("vkText", QStringLiteral("bodySmall"));
        texts->addWidget(label);
    }
    const QString bancos = row.text("bancos");
    if (!bancos.isEmpty()) {
        auto* label = new d::ElidedLabel(QStringLiteral("Banco: ") + bancos, frame);
        label->setObjectName(QStringLiteral("paymentUserBank"));
        label->setProperty("vkText", QStringLiteral("bodySmall"));
        texts->addWidget(label);
    }
    line->addLayout(texts, 1);
    auto* remove = new QToolButton(frame);
    remove->setObjectName(QStringLiteral("paymentUserDelete"));
    remove->setToolTip(QStringLiteral("Excluir cadastro"));
    remove->setAccessibleName(QStringLiteral("Excluir cadastro"));
    remove->setIcon(m_deleteIcon);
    remove->setIconSize(QSize(22, 22));
    remove->setAutoRaise(true);
    line->addWidget(remove, 0, Qt::AlignVCenter);
    auto* chevron = new QLabel(frame);
    chevron->setPixmap(m_chevronPixmap);
    line->addWidget(chevron, 0, Qt::AlignVCenter);
    // The handlers keep their own copy: the argument refers to an entry of m_shownRows, which the
    // next answer replaces.
    const JsonObject copy = row;
    // The button takes the click itself, so the row's release handler does not open the payee as
    // well.
    connect(remove, &QToolButton::clicked, this,
            [this, copy] { spawn(m_controller, m_controller->deleteUser(copy)); });
    // Used by both mouse and keyboard. The result of the detail view is dropped, as with a new
    // payee.
    frame->activated = [this, copy] {
        spawn(m_controller, m_controller->openDetail(copy), [](std::optional<JsonObject>) {});
    };
    return frame;
}

// --- Prompts --------------------------------------------------------------------------------

QCoro::Task<std::optional<JsonObject>> PaymentUserManagementScreen::showUserForm() {
    // The controller's prompts are declared with QCoro::Task, while the work is done by a
    // coroutine returning OwnedTask. The prompts below are split in the same way, each passing its
    // arguments on to the one that waits.
    return showUserFormOwned();
}

OwnedTask<std::optional<JsonObject>> PaymentUserManagementScreen::showUserFormOwned() {
    co_return co_await showUserFormDialog(this, m_dataSource);
}

QCoro::Task<bool> PaymentUserManagementScreen::confirmHolderName(QString displayName) {
    return confirmHolderNameOwned(std::move(displayName));
}

OwnedTask<bool> PaymentUserManagementScreen::confirmHolderNameOwned(QString displayName) {
    // The name lives in this coroutine's frame, so it stays valid until the countdown dialog has
    // answered.
    co_return co_await confirmarNomeTitularPixCountdown(this, displayName);
}

QCoro::Task<std::optional<JsonObject>> PaymentUserManagementScreen::saveNewPayee(
    std::optional<QString> cpfCnpj, QString nome, std::optional<QString> telefone, NewPayeeFollowUp then) {
    return saveNewPayeeOwned(std::move(cpfCnpj), std::move(nome), std::move(telefone), std::move(then));
}

OwnedTask<std::optional<JsonObject>> PaymentUserManagementScreen::saveNewPayeeOwned(
    std::optional<QString> cpfCnpj, QString nome, std::optional<QString> telefone, NewPayeeFollowUp then) {
    // The arguments stay in this frame while the save runs, including the follow-up that it
    // receives.
    co_return co_await criarUsuarioPagamentoComDesafio(this, cpfCnpj, m_dataSource, nome, telefone, then);
}

QCoro::Task<void> PaymentUserManagementScreen::showDetailSheet(JsonObject user, bool editMode,
                                                               bool closeAfterAddressSave,
                                                               std::function<void()> onChanged) {
    return showDetailSheetOwned(std::move(user), editMode, closeAfterAddressSave, std::move(onChanged));
}

OwnedTask<void> PaymentUserManagementScreen::showDetailSheetOwned(JsonObject user, bool editMode,
                                                                  bool closeAfterAddressSave,
                                                                  std::function<void()> onChanged) {
    namespace d = payment_user_management_screen_detail;
    // Without a callback from the owner the answer is no: documents stay closed unless access was
    // granted explicitly.
    std::function<bool()> canView =
        m_options.canViewDocuments ? m_options.canViewDocuments : [] { return false; };
    auto* content = new UserDetailSheet(m_dataSource, std::move(user), editMode, closeAfterAddressSave,
                                        std::move(onChanged), std::move(canView));
    BottomSheet::Options options;
    options.initialFraction = 0.9;
    options.minFraction = 0.5;
    options.objectName = QStringLiteral("userDetailBottomSheet");
    QPointer<BottomSheet> sheet = BottomSheet::open(this, content, options);
    if (!sheet) {
        // No sheet took the content, so it is deleted here and the controller continues as if the
        // sheet had been closed.
        delete content;
        co_return;
    }
    connect(content, &UserDetailSheet::closeRequested, sheet, [sheet] {
        // At the next turn, so the button that asked is not deleted under its own click.
        QTimer::singleShot(0, sheet, [sheet] {
            if (sheet) sheet->dismiss();
        });
    });
    d::SheetClosedAwaiter awaiter{sheet};
    // Holds the controller back until the sheet has gone, so whatever it does next happens after
    // the user's last change there.
    co_await awaiter;
}

QCoro::Task<bool> PaymentUserManagementScreen::confirmDeleteWithCode(QString displayName, QString code) {
    return confirmDeleteWithCodeOwned(std::move(displayName), std::move(code));
}

OwnedTask<bool> PaymentUserManagementScreen::confirmDeleteWithCodeOwned(QString displayName, QString code) {
    // The code comes from the controller; this screen shows it and compares, but does not choose
    // it.
    co_return co_await confirmDeleteWithRandomCode(this, displayName, code);
}

void PaymentUserManagementScreen::showMessage(const QString& text, bool isError) {
    // A closing page takes no new messages; one already on show is handled by closeWith().
    if (!isShown()) return;
    if (isError)
        SnackBar::show(this, text, SnackBar::defaultDurationMs, VarkenDialog::errorColor());
    else
        SnackBar::show(this, text);
}

void PaymentUserManagementScreen::closeWith(std::optional<JsonObject> result) {
    if (m_closed) return;
    // Set before anything else, so a call made from the signal below, or a late one from the
    // controller, returns at the top.
    m_closed = true;
    m_result = std::move(result);
    // Focus is given up just when it lies inside this page; a widget elsewhere in the window keeps
    // it.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // A message of the page's last moment ("not found") stays readable under it.
    QWidget* under = !m_options.embedded && window() ? window()->parentWidget() : nullptr;
    if (SnackBar* bar = SnackBar::current(this); bar && !bar->isDismissed() && under)
        SnackBar::show(under, bar->text(), SnackBar::defaultDurationMs, bar->background());
    Q_EMIT closedWith();
    QPointer<PaymentUserManagementScreen> self(this);
    // The signal goes out at once but the callback waits for the next turn, so the caller can
    // unwind before the callback closes the dialog around it.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_options.close) self->m_options.close(self->m_result);
    });
}

bool PaymentUserManagementScreen::isShown() const {
    // Tells whether the page is still open, not whether its widget is visible: a hidden page that
    // has not been closed counts as shown.
    return !m_closed;
}

// Opens the page in a dialog of its own and waits for it. The result is the payee passed to
// closeWith(), or none when the user goes back.
OwnedTask<std::optional<JsonObject>> openPaymentUserManagementPage(
    QWidget* from, SalesLocalDataSource& dataSource, PaymentUserManagementScreen::Options options) {
    QWidget* window = from ? from->window() : nullptr;
    QPointer<QDialog> host = new QDialog(window);
    closeWithOwner(host, from);
    host->setObjectName(QStringLiteral("paymentUsersPage"));
    // The title is read here, before options is moved into the screen below.
    host->setWindowTitle(options.title);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    // Shared by the callback and this coroutine, so the result can still be read after the dialog
    // and its screen are gone.
    auto answer = std::make_shared<std::optional<JsonObject>>();
    // Overrides the caller's choice, because a page in its own dialog needs the bar with the back
    // button.
    options.embedded = false;
    options.close = [host, answer](std::optional<JsonObject> result) {
        *answer = std::move(result);
        if (host) host->accept();
    };
    layout->addWidget(new PaymentUserManagementScreen(dataSource, std::move(options), host));
    // The dialog covers the opening window exactly, so it looks like a page of it.
    if (window) host->setGeometry(window->geometry());
    host->open();
    QDialog* raw = host.data();
    co_await awaitDialogFinished(raw);
    if (host) host->deleteLater();
    // Still empty when the dialog ended without the callback, for instance by its window's close
    // button.
    co_return *answer;
}

}  // namespace vk
