#include "presentation/features/clients/widgets/client_row.h"

#include "core/theme/contrast.h"
#include "core/time/clock.h"
#include "domain/usecases/client_register_rules.h"
#include "presentation/widgets/app_icon.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace vk {

namespace client_row_detail {

const char* const kRed = "#c62828";
const char* const kGreen = "#2e7d32";

// A debtor's name and details on the row's red tint: dark shades on the light look, light ones
// on the dark look, both at 4.5:1 or more.
QString debtorNameColour(bool dark) {
    return dark ? QStringLiteral("#ef9a9a") : QString::fromLatin1(kRed);
}
QString debtorDetailColour(bool dark) {
    return dark ? QStringLiteral("#bdbdbd") : QStringLiteral("#616161");
}

QLabel* tag(const QString& text, const char* colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; font-size: 11px;"
                                        " border-radius: 4px; padding: 2px 6px;")
                             .arg(QString::fromLatin1(colour)));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

// The painted tag: white bold 11 px on the colour, 2 px by 6 px of padding, 4 px corners; its
// text on one line, or on two (the label, then the amount) where one line would not fit.
QFont tagFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(11);
    f.setBold(true);
    return f;
}

QSize tagSize(const QFont& base, const QStringList& lines) {
    const QFontMetrics fm(tagFont(base));
    int width = 0;
    for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
    return {width + 12, fm.height() * static_cast<int>(std::max<qsizetype>(1, lines.size())) + 4};
}

QSize tagSize(const QFont& base, const QString& text) {
    return tagSize(base, QStringList{text});
}

// The tag's lines within `room`: the whole text on one, else split after its label's colon.
QStringList tagLines(const QFont& base, const QString& text, int room) {
    if (tagSize(base, text).width() <= room) return {text};
    const qsizetype colon = text.indexOf(QStringLiteral(": "));
    if (colon < 0) return {text};
    return {text.left(colon + 1), text.mid(colon + 2)};
}

// Draws the tag with its top left at `at`.
void paintTag(QPainter* p, const QFont& base, const QStringList& lines, const char* colour, QPoint at) {
    const QRect box(at, tagSize(base, lines));
    QPainterPath path;
    path.addRoundedRect(QRectF(box), 4, 4);
    p->fillPath(path, QColor(QString::fromLatin1(colour)));
    p->setFont(tagFont(base));
    p->setPen(Qt::white);
    const QFontMetrics fm(tagFont(base));
    int y = box.top() + 2;
    for (const QString& line : lines) {
        p->drawText(QRect(box.left(), y, box.width(), fm.height()), Qt::AlignCenter, line);
        y += fm.height();
    }
}

QFont smallFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(12);
    return f;
}

QFont nameFont(const QFont& base, bool mobile, bool debtor) {
    QFont f = base;
    if (mobile) f.setPixelSize(14);
    f.setWeight(debtor ? QFont::Bold : QFont::DemiBold);
    return f;
}

const char* balanceTagColour(ClientRowFace::Balance balance) {
    return balance == ClientRowFace::Balance::owed ? kRed : kGreen;
}

bool balanceIsTag(ClientRowFace::Balance balance) {
    return balance == ClientRowFace::Balance::owed || balance == ClientRowFace::Balance::credit;
}

// Left, top, right and bottom margins of a row, and the gap between its parts.
constexpr int kLeft = 16;
constexpr int kRight = 8;
constexpr int kSpacing = 12;
constexpr int kAvatar = 40;
// The blank between the sliding name and its next pass, and the gap before what follows a text.
constexpr int kMarqueeGap = 28;
constexpr int kGap = 8;
// A text measured to the pixel is elided by rounding: a few pixels spare.
constexpr int kSpare = 4;

int verticalMargin(bool mobile) {
    return mobile ? 6 : 8;
}

QString separator() {
    return QStringLiteral(" \u2022 ");
}

