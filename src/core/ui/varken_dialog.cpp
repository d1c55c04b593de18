#include "core/ui/varken_dialog.h"

#include "core/input/enter_submit_gate.h"
#include "core/theme/contrast.h"
#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/quiet_text.h"
#include "core/ui/window_shape.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <algorithm>
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace vk {

namespace varken_dialog_detail {

// A top-level window does not ask its layout how tall its wrapped texts are at its fixed width,
// so a long title or message pushed the buttons out of the window. This keeps the height at
// what the layout needs for the width (within the maximum height).
class WrappedHeightFitter : public QObject {
  public:
    // `beforeFit` may change what the dialog shows for the room it has (it drops its icon).
    WrappedHeightFitter(QDialog* dialog, std::function<void()> beforeFit)
        : QObject(dialog), m_dialog(dialog), m_beforeFit(std::move(beforeFit)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_dialog && (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest))
            fit();
        return QObject::eventFilter(watched, event);
    }

  private:
    void fit() {
        if (m_beforeFit) m_beforeFit();
        QLayout* layout = m_dialog->layout();
        if (!layout || !layout->hasHeightForWidth()) return;
        const int needed =
            std::min(layout->totalHeightForWidth(m_dialog->width()), m_dialog->maximumHeight());
        if (needed > 0 && needed != m_dialog->minimumHeight()) m_dialog->setMinimumHeight(needed);
        // Shorter too once its body needs less (a list read, the icon dropped): the room left
        // would stretch its texts apart.
        if (needed > 0 && m_dialog->height() != needed) m_dialog->resize(m_dialog->width(), needed);
    }

    QDialog* m_dialog;
    std::function<void()> m_beforeFit;
};

// The dialog's icon, title, message and details, over its actions. A screen too short for them
// (a long question at 200 %) scrolls them, the actions staying in view: the area asks for the
// height of what it holds for its width, at most `room` (what the dialog's height leaves it).
class BodyScroll : public PageScrollArea {
  public:
    BodyScroll(QWidget* body, std::function<int()> room, QWidget* parent)
        : PageScrollArea(Qt::Vertical, parent), m_room(std::move(room)) {
        setObjectName(QStringLiteral("varkenDialogBody"));
        setWidget(body);
        body->setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
    }

    // What the body needs at that width, whether or not it has that room.
    int contentHeightForWidth(int width) const {
        const QWidget* body = widget();
        if (!body) return 0;
        return body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const int room = m_room ? m_room() : QWIDGETSIZE_MAX;
        return std::max(0, std::min(contentHeightForWidth(width), room));
    }
    QSize sizeHint() const override {
        const QWidget* body = widget();
        const int width = body ? body->sizeHint().width() : 0;
        return QSize(width, heightForWidth(width));
    }

    // The text the dialog opens to say (its title, the message under it), kept in view with the
    // focused control while the two fit in the view together.
    void keepInView(QWidget* heading) {
        m_heading = heading;
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { showFocus(now); });
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        settleBar();
        QScrollArea::resizeEvent(event);
        showFocus(QApplication::focusWidget());
    }
    // Qt scrolls a Tab's stop into view with margins of its own, which may take the title off.
    bool focusNextPrevChild(bool next) override {
        const bool moved = QScrollArea::focusNextPrevChild(next);
        showFocus(QApplication::focusWidget());
        return moved;
    }

  public:
    // A scroll area inside it (the details') or what that holds, whose size, place and layout it
    // watches: the focused control moves with them (the icon above dropped, the area given way,
    // a form shown once read).
    void watchArea(QWidget* area) { area->installEventFilter(this); }

    // What it holds was laid out again (its icon dropped, its details grown): the height it asks
    // for changed with it, which the dialog's layout would otherwise keep from before. The first
    // field takes the focus before the dialog has its size, and the details may give way after:
    // the focused control is shown again once what holds it has its size.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            settleBar();
        }
        const bool handled = QScrollArea::eventFilter(watched, event);
        // A widget's layout has placed its children before its filters hear the event.
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::LayoutRequest)
            showFocus(QApplication::focusWidget());
        return handled;
    }

  private:
    // No bar where what it holds fits the view at its whole width. Once shown, a bar would keep
    // itself: the text it narrows wraps to one line more, which the view, as tall as the text
    // needs at the whole width, no longer holds.
    void settleBar() {
        if (!widget()) return;
        const Qt::ScrollBarPolicy policy =
            contentHeightForWidth(width()) <= height() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
        if (verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
    }

    // Shows the whole focused control; then, of the places that show it with the heading, the one
    // nearest to where it stands. The view scrolled for a shorter view while the dialog laid itself
    // out (its icon still shown, its details not yet given way) would otherwise keep the title
    // above the top. Where the two cannot show together, the focused control wins.
    void showFocus(QWidget* focused) {
        showWhole(focused);
        QWidget* body = widget();
        if (!focused || !body || !body->isAncestorOf(focused) || !m_heading || m_heading->isHidden()) return;
        // What showWhole leaves around the control.
        static constexpr int kAround = 8;
        const int top = m_heading->mapTo(body, QPoint(0, 0)).y();
        const int bottom = focused->mapTo(body, QPoint(0, focused->height())).y() + kAround;
        const int view = viewport()->height();
        if (bottom - top > view || focused->mapTo(body, QPoint(0, 0)).y() < top) return;
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(std::clamp(bar->value(), bottom - view, top));
    }

    std::function<int()> m_room;
    QPointer<QWidget> m_heading;
};

