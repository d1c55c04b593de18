#include "presentation/features/clients/widgets/client_row.h"

#include "core/theme/contrast.h"
#include "core/time/clock.h"
#include "domain/usecases/client_register_rules.h"
#include "presentation/widgets/app_icon.h"

#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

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

// The painted tag: white bold 11 px on the colour, 2 px by 6 px of padding, 4 px corners.
QFont tagFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(11);
    f.setBold(true);
    return f;
}

QSize tagSize(const QFont& base, const QString& text) {
    const QFontMetrics fm(tagFont(base));
    return {fm.horizontalAdvance(text) + 12, fm.height() + 4};
}

// Draws the tag with its top left at `at`; its width.
int paintTag(QPainter* p, const QFont& base, const QString& text, const char* colour, QPoint at) {
    const QSize size = tagSize(base, text);
    const QRect box(at, size);
    QPainterPath path;
    path.addRoundedRect(QRectF(box), 4, 4);
    p->fillPath(path, QColor(QString::fromLatin1(colour)));
    p->setFont(tagFont(base));
    p->setPen(Qt::white);
    p->drawText(box, Qt::AlignCenter, text);
    return size.width();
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

int verticalMargin(bool mobile) {
    return mobile ? 6 : 8;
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
        face.subtitle = QStringLiteral("Tabela: ") + look.table;
    } else {
        QStringList parts;
        const QString code = client.codigo.value_or(QString());
        const QString doc = client.documento.value_or(QString());
        if (!code.isEmpty()) parts.append(QStringLiteral("Código: ") + code);
        if (!doc.isEmpty()) parts.append(QStringLiteral("Documento: ") + doc);
        parts.append(QStringLiteral("Tabela: ") + look.table);
        if (client.pagamentoId.value_or(0) > 0)
            parts.append(QStringLiteral("Pagamento: #") + QString::number(*client.pagamentoId));
        face.subtitle = parts.join(QStringLiteral(" • "));
    }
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
      m_frameWanted(std::move(frameWanted)) {}

QRect ClientRowDelegate::menuButtonRect(const QRect& row) {
    return {row.right() - client_row_detail::kRight - kMenuButtonSize + 1,
            row.center().y() - kMenuButtonSize / 2, kMenuButtonSize, kMenuButtonSize};
}

QSize ClientRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    namespace d = client_row_detail;
    const ContactSummary* client = m_client(index.row());
    const ClientRowLook look = client ? m_look(*client) : ClientRowLook{};
    const QFont& base = option.font;
    const int nameLine = std::max(QFontMetrics(d::nameFont(base, look.mobile, true)).height(),
                                  d::tagSize(base, QStringLiteral("DEVEDOR")).height());
    const int tag = d::tagSize(base, QStringLiteral("R$")).height();
    int text = 0;
    if (look.mobile) {
        const int line = std::max(QFontMetrics(d::smallFont(base)).height(), look.showAccounts ? tag : 0);
        text = nameLine + 2 + line;
    } else {
        text = nameLine + 2 + QFontMetrics(base).height();
        if (look.showAccounts) text += 2 + std::max(QFontMetrics(base).height(), tag);
        text = std::max(text, d::kAvatar);
    }
    text = std::max(text, kMenuButtonSize);
    // One pixel of divider above every row.
    return {1, text + 2 * d::verticalMargin(look.mobile) + 1};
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

    const int margin = d::verticalMargin(look.mobile);
    const QRect content = row.adjusted(d::kLeft, margin, -d::kRight, -margin);
    int left = content.left();
    if (!look.mobile) {
        const QRect avatar(left, content.top(), d::kAvatar, d::kAvatar);
        QFont f = base;
        f.setBold(true);
        p->setPen(Qt::NoPen);
        p->setBrush(face.debtor ? QColor(QString::fromLatin1(d::kRed))
                                : QColor(25, 118, 210, qRound(0.18 * 255)));
        p->drawEllipse(avatar);
        p->setBrush(Qt::NoBrush);
        p->setFont(f);
        p->setPen(face.debtor ? QColor(Qt::white) : ink);
        p->drawText(avatar, Qt::AlignCenter, face.initials);
        left = avatar.right() + 1 + d::kSpacing;
    }
    const QRect menu = menuButtonRect(option.rect);
    const int right = menu.left() - d::kSpacing;
    const QColor secondary = face.debtor ? QColor(d::debtorDetailColour(look.dark)) : ink;

    // The name, its tag after it.
    const QFont nameFont = d::nameFont(base, look.mobile, face.debtor);
    const QFontMetrics nameMetrics(nameFont);
    const QSize tag = d::tagSize(base, QStringLiteral("DEVEDOR"));
    const int nameLine = std::max(QFontMetrics(d::nameFont(base, look.mobile, true)).height(), tag.height());
    int y = content.top();
    const int tagRoom = face.debtor ? tag.width() + 8 : 0;
    const int nameWidth = nameMetrics.horizontalAdvance(face.name);
    const int nameRoom = std::max(0, right - left - tagRoom);
    const int shownName = std::min(nameWidth + 4, nameRoom);
    const QRect nameBox(left, y, shownName, nameLine);
    p->setFont(nameFont);
    p->setPen(face.debtor ? QColor(d::debtorNameColour(look.dark)) : ink);
    if (face.slidingName && nameWidth > nameRoom) {
        const qint64 phase = Clock::instance().monotonicMs() % kSlideMs;
        const int offset =
            static_cast<int>(std::lround((nameWidth - nameRoom) * double(phase) / double(kSlideMs)));
        p->save();
        p->setClipRect(nameBox);
        p->drawText(QRect(left - offset, y, nameWidth + 4, nameLine), Qt::AlignLeft | Qt::AlignVCenter,
                    face.name);
        p->restore();
        if (m_frameWanted) m_frameWanted();
    } else {
        p->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                    nameMetrics.elidedText(face.name, Qt::ElideRight, nameBox.width()));
    }
    if (face.debtor)
        d::paintTag(p, base, QStringLiteral("DEVEDOR"), d::kRed,
                    QPoint(nameBox.right() + 1 + 8, y + (nameLine - tag.height()) / 2));
    y += nameLine + 2;

    auto paintBalance = [&](int x, int top, int lineHeight, const QFont& plain) {
        if (face.balance == ClientRowFace::Balance::none) return;
        if (d::balanceIsTag(face.balance)) {
            const QSize size = d::tagSize(base, face.balanceText);
            d::paintTag(p, base, face.balanceText, d::balanceTagColour(face.balance),
                        QPoint(x, top + (lineHeight - size.height()) / 2));
            return;
        }
        QFont f = plain;
        if (face.balance == ClientRowFace::Balance::settled && look.mobile) f.setWeight(QFont::DemiBold);
        p->setFont(f);
        p->setPen(look.mobile ? secondary : ink);
        p->drawText(QRect(x, top, std::max(0, right - x), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(f).elidedText(face.balanceText, Qt::ElideRight, std::max(0, right - x)));
    };

    if (look.mobile) {
        const QFont small = d::smallFont(base);
        const QFontMetrics sm(small);
        const int line =
            std::max(sm.height(), look.showAccounts ? d::tagSize(base, QStringLiteral("R$")).height() : 0);
        // A text measured to the pixel is elided by rounding: a few pixels spare.
        const int subtitleWidth =
            std::min(sm.horizontalAdvance(face.subtitle) + 4, std::max(0, right - left));
        p->setFont(small);
        p->setPen(secondary);
        p->drawText(QRect(left, y, subtitleWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                    sm.elidedText(face.subtitle, Qt::ElideRight, subtitleWidth));
        paintBalance(left + subtitleWidth + 8, y, line, small);
    } else {
        const QFontMetrics fm(base);
        p->setFont(base);
        p->setPen(secondary);
        p->drawText(QRect(left, y, std::max(0, right - left), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(face.subtitle, Qt::ElideRight, std::max(0, right - left)));
        y += fm.height() + 2;
        const int line = std::max(fm.height(), d::tagSize(base, QStringLiteral("R$")).height());
        paintBalance(left, y, line, base);
    }

    // The row chosen from the keyboard.
    if (option.state & QStyle::State_HasFocus) {
        QColor ring = pal.color(QPalette::Highlight);
        p->setPen(QPen(ring, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(row).adjusted(1, 1, -1, -1));
    }
    // The actions button.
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