// The subtitle's parts joined on lines no wider than `room`: a part that does not fit after the
// others starts a line of its own, one wider than a whole line is cut short with an ellipsis
// (a table's name: the values before it are each a part of their own, and stay whole).
QStringList wrapParts(const QStringList& parts, const QFontMetrics& fm, int room) {
    QStringList lines;
    QString line;
    for (const QString& part : parts) {
        const QString joined = line.isEmpty() ? part : line + separator() + part;
        if (fm.horizontalAdvance(joined) + kSpare <= room) {
            line = joined;
            continue;
        }
        if (!line.isEmpty()) lines << line;
        line = fm.horizontalAdvance(part) + kSpare <= room
                   ? part
                   : fm.elidedText(part, Qt::ElideRight, std::max(0, room - kSpare));
    }
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

// "Saldo indisponível" and "Conta em dia" in the details' font, the latter semi-bold on a compact row.
QFont plainBalanceFont(const ClientRowFace& face, const ClientRowLook& look, const QFont& details) {
    QFont f = details;
    if (face.balance == ClientRowFace::Balance::settled && look.mobile) f.setWeight(QFont::DemiBold);
    return f;
}

// Where each part of a row lies in its rectangle, and what it shows: the one measure the paint,
// the size hint and the tooltip all read.
struct RowLayout {
    QRect avatar;   // empty on the compact rows
    QRect nameBox;  // where the name shows; the box a sliding name passes through
    bool sliding = false;
    QString shownName;  // the name as drawn when it does not slide
    int nameWidth = 0;
    QPoint debtorTagAt;
    QFont subtitleFont;
    QList<QRect> subtitleBoxes;
    QStringList subtitleLines;
    QRect balanceBox;
    QStringList balanceLines;  // a tag's lines; the plain text's one line
    int bottom = 0;            // below the last text
};

RowLayout layOut(const ClientRowFace& face, const ClientRowLook& look, const QFont& base, const QRect& rect) {
    RowLayout l;
    const int margin = verticalMargin(look.mobile);
    const QRect content = rect.adjusted(kLeft, 1 + margin, -kRight, -margin);
    int left = content.left();
    if (!look.mobile) {
        l.avatar = QRect(left, content.top(), kAvatar, kAvatar);
        left = l.avatar.right() + 1 + kSpacing;
    }
    const int right = ClientRowDelegate::menuButtonRect(rect).left() - kSpacing;
    const int room = std::max(0, right - left);

    // The name, its tag after it. A compact row's name that does not fit slides through its box.
    const QFontMetrics nameMetrics(nameFont(base, look.mobile, face.debtor));
    const QSize debtorTag = tagSize(base, QStringLiteral("DEVEDOR"));
    const int nameLine =
        std::max(QFontMetrics(nameFont(base, look.mobile, true)).height(), debtorTag.height());
    int y = content.top();
    const int tagRoom = face.debtor ? debtorTag.width() + kGap : 0;
    l.nameWidth = nameMetrics.horizontalAdvance(face.name);
    const int nameRoom = std::max(0, room - tagRoom);
    l.sliding = face.slidingName && l.nameWidth > nameRoom + 2;
    if (l.sliding) {
        l.nameBox = QRect(left, y, nameRoom, nameLine);
    } else {
        l.nameBox = QRect(left, y, std::min(l.nameWidth + kSpare, nameRoom), nameLine);
        l.shownName = nameMetrics.elidedText(face.name, Qt::ElideRight, l.nameBox.width());
    }
    l.debtorTagAt = QPoint(l.nameBox.right() + 1 + kGap, y + (nameLine - debtorTag.height()) / 2);
    y += nameLine + 2;

    // The lines under it: the subtitle's, then the balance beside the last one on a compact row
    // when it fits there, else on a line of its own. A balance is never cut short.
    l.subtitleFont = look.mobile ? smallFont(base) : base;
    const QFontMetrics sm(l.subtitleFont);
    const int tagLine = tagSize(base, QStringLiteral("R$")).height();
    QSize balance;
    if (face.balance != ClientRowFace::Balance::none) {
        if (balanceIsTag(face.balance)) {
            l.balanceLines = tagLines(base, face.balanceText, room);
            balance = tagSize(base, l.balanceLines);
        } else {
            const QFontMetrics plain(plainBalanceFont(face, look, l.subtitleFont));
            l.balanceLines = {face.balanceText};
            balance = {plain.horizontalAdvance(face.balanceText) + kSpare, plain.height()};
        }
    }
    l.subtitleLines = wrapParts(face.subtitleParts, sm, room);
    const int lastWidth =
        l.subtitleLines.isEmpty() ? 0 : std::min(sm.horizontalAdvance(l.subtitleLines.last()) + kSpare, room);
    const bool beside = look.mobile && !balance.isEmpty() && lastWidth + kGap + balance.width() <= room;
    for (qsizetype i = 0; i < l.subtitleLines.size(); ++i) {
        const bool last = i + 1 == l.subtitleLines.size();
        const int width = std::min(sm.horizontalAdvance(l.subtitleLines.at(i)) + kSpare, room);
        int height = sm.height();
        if (last && look.mobile && look.showAccounts)
            height = std::max({height, tagLine, beside ? balance.height() : 0});
        l.subtitleBoxes << QRect(left, y, width, height);
        if (last && beside)
            l.balanceBox = QRect(QPoint(left + width + kGap, y + (height - balance.height()) / 2), balance);
        y += height + 2;
    }
    if (!balance.isEmpty() && !beside) {
        const int height = std::max({sm.height(), tagLine, balance.height()});
        l.balanceBox = QRect(QPoint(left, y + (height - balance.height()) / 2), balance);
        y += height + 2;
    }
    l.bottom = y - 2;
    if (!look.mobile) l.bottom = std::max(l.bottom, l.avatar.bottom() + 1);
    return l;
}

// The sideways offset of a name `elapsedMs` into its slide: it passes the box once, then its next
// pass follows a blank; the longer it is the slower, between 3.5 and 14 seconds a pass.
int slideOffset(int nameWidth, qint64 elapsedMs) {
    const qint64 period = ClientRowDelegate::slidePeriodMs(nameWidth);
    const qint64 phase = elapsedMs % period;
    return static_cast<int>(std::lround((nameWidth + kMarqueeGap) * double(phase) / double(period)));
}

}  // namespace client_row_detail