// The details' own scroll area, at most `most` tall (the dialog's `detailsMaxHeight`) and at
// least `least` (`detailsMinHeight`, so a body filled once an answer came keeps its height)
// while the dialog has the room. On a short screen it takes what the texts above leave it
// (`setRoom`), down to a few lines, so the details scroll alone and the body seldom around them.
class DetailsScroll : public PageScrollArea {
  public:
    // A few lines of the details stay in view however short the screen; the body scrolls then.
    static constexpr int kFloor = 120;
    // Qt's bound on a scroll area's size hint, in lines of its font.
    static constexpr int kHintLines = 24;

    DetailsScroll(int most, int least, QWidget* parent)
        : PageScrollArea(Qt::Vertical, parent), m_most(most), m_least(std::min(least, most)) {
        setObjectName(QStringLiteral("varkenDialogDetailsScroll"));
        setMaximumHeight(most);
        // The room under details shorter than their least height is meant (they fill once read).
        if (m_least > 0) setProperty("vkLeastHeight", m_least);
    }

    // The height it asks for with all the room it wants, at that width.
    int wantedHeight(int width) const {
        const QWidget* details = widget();
        const int frame = 2 * frameWidth();
        const int content =
            details ? contentHeight(details, width - frame) + frame : QScrollArea::sizeHint().height();
        return std::min(m_most, std::max(content, m_least));
    }
    // The height the dialog's room leaves it; QWIDGETSIZE_MAX for no bound.
    void setRoom(int room) {
        if (room == m_room) return;
        m_room = room;
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return given(wantedHeight(width)); }
    QSize sizeHint() const override {
        const int width = QScrollArea::sizeHint().width();
        return {width, given(wantedHeight(width))};
    }
    // Details shorter than a scroll area's own least height (the room for its bars) keep theirs,
    // with no band under them.
    QSize minimumSizeHint() const override {
        const QSize least = QScrollArea::minimumSizeHint();
        return {least.width(), std::min(least.height(), wantedHeight(std::max(width(), least.width())))};
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        settleBar();
        QScrollArea::resizeEvent(event);
    }
    // Details that grow once read (a list filled) may need the bar again, and details whose rows
    // were shown or hidden need another height: what holds the area asks again.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() &&
            (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
            settleBar();
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

  private:
    // No bar where the details fit the view at its whole width, as in the body: a bar shown while
    // the dialog laid itself out would keep itself, the text it narrows wrapping to a line more.
    void settleBar() {
        const QWidget* details = widget();
        if (!details) return;
        const int frame = 2 * frameWidth();
        const int needed = std::max(measuresAtWidth(details) ? contentHeight(details, width() - frame) : 0,
                                    details->minimumSizeHint().expandedTo(details->minimumSize()).height());
        const Qt::ScrollBarPolicy policy =
            needed <= height() - frame ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
        if (verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
    }

    // What the details need at that width. Wrapped texts are measured at the width they get, not at
    // the narrower one a label guesses for its size hint, which leaves a detail card a line taller
    // than its texts, the room spread between them. Details without a height for their width
    // take their size hint as it stands now, at most as tall as Qt bounds a scroll area's hint: the
    // area's own hint keeps the one it read first, before rows were hidden or a style applied.
    // Details held in a scroll area of their own, which resizes them to its view, need what that
    // area holds inside its frame: the area has no height for its width, and its hint is the
    // narrower guess of what it holds.
    static const QScrollArea* holdingArea(const QWidget* details) {
        const auto* area = qobject_cast<const QScrollArea*>(details);
        return area && area->widgetResizable() && area->widget() ? area : nullptr;
    }
    static bool measuresAtWidth(const QWidget* details) {
        const QScrollArea* area = holdingArea(details);
        return area ? measuresAtWidth(area->widget()) : details->hasHeightForWidth();
    }
    int contentHeight(const QWidget* details, int width) const {
        if (const QScrollArea* area = holdingArea(details)) {
            const int frame = 2 * area->frameWidth();
            return contentHeight(area->widget(), width - frame) + frame;
        }
        if (details->hasHeightForWidth()) return details->heightForWidth(width);
        return std::min(details->sizeHint().height(), kHintLines * fontMetrics().height());
    }

    // What it takes of what it wants: the room it is left, a few lines at least.
    int given(int wanted) const { return std::min(wanted, std::max(m_room, std::min(wanted, kFloor))); }

    int m_most;
    int m_least;
    int m_room = QWIDGETSIZE_MAX;
};

bool isPlainEnter(const QKeyEvent& event) {
    const int key = event.key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    return event.modifiers() == Qt::NoModifier ||
           (event.modifiers() == Qt::KeypadModifier && key == Qt::Key_Enter);
}

bool enterRefused() {
    EnterSubmitGate* gate = EnterSubmitGate::instance();
    return gate && gate->refuseEnterSubmit();
}

// A field of the dialog that confirms it on Enter (its returnPressed) hears the key before the
// dialog does: a scanner's Enter is taken from it here, so it confirms nothing.
class FieldEnterGate : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && isPlainEnter(*static_cast<QKeyEvent*>(event)) &&
            enterRefused()) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace varken_dialog_detail

namespace {

constexpr int kCardRadius = 28;
const QMargins kCardMargins(28, 32, 28, 24);
constexpr int kIconGap = 22;
constexpr int kActionsGap = 22;
// On a window too short for the body, once the icon went.
const QMargins kCompactCardMargins(28, 14, 28, 12);
constexpr int kCompactActionsGap = 12;
// There the gaps between the title, the chip, the message and the details halve, and the title,
// the chip and a detail card take less height.
constexpr int kTitlePixels = 24;
constexpr int kCompactTitlePixels = 20;
const QMargins kDetailCardMargins(16, 14, 16, 14);
const QMargins kCompactDetailCardMargins(12, 8, 12, 8);
// Actions one under the other, and side by side.
constexpr int kStackedGap = 10;
constexpr int kRowGap = 12;
// A screen narrower than this stacks even two actions.
constexpr int kStackBelowWidth = 520;
const QColor kGreen(0x22, 0xC5, 0x5E);
const QColor kRed(0xDC, 0x26, 0x26);

QString cssColor(QColor color, double opacity = 1.0) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color.name(QColor::HexArgb);
}

// The surface tone Material calls "highest": a step away from the window colour.
QColor surfaceHighest(const QPalette& palette) {
    const QColor surface = palette.color(QPalette::Window);
    return isDarkPalette(palette) ? surface.lighter(150) : surface.darker(112);
}

QColor onSurfaceVariant(const QPalette& palette) {
    return quietTextColor(palette);
}

// Rounded-stroke glyphs on a 24-unit grid; %1 is the colour.
QString iconSvg(VarkenDialogType type) {
    const QString open = QStringLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='%1' "
        "stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>");
    const QString circle = QStringLiteral("<circle cx='12' cy='12' r='9.5'/>");
    const auto dot = [](double x, double y) {
        return QStringLiteral("<circle cx='%1' cy='%2' r='1.1' fill='%3' stroke='none'/>")
            .arg(x)
            .arg(y)
            .arg(QStringLiteral("%1"));
    };
    QString body;
    switch (type) {
        case VarkenDialogType::info:
            body = circle + QStringLiteral("<path d='M12 11v6'/>") + dot(12, 7.6);
            break;
        case VarkenDialogType::success:
        case VarkenDialogType::payment:
            body = circle + QStringLiteral("<path d='M7.8 12.4l2.9 2.9 5.6-5.8'/>");
            break;
        case VarkenDialogType::confirm:
            body = circle +
                   QStringLiteral("<path d='M9.4 9.3a2.7 2.7 0 1 1 3.8 2.5c-.8.4-1.2 1-1.2 1.8v.4'/>") +
                   dot(12, 17);
            break;
        case VarkenDialogType::warning:
            body = QStringLiteral(
                       "<path d='M10.3 4.2a2 2 0 0 1 3.4 0l7.6 13.2a2 2 0 0 1-1.7 3H4.4a2 2 0 0 1-1.7-3z'/>"
                       "<path d='M12 9.5v4'/>") +
                   dot(12, 16.8);
            break;
        case VarkenDialogType::error:
            body = circle + QStringLiteral("<path d='M12 7.5v5.5'/>") + dot(12, 16.4);
            break;
        case VarkenDialogType::danger:
            body = QStringLiteral(
                "<path d='M4.5 6.5h15'/><path d='M9.5 6.5V4.5h5v2'/>"
                "<path d='M6.5 6.5l.9 12.6a1.5 1.5 0 0 0 1.5 1.4h6.2a1.5 1.5 0 0 0 1.5-1.4l.9-12.6'/>"
                "<path d='M10 11l4 4M14 11l-4 4'/>");
            break;
        case VarkenDialogType::price:
            body = QStringLiteral(
                "<rect x='2.5' y='4.5' width='19' height='15' rx='2.5'/>"
                "<path d='M10.5 9H8.2a1.4 1.4 0 0 0 0 2.8h1.1a1.4 1.4 0 0 1 0 2.8H7'/><path d='M8.8 "
                "7.8v1.2M8.8 14.6v1.4'/>"
                "<path d='M14.5 10l2-2 2 2M14.5 14l2 2 2-2'/>");
            break;
        case VarkenDialogType::print:
            body = QStringLiteral(
                       "<path d='M7 8V3.5h10V8'/><rect x='3' y='8' width='18' height='9' rx='2'/>"
                       "<path d='M7 14h10v6.5H7z'/>") +
                   dot(17.5, 11);
            break;
    }
    return open + body + QStringLiteral("</svg>");
}

