/*
 * Asks the operator for one code and hands it back through a coroutine. scan() opens the modal
 * page without blocking, waits for it to finish and returns the stored code, or falls back to a
 * small text dialog if opening throws. On the page, Enter in the field and a click on the button
 * both end in submit(), which stores the code before it accepts; scan() reads it afterwards and
 * then disposes of the page.
 */
#include "presentation/widgets/app_qr_scanner_page.h"

#include "core/ui/dialog_owner.h"
#include "core/ui/varken_dialog.h"
#include "core/ui/varken_field_dialog.h"
#include "presentation/widgets/app_icon.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace vk {

namespace app_qr_scanner_page_detail {

// Hands out a reference to one static flag, so the setter and scan() share it without a class
// member.
bool& failToOpen() {
    static bool fail = false;
    return fail;
}

// Grows from one line to four as the text wraps, then scrolls.
void fitLines(QPlainTextEdit* field) {
    // Sums the wrapped lines of each paragraph; one that has no layout yet counts as one line.
    // With a line spacing of 16, two lines give a height of 50, and six are held at four, giving
    // 82.
    const int line = field->fontMetrics().lineSpacing();
    int lines = 0;
    for (QTextBlock b = field->document()->begin(); b.isValid(); b = b.next())
        lines += qMax(1, b.layout() ? b.layout()->lineCount() : 1);
    lines = qBound(1, lines, 4);
    field->setFixedHeight(line * lines + 18);
}

}  // namespace app_qr_scanner_page_detail

AppQrScannerPage::AppQrScannerPage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("appQrScannerPage"));
    setWindowTitle(QStringLiteral("Ler QR Code"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appQrScannerBar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 12, 6);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("appQrScannerVoltar"));
    back->setText(QStringLiteral("Voltar"));
    back->setToolTip(QStringLiteral("Voltar"));
    back->setToolButtonStyle(Qt::ToolButtonTextOnly);
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, &QDialog::reject);
    auto* title = new QLabel(QStringLiteral("Ler QR Code"), bar);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    barLayout->addWidget(back);
    barLayout->addWidget(title, 1);
    root->addWidget(bar);

    auto* center = new QWidget(this);
    auto* centerLayout = new QHBoxLayout(center);
    centerLayout->addStretch(1);
    auto* column = new QWidget(center);
    // The 48 is the two side margins of 24 set below, so the content itself is at most 420 wide.
    // In narrower windows the stretches 1, 4 and 1 give the column about four sixths of the width.
    column->setMaximumWidth(420 + 48);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    const QColor primary = palette().color(QPalette::Highlight);
    auto* icon = new QLabel(column);
    // Drawn once, with the highlight colour and pixel ratio found at construction; it does not
    // follow a later change of palette.
    icon->setPixmap(appIconPixmap(AppIcon::qrCodeScanner, primary, 72, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    layout->addSpacing(20);
    auto* heading = new QLabel(QStringLiteral("Use o leitor USB ou digite o código."), column);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.15);
    headingFont.setWeight(QFont::Medium);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    layout->addSpacing(8);
    auto* hint = new QLabel(
        QStringLiteral(
            "Aponte o leitor para o QR do cupom (ou informe o número do pedido) e pressione Enter."),
        column);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(hint);
    layout->addSpacing(24);
    auto* label = new QLabel(QStringLiteral("Código"), column);
    layout->addWidget(label);
    m_field = new QPlainTextEdit(column);
    m_field->setObjectName(QStringLiteral("appQrScannerCodigo"));
    m_field->setAccessibleName(QStringLiteral("Código"));
    m_field->setPlaceholderText(QStringLiteral("Código"));
    // Tab moves on to the next control instead of putting a tab character into the code.
    m_field->setTabChangesFocus(true);
    // A code may be one long run without spaces, so lines may break at any character and fitLines
    // can count them.
    m_field->setWordWrapMode(QTextOption::WrapAnywhere);
    // The filter sees the key presses before the field does, which is how Enter is caught before
    // it becomes a line break.
    m_field->installEventFilter(this);
    label->setBuddy(m_field);
    // Called once by hand, because textChanged does not fire for the field's initial empty state.
    app_qr_scanner_page_detail::fitLines(m_field);
    connect(m_field, &QPlainTextEdit::textChanged, this,
            [this] { app_qr_scanner_page_detail::fitLines(m_field); });
    layout->addWidget(m_field);
    layout->addSpacing(16);
    m_confirm = new QPushButton(QStringLiteral("Confirmar"), column);
    m_confirm->setObjectName(QStringLiteral("appQrScannerConfirmar"));
    // The page's primary action; the field's Enter (the reader's) submits on its own and is
    // taken there, so it never reaches the default too.
    m_confirm->setDefault(true);
    m_confirm->setAutoDefault(false);
    m_confirm->setMinimumHeight(40);
    connect(m_confirm, &QPushButton::clicked, this, &AppQrScannerPage::submit);
    layout->addWidget(m_confirm);
    centerLayout->addWidget(column, 4);
    centerLayout->addStretch(1);
    root->addWidget(center);
    root->addStretch(1);
    // Takes the size of the parent's whole window, not of the parent widget. Without a parent the
    // layout decides the size.
    if (parent && parent->window()) resize(parent->window()->size());
    m_field->setFocus(Qt::OtherFocusReason);
}