QLabel* buildSaldoIndicator(std::optional<double> saldo, const QString& neutralStyle, QWidget* parent) {
    namespace d = client_row_detail;
    const std::optional<QString> label = ClientRegisterRules::formatClientSaldoLabel(saldo);
    QLabel* out = nullptr;
    if (!label) {
        out = new QLabel(QStringLiteral("Saldo indisponível"), parent);
        out->setStyleSheet(neutralStyle);
    } else if (ClientRegisterRules::isSaldoDevedor(saldo)) {
        out = d::tag(*label, d::kRed, parent);
    } else if (ClientRegisterRules::isSaldoCredor(saldo)) {
        out = d::tag(*label, d::kGreen, parent);
    } else {
        out = new QLabel(*label, parent);
        out->setStyleSheet(neutralStyle.isEmpty() ? QString()
                                                  : neutralStyle + QStringLiteral(" font-weight: 600;"));
    }
    out->setObjectName(QStringLiteral("clientSaldo"));
    return out;
}

ClientRowFace ClientRowFace::of(const ContactSummary& client, const ClientRowLook& look) {
    ClientRowFace face;
    face.name = client.nome;
    face.debtor = look.showAccounts && ClientRegisterRules::isSaldoDevedor(client.saldoContaCorrente);
    face.slidingName = look.mobile;
    if (!look.mobile) face.initials = client.initials();
    if (look.mobile) {
        face.subtitleParts = {QStringLiteral("Tabela: ") + look.table};
    } else {
        const QString code = client.codigo.value_or(QString());
        const QString doc = client.documento.value_or(QString());
        if (!code.isEmpty()) face.subtitleParts.append(QStringLiteral("Código: ") + code);
        if (!doc.isEmpty()) face.subtitleParts.append(QStringLiteral("Documento: ") + doc);
        face.subtitleParts.append(QStringLiteral("Tabela: ") + look.table);
        if (client.pagamentoId.value_or(0) > 0)
            face.subtitleParts.append(QStringLiteral("Pagamento: #") + QString::number(*client.pagamentoId));
    }
    face.subtitle = face.subtitleParts.join(client_row_detail::separator());
    if (look.showAccounts) {
        const std::optional<double> saldo = client.saldoContaCorrente;
        const std::optional<QString> label = ClientRegisterRules::formatClientSaldoLabel(saldo);
        if (!label) {
            face.balance = Balance::unavailable;
            face.balanceText = QStringLiteral("Saldo indisponível");
        } else {
            face.balanceText = *label;
            face.balance = ClientRegisterRules::isSaldoDevedor(saldo)  ? Balance::owed
                           : ClientRegisterRules::isSaldoCredor(saldo) ? Balance::credit
                                                                       : Balance::settled;
        }
    }
    return face;
}

