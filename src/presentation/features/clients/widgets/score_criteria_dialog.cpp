/*
 * Builds the modal window that explains a client's score: a scrolling column with one framed card
 * per criterion, closed by a note on how the parts add up. The dialog owns its copy of the list
 * and moves each record into its card, which keeps it and derives the bar from it. All of this
 * happens in the constructors and neither class has a setter, so new criteria need a new dialog.
 */
#include "presentation/features/clients/widgets/score_criteria_dialog.h"

#include "core/ui/page_scroll_area.h"
#include "presentation/features/clients/widgets/client_score_views.h"
#include "presentation/widgets/app_icon.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vk {

namespace score_criteria_dialog_detail {

// Plain text keeps any markup characters in a criterion's text visible as typed. The scale
// multiplies the label's own font size, so 1.3 turns 10 pt into 13 pt.
QLabel* line(const QString& text, QWidget* parent, double scale = 1.0, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * scale);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// The colour comes from the label's own palette at the time of the call, which keeps muted text in
// line with the theme in use then.
void mute(QLabel* label) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, label->palette().color(QPalette::PlaceholderText));
    label->setPalette(p);
}

}  // namespace score_criteria_dialog_detail

// The maximum is checked before the division. The cast keeps whole-number points from dividing
// down to 0: 45 of 60 gives 0.75, while 70 of 60 is held at 1.
double CriterionCard::share(const ClientScoreCriterion& c) {
    if (c.maxPoints <= 0) return 0.0;
    return std::clamp(static_cast<double>(c.points) / c.maxPoints, 0.0, 1.0);
}

CriterionCard::CriterionCard(ClientScoreCriterion criterion, QWidget* parent)
    : QFrame(parent), m_criterion(std::move(criterion)) {
    namespace d = score_criteria_dialog_detail;
    setObjectName(QStringLiteral("criterionCard"));
    // The selector ties the border and background to this frame's object name. Bare properties
    // would pass down to the labels and the bar inside it.
    setStyleSheet(
        QStringLiteral("#criterionCard { background: palette(base); border: 1px solid palette(mid); "
                       "border-radius: 8px; }"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(4);
    auto* top = new QHBoxLayout;
    // From here on the record is read through m_criterion, since the parameter was moved from in
    // the initialiser list.
    top->addWidget(d::line(m_criterion.title, this, 1.0, true), 1);
    QLabel* points = d::line(
        QString::number(m_criterion.points) + QLatin1Char('/') + QString::number(m_criterion.maxPoints), this,
        1.0, true);
    points->setObjectName(QStringLiteral("criterionPoints"));
    // Text such as "45/60" has to stay on one line; the title beside it takes the spare width and
    // wraps instead.
    points->setWordWrap(false);
    top->addWidget(points, 0, Qt::AlignTop);
    v->addLayout(top);
    QLabel* group = d::line(m_criterion.group, this, 0.9);
    d::mute(group);
    v->addWidget(group);
    m_bar = new ClientScoreBar(share(m_criterion),
                               client_score_colors::readable(palette().color(QPalette::Highlight), this), 6,
                               this);
    v->addWidget(m_bar);
    v->addWidget(d::line(m_criterion.detail, this, 0.95));
}

// A 1366x768 screen gives 720 by 675: the width is capped, and the cast drops the fraction of
// 675.84.
QSize ScoreCriteriaDialog::sizeFor(const QSize& screen) {
    return {std::min(screen.width() - 24, 720), static_cast<int>(std::min(screen.height() * 0.88, 820.0))};
}

ScoreCriteriaDialog::ScoreCriteriaDialog(QList<ClientScoreCriterion> criteria, QWidget* parent)
    : QDialog(parent) {
    namespace d = score_criteria_dialog_detail;
    setObjectName(QStringLiteral("scoreCriteriaDialog"));
    setWindowTitle(QStringLiteral("Como montamos a nota"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 14);
    v->setSpacing(10);

    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(d::line(QStringLiteral("Como montamos a nota"), this, 1.3, true));
    QLabel* scale = d::line(QStringLiteral("Nota de 0 a 1000"), this, 0.95);
    d::mute(scale);
    titles->addWidget(scale);
    top->addLayout(titles, 1);
    m_closeIcon = new QToolButton(this);
    m_closeIcon->setObjectName(QStringLiteral("scoreCriteriaCloseIcon"));
    m_closeIcon->setAutoRaise(true);
    setButtonAppIcon(m_closeIcon, AppIcon::close, QStringLiteral("Fechar"), 22);
    top->addWidget(m_closeIcon, 0, Qt::AlignTop);
    v->addLayout(top);

    auto* scroll = new PageScrollArea(this);
    scroll->setObjectName(QStringLiteral("scoreCriteriaScroll"));
    // Lets the body follow the viewport's width, which is what makes the long texts wrap.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 4, 0);
    list->setSpacing(8);
    // Moving is fine because the list is the constructor's own copy; its entries must not be read
    // after this loop.
    for (ClientScoreCriterion& c : criteria) list->addWidget(new CriterionCard(std::move(c), body));
    auto* note = new QFrame(body);
    note->setObjectName(QStringLiteral("scoreCriteriaNote"));
    note->setStyleSheet(
        QStringLiteral("#scoreCriteriaNote { background: palette(alternate-base); "
                       "border-radius: 8px; }"));
    auto* nv = new QVBoxLayout(note);
    nv->setContentsMargins(12, 10, 12, 10);
    nv->addWidget(d::line(
        QStringLiteral(
            "A nota junta: (1) se o cliente compra com frequência e dá lucro, e (2) se paga o que deve. "
            "Sem histórico de crédito, a nota não pune — fica neutra. O limite sugerido respeita o lucro "
            "recente e o maior valor que já pagou."),
        note));
    list->addWidget(note);
    // Takes up the height left over, so that a short list stays at the top with cards of natural
    // height.
    list->addStretch(1);
    scroll->setWidget(body);
    v->addWidget(scroll, 1);

    m_close = new QPushButton(QStringLiteral("Fechar"), this);
    m_close->setObjectName(QStringLiteral("scoreCriteriaClose"));
    m_close->setDefault(true);
    m_close->setMinimumHeight(40);
    v->addWidget(m_close);
    // Both buttons finish with Accepted, while Esc goes through reject() and finishes with
    // Rejected.
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_closeIcon, &QToolButton::clicked, this, &QDialog::accept);

    // With no screen at all the pointer is null and the size is left to the layout.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) resize(sizeFor(screen->availableGeometry().size()));
}

// The search is recursive, as it must be: the cards are children of the scrolled body, not of the
// dialog itself.
QList<CriterionCard*> ScoreCriteriaDialog::cards() const {
    return findChildren<CriterionCard*>();
}

}  // namespace vk
