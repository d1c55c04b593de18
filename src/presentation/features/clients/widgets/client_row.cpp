#include "presentation/features/clients/widgets/client_row.h"
#include "presentation/widgets/app_icon.h"

#include "presentation/features/clients/utils/client_register_rules.h"
#include "presentation/widgets/auto_scroll_text.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleHints>
#include <QToolButton>
#include <QVBoxLayout>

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

ClientRow::ClientRow(ContactSummary client, const ClientRowLook& look, QWidget* parent)
    : QFrame(parent), m_client(std::move(client)) {
    namespace d = client_row_detail;
    setObjectName(QStringLiteral("clientRow"));
    m_debtor = look.showAccounts && ClientRegisterRules::isSaldoDevedor(m_client.saldoContaCorrente);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(m_debtor ? (look.dark ? QStringLiteral("#clientRow { background: rgba(183,28,28,0.28); }")
                                        : QStringLiteral("#clientRow { background: rgba(198,40,40,0.08); }"))
                           : QStringLiteral("#clientRow { background: transparent; }"));
    setCursor(Qt::PointingHandCursor);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, look.mobile ? 6 : 8, 8, look.mobile ? 6 : 8);
    row->setSpacing(12);
    const QString nameStyle =
        m_debtor ? QStringLiteral("color: %1; font-weight: bold;").arg(d::debtorNameColour(look.dark))
                 : QStringLiteral("font-weight: 600;");
    const QString secondary =
        m_debtor ? QStringLiteral("color: %1;").arg(d::debtorDetailColour(look.dark)) : QString();

    if (!look.mobile) {
        auto* avatar = new QLabel(m_client.initials(), this);
        avatar->setObjectName(QStringLiteral("clientAvatar"));
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setFixedSize(40, 40);
        avatar->setStyleSheet(
            m_debtor ? QStringLiteral("background: %1; color: white; border-radius: 20px; font-weight: bold;")
                           .arg(QString::fromLatin1(d::kRed))
                     : QStringLiteral(
                           "background: rgba(25,118,210,0.18); border-radius: 20px; font-weight: bold;"));
        row->addWidget(avatar, 0, Qt::AlignTop);
    }
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    if (look.mobile) {
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(m_debtor ? QFont::Bold : QFont::DemiBold);
        auto* name = new AutoScrollText(m_client.nome, f, false, this);
        name->setObjectName(QStringLiteral("clientName"));
        if (m_debtor) name->setStyleSheet(QStringLiteral("color: %1;").arg(d::debtorNameColour(look.dark)));
        // As wide as the name, so the tag follows it; narrower only when the row is, and then
        // the name slides.
        name->setMaximumWidth(QFontMetrics(f).horizontalAdvance(m_client.nome) + 4);
        m_name = name;
        titleRow->addWidget(name, 1);
    } else {
        auto* name = new QLabel(m_client.nome, this);
        name->setObjectName(QStringLiteral("clientName"));
        name->setStyleSheet(nameStyle);
        m_name = name;
        titleRow->addWidget(name);
    }
    if (m_debtor) {
        m_tag = d::tag(QStringLiteral("DEVEDOR"), d::kRed, this);
        m_tag->setObjectName(QStringLiteral("devedorTag"));
        titleRow->addWidget(m_tag);
    }
    titleRow->addStretch();
    text->addLayout(titleRow);

    if (look.mobile) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        m_subtitle = new QLabel(QStringLiteral("Tabela: ") + look.table, this);
        m_subtitle->setObjectName(QStringLiteral("clientSubtitle"));
        const QString small = QStringLiteral("font-size: 12px; ") + secondary;
        m_subtitle->setStyleSheet(small);
        line->addWidget(m_subtitle);
        if (look.showAccounts) {
            m_balance = buildSaldoIndicator(m_client.saldoContaCorrente, small, this);
            line->addWidget(m_balance);
        }
        line->addStretch();
        text->addLayout(line);
    } else {
        QStringList parts;
        const QString code = m_client.codigo.value_or(QString());
        const QString doc = m_client.documento.value_or(QString());
        if (!code.isEmpty()) parts.append(QStringLiteral("Código: ") + code);
        if (!doc.isEmpty()) parts.append(QStringLiteral("Documento: ") + doc);
        parts.append(QStringLiteral("Tabela: ") + look.table);
        if (m_client.pagamentoId.value_or(0) > 0)
            parts.append(QStringLiteral("Pagamento: #") + QString::number(*m_client.pagamentoId));
        m_subtitle = new QLabel(parts.join(QStringLiteral(" • ")), this);
        m_subtitle->setObjectName(QStringLiteral("clientSubtitle"));
        m_subtitle->setStyleSheet(secondary);
        text->addWidget(m_subtitle);
        if (look.showAccounts) {
            m_balance = buildSaldoIndicator(m_client.saldoContaCorrente, QString(), this);
            auto* line = new QHBoxLayout;
            line->addWidget(m_balance);
            line->addStretch();
            text->addLayout(line);
        }
    }
    row->addLayout(text, 1);

    m_menu = new QToolButton(this);
    m_menu->setObjectName(QStringLiteral("clientMenuButton"));
    setButtonAppIcon(m_menu, AppIcon::moreVert, QStringLiteral("Ações"));
    m_menu->setAccessibleName(QStringLiteral("Ações"));
    m_menu->setAutoRaise(true);
    m_menu->setFixedSize(36, 36);
    row->addWidget(m_menu, 0, Qt::AlignVCenter);
    connect(m_menu, &QToolButton::clicked, this, [this] { Q_EMIT menuRequested(m_menu); });
    m_hold.setSingleShot(true);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        Q_EMIT longPressed();
    });
}

void ClientRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_longPressed = false;
        m_hold.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    }
    QFrame::mousePressEvent(event);
}

void ClientRow::mouseReleaseEvent(QMouseEvent* event) {
    const bool held = m_longPressed || !m_hold.isActive();
    m_hold.stop();
    if (event->button() == Qt::LeftButton && !held && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
    QFrame::mouseReleaseEvent(event);
}

}  // namespace vk