// Resumes a waiting coroutine once the dialog finishes or is destroyed. Resumption goes
// through the event loop so it never runs inside the dialog's own destructor.
struct DialogFinishedAwaiter {
    QPointer<QDialog> dialog;
    std::shared_ptr<bool> finished = std::make_shared<bool>(false);

    bool await_ready() const noexcept { return dialog.isNull(); }
    void await_suspend(std::coroutine_handle<> handle) {
        auto resumed = std::make_shared<bool>(false);
        auto connections = std::make_shared<QList<QMetaObject::Connection>>();
        auto finishedFlag = finished;
        const auto resume = [handle, resumed, connections, finishedFlag](bool ok) {
            if (*resumed) return;
            *resumed = true;
            *finishedFlag = ok;
            for (const auto& c : *connections) QObject::disconnect(c);
            QMetaObject::invokeMethod(
                qApp, [handle] { handle.resume(); }, Qt::QueuedConnection);
        };
        connections->append(
            QObject::connect(dialog, &QDialog::finished, qApp, [resume](int) { resume(true); }));
        connections->append(QObject::connect(dialog, &QObject::destroyed, qApp, [resume] { resume(false); }));
    }
    bool await_resume() const noexcept { return *finished; }
};

}  // namespace

VarkenDialogDetailCard::VarkenDialogDetailCard(const QColor& accent, QWidget* child, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("varkenDetailCard"));
    QColor fill = surfaceHighest(palette());
    if (!fill.isValid()) fill = palette().color(QPalette::Window);
    setStyleSheet(
        QStringLiteral("#varkenDetailCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
            .arg(cssColor(fill, 0.45), cssColor(accent, 0.35)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kDetailCardMargins);
    if (child) layout->addWidget(child);
}

void VarkenDialogDetailCard::tighten() {
    if (layout()) layout()->setContentsMargins(kCompactDetailCardMargins);
}

VarkenDialog::VarkenDialog(VarkenDialogOptions options, QWidget* parent)
    : VarkenDialog(std::move(options), parent, DeferBuild{}) {
    build();
}

VarkenDialog::VarkenDialog(VarkenDialogOptions options, QWidget* parent, DeferBuild)
    : QDialog(parent ? parent->window() : nullptr), m_options(std::move(options)) {
    // On the window, yet gone with the screen that asked.
    closeWithOwner(this, parent);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    roundWindowCorners(this, kCardRadius);
    setWindowTitle(m_options.title.trimmed());
    if (m_options.details) m_options.details->setParent(this);
}

bool VarkenDialog::stackActions(int screenWidth, int actionCount) {
    return actionCount > 2 || screenWidth < kStackBelowWidth;
}

int VarkenDialog::iconSize(VarkenDialogType type) {
    return type == VarkenDialogType::success || type == VarkenDialogType::payment ? 64 : 56;
}

QColor VarkenDialog::errorColor() {
    return QColor(0xB3, 0x26, 0x1E);
}

QColor VarkenDialog::defaultAccent(VarkenDialogType type, const QPalette& palette) {
    switch (type) {
        case VarkenDialogType::success:
        case VarkenDialogType::payment:
            return kGreen;
        case VarkenDialogType::warning:
        case VarkenDialogType::price:
            return kRed;
        case VarkenDialogType::error:
        case VarkenDialogType::danger:
            return errorColor();
        case VarkenDialogType::info:
        case VarkenDialogType::confirm:
        case VarkenDialogType::print:
            break;
    }
    return palette.color(QPalette::Highlight);
}

QIcon VarkenDialog::defaultIcon(VarkenDialogType type, const QColor& color) {
    const QByteArray svg = iconSvg(type).arg(color.name(QColor::HexRgb)).toUtf8();
    QSvgRenderer renderer(svg);
    QIcon icon;
    for (int side : {64, 128}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

int varkenHostWidth(QWidget* context) {
    if (context && context->window()) return context->window()->width();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry().width();
    return 1366;
}

void VarkenDialog::build() {
    const QPalette pal = palette();
    m_accent = m_options.accentColor.value_or(defaultAccent(m_options.type, pal));
    // A question asked over another dialog (discard the price typed in a small editor?) is
    // measured against the window under them both: the small dialog's own size would squeeze
    // its texts into a sliver that scrolls a line at a time.
    // Its actions still stack over a narrow dialog as they did.
    m_stacked = stackActions(varkenHostWidth(parentWidget()), static_cast<int>(m_options.actions.size()));
    QWidget* host = parentWidget();
    while (host && host->window()->parentWidget()) host = host->window()->parentWidget();
    const int hostWidth = varkenHostWidth(host);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("varkenDialogCard"));
    card->setStyleSheet(QStringLiteral("#varkenDialogCard { background: %1; border-radius: %2px; }")
                            .arg(cssColor(pal.color(QPalette::Window)))
                            .arg(kCardRadius));
    outer->addWidget(card);
    // At most 420 px wide and 28 px from the edges of the window it covers.
    setFixedWidth(std::max(200, std::min(420, hostWidth - 2 * 28)));
    if (host) setMaximumHeight(std::max(200, host->window()->height() - 2 * 24));

    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(kCardMargins);
    cardColumn->setSpacing(0);
    auto* body = new QWidget(card);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The icon and its gap go first when the screen is short of height.
    m_iconBox = new QWidget(body);
    auto* iconColumn = new QVBoxLayout(m_iconBox);
    iconColumn->setContentsMargins(0, 0, 0, kIconGap);
    iconColumn->setSpacing(0);
    auto* icon = new QLabel(m_iconBox);
    icon->setObjectName(QStringLiteral("varkenDialogIcon"));
    icon->setFixedSize(88, 88);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("#varkenDialogIcon { background: %1; border-radius: 44px; }")
                            .arg(cssColor(m_accent, 0.14)));
    const int side = iconSize(m_options.type);
    const QIcon glyph = m_options.icon.isNull() ? defaultIcon(m_options.type, m_accent) : m_options.icon;
    icon->setPixmap(glyph.pixmap(side, side));
    auto* glow = new QGraphicsDropShadowEffect(icon);
    QColor glowColor = m_accent;
    glowColor.setAlphaF(0.28f);
    glow->setColor(glowColor);
    glow->setBlurRadius(24);
    glow->setOffset(0, 0);
    icon->setGraphicsEffect(glow);
    iconColumn->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(m_iconBox);

    m_title = new QLabel(m_options.title, card);
    m_title->setObjectName(QStringLiteral("varkenDialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(kTitlePixels);
    titleFont.setWeight(QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    m_title->setFont(titleFont);
    column->addWidget(m_title);

    // The gaps that halve on a short window, with their full height.
    auto textGaps = std::make_shared<QList<std::pair<QSpacerItem*, int>>>();
    const auto addGap = [column, textGaps](int gap) {
        column->addSpacing(gap);
        textGaps->append({column->itemAt(column->count() - 1)->spacerItem(), gap});
    };
    const QString chip = m_options.contextChip.trimmed();
    const auto chipStyle = [pal](const QFont& font, bool tight) {
        // Style sheets drop a radius larger than half the box; a short pill keeps round ends.
        const int padding = tight ? 4 : 8;
        const int pillHeight = QFontMetrics(font).height() + 2 * padding;
        return QStringLiteral(
                   "#varkenDialogChip { background: %1; border-radius: %2px; padding: %3px %4px; }")
            .arg(cssColor(surfaceHighest(pal), 0.55))
            .arg(std::min(20, pillHeight / 2))
            .arg(padding)
            .arg(tight ? 12 : 14);
    };
    if (!chip.isEmpty()) {
        addGap(12);
        m_chip = new QLabel(chip, card);
        m_chip->setObjectName(QStringLiteral("varkenDialogChip"));
        m_chip->setTextFormat(Qt::PlainText);
        QFont chipFont = m_chip->font();
        chipFont.setPixelSize(14);
        chipFont.setWeight(QFont::DemiBold);
        m_chip->setFont(chipFont);
        m_chip->setStyleSheet(chipStyle(chipFont, false));
        column->addWidget(m_chip, 0, Qt::AlignHCenter);
    }

    const QString message = m_options.message.trimmed();
    if (!message.isEmpty()) {
        addGap(16);
        m_message = new QLabel(message, card);
        m_message->setObjectName(QStringLiteral("varkenDialogMessage"));
        m_message->setTextFormat(Qt::PlainText);
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setWordWrap(true);
        QFont messageFont = m_message->font();
        messageFont.setPixelSize(14);
        m_message->setFont(messageFont);
        QPalette messagePalette = m_message->palette();
        messagePalette.setColor(QPalette::WindowText, onSurfaceVariant(pal));
        m_message->setPalette(messagePalette);
        column->addWidget(m_message);
    }

    if (m_options.details) {
        addGap(16);
        if (m_options.detailsMaxHeight) {
            m_detailsScroll = new varken_dialog_detail::DetailsScroll(
                *m_options.detailsMaxHeight, m_options.detailsMinHeight.value_or(0), card);
            m_detailsScroll->setWidget(m_options.details);
            // Details in an area of their own: that area shrinks to them, its least height (the
            // room for its bars) standing out under shorter details, a bar of the details' area
            // scrolling the rest.
            if (auto* own = qobject_cast<QScrollArea*>(m_options.details)) own->setMinimumHeight(1);
            column->addWidget(m_detailsScroll);
        } else {
            column->addWidget(m_options.details);
        }
    }

    QWidget* actions = buildActions(m_options.primaryActionColor.value_or(m_accent));
    // Choices that alone are taller than a short window, or a column of them that leaves it no room
    // for the title and message above (a menu of actions at 150 %), scroll with those texts, each
    // shown whole as the keys reach it. Three that a line holds are measured on one line, as they
    // stand when the window is short.
    const int textWidth = width() - kCardMargins.left() - kCardMargins.right();
    int texts = m_title->heightForWidth(textWidth);
    if (m_chip) texts += 12 + m_chip->sizeHint().height();
    if (m_message) texts += 16 + m_message->heightForWidth(textWidth);
    const bool lineHolds =
        m_stacked && varkenHostWidth(parentWidget()) >= kStackBelowWidth && actionsWidth(false) <= textWidth;
    const int actionsTall = lineHolds ? actionsHeight(false) : actions->sizeHint().height();
    const bool menu = m_stacked && !lineHolds && m_options.actions.size() > 2;
    const int outside = kCardMargins.top() + kCardMargins.bottom() + kActionsGap + actionsTall;
    const bool actionsScroll =
        maximumHeight() < QWIDGETSIZE_MAX && outside + (menu ? texts : 0) > maximumHeight();
    if (actionsScroll) {
        addGap(kActionsGap);
        column->addWidget(actions);
    }
    // What the dialog's height leaves its body beside its margins and actions: with the card's
    // margins and the gap above the actions as they stand, or as wide as they are where the window
    // has the height (`full`).
    auto compactNow = std::make_shared<bool>(false);
    const auto roomWith = [this, actions, actionsScroll, cardColumn, compactNow](bool full) {
        if (maximumHeight() >= QWIDGETSIZE_MAX) return QWIDGETSIZE_MAX;
        const QMargins margins = full ? kCardMargins : cardColumn->contentsMargins();
        const int gap = full || !*compactNow ? kActionsGap : kCompactActionsGap;
        const int below = actionsScroll ? 0 : gap + actions->sizeHint().height();
        return maximumHeight() - margins.top() - margins.bottom() - below;
    };
    const auto room = [roomWith] { return roomWith(false); };
    auto* scroll = new varken_dialog_detail::BodyScroll(body, room, card);
    scroll->keepInView(m_title);
    if (m_detailsScroll) {
        scroll->watchArea(m_detailsScroll);
        scroll->watchArea(m_options.details);
    }
    cardColumn->addWidget(scroll, 1);
    QSpacerItem* actionsGap = nullptr;
    if (!actionsScroll) {
        cardColumn->addSpacing(kActionsGap);
        actionsGap = cardColumn->itemAt(cardColumn->count() - 1)->spacerItem();
        cardColumn->addWidget(actions);
    }
    // Three choices and more stand one under the other, unless the window is too short for them
    // so and the texts above (the icon dropped): then they share a line when it holds them, so the
    // body keeps the room for what the dialog says.
    const bool rowWhenShort =
        m_stacked && !actionsScroll && varkenHostWidth(parentWidget()) >= kStackBelowWidth;
    installEventFilter(new varken_dialog_detail::WrappedHeightFitter(
        this, [this, scroll, room, roomWith, rowWhenShort, cardColumn, actionsGap, compactNow, textGaps,
               chipStyle] {
            const int width = this->width() - kCardMargins.left() - kCardMargins.right();
            const int iconHeight = m_iconBox->sizeHint().height();
            // What the body wants without the icon, its details at their full height.
            const int wanted =
                scroll->contentHeightForWidth(width) - (m_iconBox->isHidden() ? 0 : iconHeight) -
                (m_detailsScroll
                     ? m_detailsScroll->heightForWidth(width) - m_detailsScroll->wantedHeight(width)
                     : 0);
            if (rowWhenShort && maximumHeight() < QWIDGETSIZE_MAX) {
                const int roomStacked = maximumHeight() - kCardMargins.top() - kCardMargins.bottom() -
                                        kActionsGap - actionsHeight(true);
                arrangeActions(wanted <= roomStacked || actionsWidth(false) > width);
            }
            // Then, where the texts and the details at their full height want more than the window
            // leaves them without the icon, the card's margins and the gap above the actions narrow,
            // and so do the gaps between the texts, the title and the details (a subclass's too).
            // It stays so: the body it tightened would otherwise measure as fitting and loosen again.
            if (maximumHeight() < QWIDGETSIZE_MAX && !*compactNow && wanted > roomWith(true)) {
                *compactNow = true;
                m_compact = true;
                cardColumn->setContentsMargins(kCompactCardMargins);
                if (actionsGap)
                    actionsGap->changeSize(0, kCompactActionsGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
                for (const auto& [gap, height] : std::as_const(*textGaps))
                    gap->changeSize(0, height / 2, QSizePolicy::Minimum, QSizePolicy::Fixed);
                QFont titleFont = m_title->font();
                titleFont.setPixelSize(kCompactTitlePixels);
                m_title->setFont(titleFont);
                if (m_chip) m_chip->setStyleSheet(chipStyle(m_chip->font(), true));
                if (auto* card = qobject_cast<VarkenDialogDetailCard*>(m_options.details)) card->tighten();
                Q_EMIT compacted();
                if (QLayout* bodyLayout = scroll->widget() ? scroll->widget()->layout() : nullptr)
                    bodyLayout->invalidate();
                cardColumn->invalidate();
            }
            // The icon is shown only while everything fits with it and the details at their full
            // height; then the details give way to what the rest leaves them.
            const int detailsNow = m_detailsScroll ? m_detailsScroll->heightForWidth(width) : 0;
            const int detailsWanted = m_detailsScroll ? m_detailsScroll->wantedHeight(width) : 0;
            const int withIcon =
                scroll->contentHeightForWidth(width) + (m_iconBox->isHidden() ? iconHeight : 0);
            const int space = room();
            const bool fits = withIcon - detailsNow + detailsWanted <= space;
            const bool iconChanged = m_iconBox->isHidden() == fits;
            if (iconChanged) m_iconBox->setVisible(fits);
            if (m_detailsScroll) {
                const int rest = withIcon - detailsNow - (fits ? 0 : iconHeight);
                m_detailsScroll->setRoom(space >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : space - rest);
            }
            // The height the body asks for is measured again now, not from before the change.
            if (iconChanged || (m_detailsScroll && m_detailsScroll->heightForWidth(width) != detailsNow))
                scroll->updateGeometry();
        }));
}

QWidget* VarkenDialog::buildActions(const QColor& buttonColor) {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("varkenDialogActions"));
    auto* layout = new QBoxLayout(m_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, box);
    m_actionsLayout = layout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m_stacked ? kStackedGap : kRowGap);
    const QColor error = errorColor();
    const QColor outline = palette().color(QPalette::Mid);
    const QColor primary = palette().color(QPalette::Highlight);
    for (int i = 0; i < m_options.actions.size(); ++i) {
        const VarkenDialogAction& action = m_options.actions[i];
        auto* button = new QPushButton(action.label, box);
        button->setObjectName(QStringLiteral("varkenDialogAction%1").arg(i));
        // The dialog routes Enter itself (see keyPressEvent), so no button takes Qt's default
        // on getting the focus; the one Enter takes is the default, as a screen reader says.
        button->setAutoDefault(false);
        button->setDefault(i == defaultActionIndex());
        button->setMinimumHeight(40);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont font = button->font();
        font.setPixelSize(14);
        const bool filled = action.primary || action.destructive;
        if (filled) {
            font.setWeight(QFont::Bold);
            // The accent deepened where white text would not read on it (a bright green or amber).
            const QColor background = readableOn(action.destructive ? error : buttonColor, Qt::white);
            button->setStyleSheet(
                QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                               "border-radius: 16px; padding: 10px 14px; }"
                               "QPushButton:pressed { background: %3; }"
                               // The keyboard's ring; the padding gives way.
                               "QPushButton:focus { border: 2px solid %6; padding: 8px 12px; }"
                               // A refused action must look refused: a faded fill and text.
                               "QPushButton:disabled { background: %4; color: %5; }")
                    .arg(cssColor(background), cssColor(Qt::white), cssColor(background.darker(115)),
                         cssColor(background, 0.38), cssColor(Qt::white, 0.75),
                         cssColor(focusRingColor(palette().color(QPalette::Window), background))));
        } else {
            button->setStyleSheet(
                QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                               "border-radius: 16px; padding: 10px 14px; }"
                               "QPushButton:pressed { background: %3; }"
                               "QPushButton:focus { border: 2px solid %6; padding: 9px 13px; }"
                               "QPushButton:disabled { color: %4; border-color: %5; }")
                    .arg(cssColor(primary), cssColor(outline), cssColor(primary, 0.12),
                         cssColor(primary, 0.38), cssColor(outline, 0.38),
                         cssColor(focusRingColor(palette().color(QPalette::Window)))));
        }
        button->setFont(font);
        connect(button, &QPushButton::clicked, this, [this, i] { triggerAction(i); });
        layout->addWidget(button, m_stacked ? 0 : 1);
        m_buttons.append(button);
    }
    return box;
}

int VarkenDialog::actionsHeight(bool stacked) const {
    int height = 0;
    for (const QPushButton* button : m_buttons)
        height =
            stacked ? height + button->sizeHint().height() : std::max(height, button->sizeHint().height());
    return height + (stacked ? kStackedGap * std::max(0, static_cast<int>(m_buttons.size()) - 1) : 0);
}

int VarkenDialog::actionsWidth(bool stacked) const {
    int width = 0;
    for (const QPushButton* button : m_buttons)
        width = stacked ? std::max(width, button->sizeHint().width()) : width + button->sizeHint().width();
    return width + (stacked ? 0 : kRowGap * std::max(0, static_cast<int>(m_buttons.size()) - 1));
}

void VarkenDialog::arrangeActions(bool stacked) {
    if (stacked == m_stacked || !m_actionsLayout) return;
    m_stacked = stacked;
    m_actionsLayout->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_actionsLayout->setSpacing(stacked ? kStackedGap : kRowGap);
    // In a line each takes an equal share of the width, as far as its text leaves it.
    for (int i = 0; i < m_actionsLayout->count(); ++i) m_actionsLayout->setStretch(i, stacked ? 0 : 1);
}

QPushButton* VarkenDialog::actionButton(const QString& label) const {
    for (QPushButton* button : m_buttons)
        if (button->text() == label) return button;
    return nullptr;
}

bool VarkenDialog::fieldTakesEnter(QWidget* focused) const {
    return fieldAnswersEnter(focused);
}

int VarkenDialog::defaultActionIndex() const {
    for (int i = 0; i < m_options.actions.size(); ++i)
        if (m_options.actions[i].primary && !m_options.actions[i].destructive) return i;
    return -1;
}

int VarkenDialog::cancelActionIndex() const {
    for (int i = 0; i < m_options.actions.size(); ++i)
        if (m_options.actions[i].escapes) return i;
    static const QStringList wayOut{QStringLiteral("Cancelar"), QStringLiteral("Não"),
                                    QStringLiteral("Voltar"), QStringLiteral("Fechar")};
    for (int i = 0; i < m_options.actions.size(); ++i) {
        const VarkenDialogAction& action = m_options.actions[i];
        if (!action.destructive && wayOut.contains(action.label.trimmed())) return i;
    }
    // A notice's lone "OK" is its way out too.
    if (m_options.actions.size() == 1 && !m_options.actions.front().destructive) return 0;
    return -1;
}

void VarkenDialog::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && key == Qt::Key_Enter);
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        // A scanner's Enter accepts nothing, as it submits no field.
        if (varken_dialog_detail::enterRefused()) return;
        QWidget* focused = focusWidget();
        if (auto* button = qobject_cast<QAbstractButton*>(focused); button && isAncestorOf(button)) {
            if (button->isEnabled()) button->click();
            return;
        }
        if (fieldTakesEnter(focused)) return;
        const int index = defaultActionIndex();
        if (index >= 0 && index < m_buttons.size() && m_buttons[index]->isEnabled() &&
            m_buttons[index]->isVisible())
            m_buttons[index]->click();
        return;
    }
    if (plain && key == Qt::Key_Escape) {
        event->accept();
        // Escape answers the question's way out as a click on it would, even where a tap
        // outside is refused: only the mouse is kept from dismissing such a question.
        const int index = cancelActionIndex();
        if (index >= 0 && index < m_buttons.size()) {
            if (m_buttons[index]->isEnabled() && m_buttons[index]->isVisible()) m_buttons[index]->click();
            return;
        }
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void VarkenDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_fieldEnterGate) m_fieldEnterGate = new varken_dialog_detail::FieldEnterGate(this);
    for (QLineEdit* field : findChildren<QLineEdit*>()) field->installEventFilter(m_fieldEnterGate);
    // Enter on a focused button is that button's click (keyPressEvent); no button of the
    // details becomes the default in the dialog's action's place while it holds the focus.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (!m_buttons.contains(button)) button->setAutoDefault(false);
    // The focus starts on the default action, else the first action that destroys nothing,
    // unless the screen already put it somewhere (a field of its own).
    if (focusWidget()) return;
    // A dialog that asks something in its details (a field, a choice drum) starts there.
    if (QWidget* details = m_options.details) {
        QWidget* w = details;
        do {
            const bool asks = (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
                              !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QScrollArea*>(w);
            if (asks) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
            w = w->nextInFocusChain();
        } while (w && w != details && details->isAncestorOf(w));
    }
    int index = defaultActionIndex();
    if (index < 0)
        for (int i = 0; i < m_options.actions.size() && index < 0; ++i)
            if (!m_options.actions[i].destructive) index = i;
    if (index >= 0 && index < m_buttons.size())
        m_buttons[index]->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void VarkenDialog::triggerAction(int index) {
    if (index < 0 || index >= m_options.actions.size()) return;
    const VarkenDialogAction action = m_options.actions[index];
    if (m_handler)
        m_handler(action);
    else
        closeWith(action);
}

void VarkenDialog::closeWith(const VarkenDialogAction& action) {
    m_chosenValue = action.value;
    m_closedByAction = true;
    done(QDialog::Accepted);
}

void VarkenDialog::reject() {
    // Escape and the window's close stand for a tap outside the dialog.
    if (!m_barrierDismissible) return;
    m_chosenValue = QVariant();
    m_closedByAction = false;
    QDialog::reject();
}

QCoro::Task<bool> awaitDialogFinished(QDialog* dialog) {
    DialogFinishedAwaiter awaiter{QPointer<QDialog>(dialog)};
    co_return co_await awaiter;
}

QCoro::Task<QVariant> showVarkenDialog(QWidget* context, VarkenDialogOptions options,
                                       VarkenDialogPriority priority,
                                       std::optional<bool> barrierDismissible) {
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setBarrierDismissible(barrierDismissible.value_or(priority != VarkenDialogPriority::critical));
    dialog->open();
    QDialog* raw = dialog.data();
    const bool finished = co_await awaitDialogFinished(raw);
    QVariant value;
    if (finished && dialog) value = dialog->chosenValue();
    if (dialog) dialog->deleteLater();
    co_return value;
}

}  // namespace vk