ClientRowDelegate::ClientRowDelegate(ClientAt client, LookOf look, std::function<void()> frameWanted,
                                     QObject* parent)
    : QStyledItemDelegate(parent),
      m_client(std::move(client)),
      m_look(std::move(look)),
      m_frameWanted(std::move(frameWanted)) {
    // A compact row's long name slides through its box on purpose; its whole text is on the
    // pointer and is the row's accessible text.
    setProperty("vkSlidingTexts", true);
}

qint64 ClientRowDelegate::slidePeriodMs(int nameWidth) {
    return std::clamp<qint64>(std::llround((nameWidth + client_row_detail::kMarqueeGap) * 28.0), 3500, 14000);
}

QRect ClientRowDelegate::menuButtonRect(const QRect& row) {
    return {row.right() - client_row_detail::kRight - kMenuButtonSize + 1,
            row.center().y() - kMenuButtonSize / 2, kMenuButtonSize, kMenuButtonSize};
}

QSize ClientRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    namespace d = client_row_detail;
    const ContactSummary* client = m_client(index.row());
    const ClientRowLook look = client ? m_look(*client) : ClientRowLook{};
    const ClientRowFace face = client ? ClientRowFace::of(*client, look) : ClientRowFace{};
    // The row is as wide as the list shows it: what wraps depends on it.
    int width = option.rect.width();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        width = view->viewport()->width();
    const d::RowLayout l = d::layOut(face, look, option.font, QRect(0, 0, std::max(width, 1), 1));
    const int margin = d::verticalMargin(look.mobile);
    const int text = std::max(l.bottom - (1 + margin), kMenuButtonSize);
    // One pixel of divider above every row.
    return {1, text + 2 * margin + 1};
}

bool ClientRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
    namespace d = client_row_detail;
    const ContactSummary* client = event->type() == QEvent::ToolTip ? m_client(index.row()) : nullptr;
    if (!client) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const ClientRowLook look = m_look(*client);
    const ClientRowFace face = ClientRowFace::of(*client, look);
    const d::RowLayout l = d::layOut(face, look, option.font, option.rect);
    // What the row cuts or slides, whole.
    QStringList cut;
    if (l.sliding || l.shownName != face.name) cut << face.name;
    if (l.subtitleLines.join(d::separator()) != face.subtitle) cut << face.subtitle;
    if (cut.isEmpty()) {
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(event->globalPos(), cut.join(QLatin1Char('\n')), view->viewport(), option.rect);
    return true;
}

void ClientRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    namespace d = client_row_detail;
    const ContactSummary* client = m_client(index.row());
    if (!client) return;
    const ClientRowLook look = m_look(*client);
    const ClientRowFace face = ClientRowFace::of(*client, look);
    const QPalette& pal = option.palette;
    const QFont& base = option.font;
    const QColor ink = pal.color(QPalette::WindowText);
    const d::RowLayout l = d::layOut(face, look, base, option.rect);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QRect row = option.rect;
    if (index.row() > 0) {
        QColor line = pal.color(QPalette::Mid);
        p->fillRect(QRect(row.left(), row.top(), row.width(), 1), line);
    }
    row.setTop(row.top() + 1);
    if (face.debtor)
        p->fillRect(row, look.dark ? QColor(183, 28, 28, qRound(0.28 * 255))
                                   : QColor(198, 40, 40, qRound(0.08 * 255)));

    if (!l.avatar.isEmpty()) {
        QFont f = base;
        f.setBold(true);
        p->setPen(Qt::NoPen);
        p->setBrush(face.debtor ? QColor(QString::fromLatin1(d::kRed))
                                : QColor(25, 118, 210, qRound(0.18 * 255)));
        p->drawEllipse(l.avatar);
        p->setBrush(Qt::NoBrush);
        p->setFont(f);
        p->setPen(face.debtor ? QColor(Qt::white) : ink);
        p->drawText(l.avatar, Qt::AlignCenter, face.initials);
    }
    const QColor secondary = face.debtor ? QColor(d::debtorDetailColour(look.dark)) : ink;

    // The name, its tag after it.
    p->setFont(d::nameFont(base, look.mobile, face.debtor));
    p->setPen(face.debtor ? QColor(d::debtorNameColour(look.dark)) : ink);
    if (l.sliding) {
        // The name, a blank and the name again pass through the box, so the loop has no seam.
        // Each name starts its slide from its start when it begins to slide, and again when
        // its box changes.
        const qint64 now = Clock::instance().monotonicMs();
        Slide& slide = m_slides[face.name];
        if (slide.room != l.nameBox.width() || slide.startMs > now) slide = {now, l.nameBox.width()};
        const int offset = d::slideOffset(l.nameWidth, now - slide.startMs);
        p->save();
        p->setClipRect(l.nameBox);
        for (const int x :
             {l.nameBox.left() - offset, l.nameBox.left() - offset + l.nameWidth + d::kMarqueeGap})
            p->drawText(QRect(x, l.nameBox.top(), l.nameWidth + d::kSpare, l.nameBox.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, face.name);
        p->restore();
        if (m_frameWanted) m_frameWanted();
    } else {
        m_slides.remove(face.name);
        p->drawText(l.nameBox, Qt::AlignLeft | Qt::AlignVCenter, l.shownName);
    }
    if (face.debtor) d::paintTag(p, base, {QStringLiteral("DEVEDOR")}, d::kRed, l.debtorTagAt);

    // The subtitle's lines, then the balance, each text drawn on its own and whole.
    p->setFont(l.subtitleFont);
    p->setPen(secondary);
    for (qsizetype i = 0; i < l.subtitleLines.size() && i < l.subtitleBoxes.size(); ++i)
        p->drawText(l.subtitleBoxes.at(i), Qt::AlignLeft | Qt::AlignVCenter, l.subtitleLines.at(i));
    if (face.balance != ClientRowFace::Balance::none) {
        if (d::balanceIsTag(face.balance)) {
            d::paintTag(p, base, l.balanceLines, d::balanceTagColour(face.balance), l.balanceBox.topLeft());
        } else {
            p->setFont(d::plainBalanceFont(face, look, l.subtitleFont));
            p->setPen(look.mobile ? secondary : ink);
            p->drawText(l.balanceBox, Qt::AlignLeft | Qt::AlignVCenter, face.balanceText);
        }
    }

    // The row chosen from the keyboard.
    if (option.state & QStyle::State_HasFocus) {
        QColor ring = pal.color(QPalette::Highlight);
        p->setPen(QPen(ring, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(row).adjusted(1, 1, -1, -1));
    }
    // The actions button.
    const QRect menu = menuButtonRect(option.rect);
    if (option.state & QStyle::State_MouseOver) {
        const QPoint mouse = option.widget ? option.widget->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
        if (menu.contains(mouse)) {
            QColor hover = ink;
            hover.setAlphaF(0.08);
            p->setPen(Qt::NoPen);
            p->setBrush(hover);
            p->drawEllipse(menu);
        }
    }
    const QColor iconColour = pal.color(QPalette::ButtonText);
    const qreal ratio = p->device()->devicePixelRatioF();
    if (m_icon.isNull() || m_iconColour != iconColour || m_icon.devicePixelRatio() != ratio) {
        m_icon = appIconPixmap(AppIcon::moreVert, iconColour, 20, ratio);
        m_iconColour = iconColour;
    }
    p->drawPixmap(QRect(menu.center() - QPoint(9, 9), QSize(20, 20)), m_icon);
    p->restore();
}

}  // namespace vk