// The code is stored before accept(), since whoever waits for the page may read code() as soon as
// it finishes. " 1234 " is stored as "1234"; blank text does nothing and the page stays open.
void AppQrScannerPage::submit() {
    const QString code = m_field->toPlainText().trimmed();
    if (code.isEmpty()) return;
    m_code = code;
    accept();
}

// Return and the keypad's Enter are separate keys in Qt, so both are checked. The key is consumed
// even when submit() finds the field blank, so no empty line appears.
bool AppQrScannerPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The reader ends its code with Enter: Enter submits, it never adds a line.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            submit();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The flag stays set for later scans until it is cleared with false.
void AppQrScannerPage::setFailToOpenForTests(bool fail) {
    app_qr_scanner_page_detail::failToOpen() = fail;
}

// The outcome of opening goes through a flag because C++ does not allow co_await inside a catch
// block. The page is held by a QPointer, as it can be destroyed along with its parent while this
// coroutine is suspended.
OwnedTask<std::optional<QString>> AppQrScannerPage::scan(QWidget* context) {
    QPointer<AppQrScannerPage> page;
    bool opened = false;
    try {
        if (app_qr_scanner_page_detail::failToOpen()) throw std::runtime_error("page unavailable");
        page = new AppQrScannerPage(context ? context->window() : nullptr);
        closeWithOwner(page, context);
        // open() returns at once, unlike exec(), so the wait happens in the co_await below and no
        // nested event loop runs.
        page->open();
        page->field()->setFocus(Qt::OtherFocusReason);
        opened = true;
    } catch (...) {
        opened = false;
    }
    if (!opened) co_return co_await askManualCode(context);
    const bool finished = co_await awaitDialogFinished(page.data());
    std::optional<QString> result;
    // The page may be gone by now, so it is tested before it is read. Leaving with "Voltar" gives
    // Rejected, and the result stays none.
    if (finished && page && page->result() == QDialog::Accepted) result = page->code();
    // Deletion is left to the event loop, so the page is not destroyed while one of its own
    // signals may still be running.
    if (page) page->deleteLater();
    co_return result;
}

OwnedTask<std::optional<QString>> AppQrScannerPage::askManualCode(QWidget* context) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Código"), body);
    auto* field = new QLineEdit(body);
    field->setObjectName(QStringLiteral("appQrScannerCodigoManual"));
    field->setAccessibleName(QStringLiteral("Código"));
    label->setBuddy(field);
    // Every typed letter in capitals.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        // setText moves the cursor to the end, so its place is kept: typing "b" between "A" and
        // "C" gives "ABC" with the cursor still after the "B".
        const int cursor = field->cursorPosition();
        field->setText(upper);
        field->setCursorPosition(cursor);
    });
    layout->addWidget(label);
    layout->addWidget(field);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Informar código");
    options.details = body;
    // The second text of each action is its id; "confirmar" must stay equal to the one passed to
    // askTypedText below.
    options.actions = {
        VarkenDialogAction{QStringLiteral("Cancelar"), QStringLiteral("cancelar"), false, false},
        VarkenDialogAction{QStringLiteral("Confirmar"), QStringLiteral("confirmar"), true, false}};
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("appQrScannerManualDialog"));
    dialog->setBarrierDismissible(false);
    std::optional<QString> typed = co_await askTypedText(dialog, field, QStringLiteral("confirmar"));
    // Only a present value is trimmed, so blank text that was confirmed comes back as an empty
    // string and stays distinct from none.
    if (typed) *typed = typed->trimmed();
    co_return typed;
}

}  // namespace vk
