/*
 * Shows a client's credit standing: a panel with three score axes, limits and indicators, and a
 * timeline of credit events headed by a card on how past decisions turned out. The widgets take
 * their data in the constructor and do not reload, so new data needs new widgets. The rules for
 * wording, rounding and colour sit in small functions that touch no member, and the constructors
 * call them. The timeline sums its events into QualidadeDecisoesCard and makes one EventoTile for
 * each. After construction, what changes here is whether a tile is expanded.
 */
#include "presentation/features/clients/widgets/client_credito_views.h"

#include "core/formatting/br_format.h"
#include "core/time/api_date_time.h"
#include "presentation/features/clients/widgets/client_score_views.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/wrapped_text_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vk {

namespace client_credito_views_detail {

// One colour for each axis of the panel. EixoBar passes them through readable(), so the shade on
// screen may differ from the one written here.
const QColor kComercial{0x00, 0x89, 0x7B};
const QColor kConfianca{0x39, 0x49, 0xAB};
const QColor kExposicao{0xF4, 0x51, 0x1E};
const QColor kWarning{0xFF, 0x8F, 0x00};
// Green, blue, orange and grey mark the status of an event. Green also stands for a good figure,
// and red further down for a bad one.
const QColor kGreen{0x38, 0x8E, 0x3C};
const QColor kBlue{0x19, 0x76, 0xD2};
const QColor kOrange{0xF5, 0x7C, 0x00};
const QColor kGrey{0x75, 0x75, 0x75};
const QColor kRateLow{0xEF, 0x6C, 0x00};
const QColor kRed{0xD3, 0x2F, 0x2F};

// Plain text is forced, so a name or note from the data that contains tags is shown as typed and
// not read as markup. The scale multiplies the font's point size: 10 pt at 0.9 becomes 9 pt, while
// 1.0 leaves the size alone.
QLabel* text(const QString& value, QWidget* parent, double scale = 1.0, int weight = QFont::Normal) {
    auto* l = new WrappedTextLabel(value, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    if (scale != 1.0) f.setPointSizeF(f.pointSizeF() * scale);
    f.setWeight(static_cast<QFont::Weight>(weight));
    l->setFont(f);
    return l;
}

// Changes the label's own palette and not a style sheet, so the font set by text() and the colours
// of other labels stay as they are.
void ink(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, client_score_colors::readable(color, label));
    label->setPalette(p);
}

// The placeholder colour is copied once. A later change of the theme's palette does not reach a
// label muted before it.
void mute(QLabel* label) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, label->palette().color(QPalette::PlaceholderText));
    label->setPalette(p);
}

// Missing, empty and blank-only values all count as not filled, so callers may dereference the
// optional after a true.
bool filled(const std::optional<QString>& s) {
    return s && !s->trimmed().isEmpty();
}

// An event's card: a rounded panel in the alternate base colour, painted here rather than by
// a style sheet on each card, which put every label of the card through the style sheets.
class EventoCard final : public QFrame {
  public:
    using QFrame::QFrame;

  protected:
    // The colour is read at each paint, so the card follows a change of palette without being
    // rebuilt.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::AlternateBase));
        p.drawRoundedRect(rect(), 8, 8);
    }
};

}  // namespace client_credito_views_detail

// --- EixoBar ------------------------------------------------------------------------------------

double EixoBar::fill(qint64 value) {
    // Scores count in thousandths of a full bar: 750 fills 0.75. Values outside the scale stay
    // within the bar, so 1200 gives 1.0 and -50 gives 0.0.
    return std::clamp(value / 1000.0, 0.0, 1.0);
}

// The number is printed as it came while the bar uses the clamped share, so a score of 1200 reads
// "1200" beside a full bar. Number and bar both take the axis colour, each adjusted for the widget
// it is drawn on.
EixoBar::EixoBar(const QString& label, qint64 value, const QColor& color, const QString& caption,
                 QWidget* parent)
    : QWidget(parent) {
    namespace d = client_credito_views_detail;
    setObjectName(QStringLiteral("eixoBar"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 2, 0, 2);
    v->setSpacing(3);
    auto* top = new QHBoxLayout;
    top->addWidget(d::text(label, this, 1.0, QFont::DemiBold), 1);
    m_value = d::text(QString::number(value), this, 1.0, QFont::Bold);
    d::ink(m_value, color);
    top->addWidget(m_value);
    v->addLayout(top);
    m_bar = new ClientScoreBar(fill(value), client_score_colors::readable(color, this), 8, this);
    v->addWidget(m_bar);
    QLabel* c = d::text(caption, this, 0.9);
    d::mute(c);
    v->addWidget(c);
}

// --- ClientCreditoEixosPanel --------------------------------------------------------------------

QString ClientCreditoEixosPanel::dividaRelativaText(const std::optional<double>& meses) {
    if (!meses) return QStringLiteral("—");
    // An unknown value has already left as a dash, so it is never taken for a debt of zero. Up to
    // 0.009, negatives included, counts as no debt; above that, 2.5 is written with one decimal
    // and an "x".
    if (*meses <= 0.009) return QStringLiteral("Sem divida");
    return fmt::number(*meses, 1) + QLatin1Char('x');
}

ClientCreditoEixosPanel::ClientCreditoEixosPanel(CreditoPerfilCliente p, bool modelLimitInUse,
                                                 double referenceLimit, QWidget* parent)
    : QFrame(parent) {
    namespace d = client_credito_views_detail;
    setObjectName(QStringLiteral("clientCreditoEixosPanel"));
    // The selector names this object, so border and background stay off the child widgets. It
    // works only while the name matches the objectName set above.
    setStyleSheet(
        QStringLiteral("#clientCreditoEixosPanel { background: palette(base); border: 1px solid "
                       "palette(mid); border-radius: 10px; }"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    // The pixmap is made once, 22 px in size for the pixel ratio at construction, and in a
    // highlight shade readable on this panel.
    icon->setPixmap(appIconPixmapNamed(
        QStringLiteral("tune"), client_score_colors::readable(palette().color(QPalette::Highlight), this), 22,
        devicePixelRatioF()));
    head->addWidget(icon);
    head->addWidget(d::text(QStringLiteral("Modelo de credito (3 eixos)"), this, 1.0, QFont::Bold), 1);
    v->addLayout(head);
    m_class = d::text(
        p.classificacaoRisco.trimmed().isEmpty() ? QStringLiteral("Sem classificacao") : p.classificacaoRisco,
        this, 1.0, QFont::Bold);
    m_class->setObjectName(QStringLiteral("clientCreditoClasse"));
    v->addWidget(m_class);
    // The warning label exists only for a provisional score; m_provisional is not assigned
    // otherwise.
    if (p.notaProvisoria) {
        m_provisional = d::text(QStringLiteral("Historico ainda em formacao — use com cautela."), this, 0.9,
                                QFont::DemiBold);
        d::ink(m_provisional, d::kWarning);
        v->addWidget(m_provisional);
    }
    v->addWidget(new EixoBar(QStringLiteral("Comercial"), p.scoreComercial, d::kComercial,
                             QStringLiteral("Frequencia, lucro e volume"), this));
    v->addWidget(new EixoBar(QStringLiteral("Confianca"), p.scoreConfianca, d::kConfianca,
                             QStringLiteral("Historico de quitacao e disciplina"), this));
    // This axis reads the other way round from the two above: a fuller bar means more risk, which
    // is why its caption says so.
    v->addWidget(new EixoBar(QStringLiteral("Exposicao (risco)"), p.scoreExposicao, d::kExposicao,
                             QStringLiteral("Quanto maior, mais exposicao"), this));

    // Each item is a label, a value and an optional colour; nullopt asks for no colour of its own.
    // The limit in use is tinted as a warning only while modelLimitInUse is set.
    QList<ClientScoreMetricItem> limits;
    limits.append({QStringLiteral("Limite em uso (v2)"), fmt::money(p.limiteCalculadoV2),
                   modelLimitInUse ? std::optional<QColor>(d::kWarning) : std::nullopt});
    // The reference limit gets a cell only when it is above zero, so the grid has five or six
    // items.
    if (referenceLimit > 0)
        limits.append({QStringLiteral("Limite legado (ref.)"), fmt::money(referenceLimit), std::nullopt});
    limits.append({QStringLiteral("Maior credito quitado"), fmt::money(p.maiorCreditoQuitado), std::nullopt});
    limits.append({QStringLiteral("Ciclos quitados"),
                   QString::number(p.ciclosQuitados) + QStringLiteral(" / ") + QString::number(p.ciclosTotal),
                   std::nullopt});
    // Open exposure is red from the first cent; zero or less is green, so this figure always
    // carries a colour.
    limits.append({QStringLiteral("Exposicao financeira"), fmt::money(p.exposicaoFinanceira),
                   p.exposicaoFinanceira > 0 ? d::kRed : d::kGreen});
    limits.append({QStringLiteral("Nota legado (ref.)"), QString::number(p.scoreLegadoTotal), std::nullopt});
    m_limits = new ClientScoreMetricGrid(limits, this);
    v->addWidget(m_limits);

    v->addWidget(d::text(QStringLiteral("Indicadores de acompanhamento"), this, 1.0, QFont::Bold));
    // The two percentages arrive on a 0 to 100 scale and are only rounded, not multiplied: 87.5
    // becomes "88%", as lround takes halves away from zero.
    m_indicators = new ClientScoreMetricGrid(
        {
            {QStringLiteral("Quanto cobre do que compra"),
             QString::number(std::lround(p.tcdMedioPct)) + QLatin1Char('%'), std::nullopt},
            {QStringLiteral("Abatimento medio (12 meses)"),
             QString::number(std::lround(p.abatePonderado12mPct)) + QLatin1Char('%'), std::nullopt},
            {QStringLiteral("Divida em meses de compra"), dividaRelativaText(p.dividaRelativaMeses),
             std::nullopt},
            {QStringLiteral("Ritmo de compras (30 dias)"), p.tendenciaComercialRotulo, std::nullopt},
        },
        this);
    v->addWidget(m_indicators);
    QLabel* foot = d::text(QStringLiteral("Limite v2 em producao (") + p.algoritmoVersao +
                               QStringLiteral("). Cabecalho e disponivel usam este valor."),
                           this, 0.85);
    d::mute(foot);
    v->addWidget(foot);
}

// Looks the bars up among the children, which keep the order of creation: Comercial, Confianca,
// Exposicao. Moving the addWidget lines in the constructor changes this order too.
QList<EixoBar*> ClientCreditoEixosPanel::axes() const {
    return findChildren<EixoBar*>();
}

// --- QualidadeDecisoesCard ----------------------------------------------------------------------

QString QualidadeDecisoesCard::hitRateText(const CreditoQualidadeResumo& s) {
    // Adding 0.5 before floor rounds halves up: 66.7 gives 67% and 62.5 gives 63%.
    return QString::number(static_cast<qint64>(std::floor(s.hitRatePercent() + 0.5))) + QLatin1Char('%');
}

// The limit of 80 is tested on the unrounded rate: 80.0 is green, while 79.6 takes the low colour
// although its text reads 80%.
QColor QualidadeDecisoesCard::hitRateColor(const CreditoQualidadeResumo& s) {
    return s.hitRatePercent() >= 80 ? client_credito_views_detail::kGreen
                                    : client_credito_views_detail::kRateLow;
}

QualidadeDecisoesCard::QualidadeDecisoesCard(const CreditoQualidadeResumo& s, QWidget* parent)
    : QFrame(parent) {
    namespace d = client_credito_views_detail;
    setObjectName(QStringLiteral("qualidadeDecisoesCard"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(6);
    v->addWidget(d::text(QStringLiteral("Qualidade das decisoes (PRE × POS)"), this, 1.0, QFont::Bold));
    QLabel* why =
        d::text(QStringLiteral("Compara o que o algoritmo decidiu na concessao com o resultado real apos "
                               "quitacao (atraso ate 7 dias = bom)."),
                this, 0.9);
    d::mute(why);
    v->addWidget(why);
    // A single false positive already turns its cell red, while false negatives keep the plain
    // colour whatever their count.
    m_grid = new ClientScoreMetricGrid(
        {
            {QStringLiteral("Taxa de acerto"), hitRateText(s), hitRateColor(s)},
            {QStringLiteral("Ciclos avaliados"), QString::number(s.total), std::nullopt},
            {QStringLiteral("Acertos"), QString::number(s.acertos), std::nullopt},
            {QStringLiteral("Falsos negativos"), QString::number(s.falsosNegativos), std::nullopt},
            {QStringLiteral("Falsos positivos"), QString::number(s.falsosPositivos),
             s.falsosPositivos >= 1 ? std::optional<QColor>(d::kRed) : std::nullopt},
        },
        this);
    v->addWidget(m_grid);
}

void QualidadeDecisoesCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = palette().color(QPalette::Highlight);
    // The product is an opacity of 0.14, so the surface behind the card shows through and the tint
    // suits light and dark palettes alike.
    tint.setAlphaF(0.35 * 0.4);  // a container shade of the primary colour
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(rect(), 10, 10);
}

// --- EventoTile ---------------------------------------------------------------------------------

QColor EventoTile::statusColor(const QString& status, const QColor& primary) {
    namespace d = client_credito_views_detail;
    // Blanks and letter case do not matter, so " quitada " matches. A status outside the four
    // known ones falls through to the primary colour rather than going unmarked.
    const QString s = status.trimmed().toUpper();
    if (s == QLatin1String("QUITADA")) return d::kGreen;
    if (s == QLatin1String("VINCULADA")) return d::kBlue;
    if (s == QLatin1String("REGISTRADA")) return d::kOrange;
    if (s == QLatin1String("HISTORICO")) return d::kGrey;
    return primary;
}

QString EventoTile::dateText(const std::optional<QString>& dataEm) {
    if (!dataEm || dataEm->trimmed().isEmpty()) return QStringLiteral("-");
    // A text that does not parse as a date is shown as it came, so the reader still sees what was
    // recorded; only a missing or blank one becomes "-".
    const std::optional<QDateTime> when = parseApiDateTime(*dataEm);
    return when ? fmt::dateTime(*when) : *dataEm;
}

QString EventoTile::resultText(const CreditoEventoCliente& e) {
    // Payment is tested first, so a settled event from the statement shows its days and not the
    // note on the missing snapshot. With 12 days and 5 late the text is "Quitou em 12d (+5d
    // atraso)"; unknown days give "?", and a delay that is missing or below 1 adds nothing.
    if (e.quitou) {
        QString out = QStringLiteral("Quitou em ") +
                      (e.diasQuitacao ? QString::number(*e.diasQuitacao) : QStringLiteral("?")) +
                      QLatin1Char('d');
        const qint64 late = e.diasAtraso.value_or(0);
        if (late >= 1) out += QStringLiteral(" (+") + QString::number(late) + QStringLiteral("d atraso)");
        return out;
    }
    // Statement entries get their own wording whatever their status; the others show the status,
    // or "Em andamento" when it is empty.
    if (e.isExtrato()) return QStringLiteral("Sem snapshot PRE — inferido do extrato");
    return e.status.isEmpty() ? QStringLiteral("Em andamento") : e.status;
}

// Builds the lines shown when a tile is opened, in a fixed order. A value that is absent gives no
// line, so the list can be empty and the opened part then holds nothing.
QStringList EventoTile::detailLines(const CreditoEventoCliente& e) {
    using client_credito_views_detail::filled;
    QStringList lines;
    if (filled(e.finalidade)) lines << QStringLiteral("Finalidade: ") + *e.finalidade;
    if (filled(e.classificacaoRisco)) lines << QStringLiteral("Risco: ") + *e.classificacaoRisco;
    if (e.limiteCalculado) lines << QStringLiteral("Limite na epoca: ") + fmt::money(*e.limiteCalculado);
    // The commercial score decides whether the line appears at all. With comercial 720, confianca
    // 640 and no exposicao it ends in "exposicao -".
    if (e.comercial) {
        const auto n = [](const std::optional<qint64>& v) {
            return v ? QString::number(*v) : QStringLiteral("-");
        };
        lines << QStringLiteral("Scores: comercial ") + QString::number(*e.comercial) +
                     QStringLiteral(" · confianca ") + n(e.confianca) + QStringLiteral(" · exposicao ") +
                     n(e.exposicao);
    }
    if (e.algoritmoVersao) lines << QStringLiteral("Motor: ") + *e.algoritmoVersao;
    if (filled(e.usuarioNome)) lines << QStringLiteral("Operador: ") + *e.usuarioNome;
    if (!e.condicoes.isEmpty())
        lines << QStringLiteral("Condicoes: ") + e.condicoes.join(QStringLiteral("; "));
    if (!e.motivos.isEmpty()) lines << QStringLiteral("Motivos: ") + e.motivos.join(QStringLiteral("; "));
    return lines;
}

// The event is moved into m_evento before the body runs, so everything below reads the member and
// not the parameter.
EventoTile::EventoTile(CreditoEventoCliente evento, bool last, QWidget* parent)
    : QWidget(parent), m_evento(std::move(evento)), m_last(last) {
    namespace d = client_credito_views_detail;
    setObjectName(QStringLiteral("eventoTile"));
    const QColor primary = client_score_colors::readable(palette().color(QPalette::Highlight), this);
    // The dot's colour is settled here and kept for paintEvent, so it does not follow a later
    // change of palette.
    m_dot = statusColor(m_evento.status, primary);
    auto* row = new QHBoxLayout(this);
    // The 8 px gap between events belongs to the tile itself and not to the list, whose spacing is
    // 0, so the rail can be painted through it. The last tile has nothing below it and drops the
    // gap.
    row->setContentsMargins(28, 0, 0, last ? 0 : 8);  // the rail is painted in the left 28 px
    row->setSpacing(0);
    m_card = new d::EventoCard(this);
    m_card->setObjectName(QStringLiteral("eventoCard"));
    m_card->setCursor(Qt::PointingHandCursor);
    // The card must be able to hold the focus, or the keys handled in eventFilter would never
    // reach it.
    m_card->setFocusPolicy(Qt::StrongFocus);
    m_card->setAccessibleName(m_evento.tipoMovimento);
    // The plain-text labels do not handle clicks, which pass up to the card, so one filter here
    // covers its whole area.
    m_card->installEventFilter(this);
    auto* v = new QVBoxLayout(m_card);
    v->setContentsMargins(12, 8, 12, 8);
    v->setSpacing(3);
    auto* top = new QHBoxLayout;
    top->addWidget(d::text(fmt::keepMoneyTogether(m_evento.tipoMovimento + QStringLiteral(" — ") +
                                                  fmt::money(m_evento.valor)),
                           m_card, 1.0, QFont::Bold),
                   1);
    // Top-aligned beside the title, so the decision stays level with the first line when a long
    // title wraps.
    if (d::filled(m_evento.decisaoAlgoritmo))
        top->addWidget(d::text(*m_evento.decisaoAlgoritmo, m_card, 1.0, QFont::DemiBold), 0, Qt::AlignTop);
    v->addLayout(top);
    v->addWidget(d::text(dateText(m_evento.dataEm), m_card));
    QLabel* source = d::text(m_evento.fonte + QStringLiteral(" · ") + m_evento.status, m_card, 0.9);
    d::mute(source);
    v->addWidget(source);
    QLabel* result = d::text(resultText(m_evento), m_card, 1.0, QFont::DemiBold);
    result->setObjectName(QStringLiteral("eventoResult"));
    v->addWidget(result);
    m_hint = d::text(QStringLiteral("Toque para ver detalhes"), m_card, 0.9);
    d::ink(m_hint, primary);
    v->addWidget(m_hint);
    m_details = new QWidget(m_card);
    auto* dv = new QVBoxLayout(m_details);
    dv->setContentsMargins(0, 4, 0, 0);
    dv->setSpacing(2);
    // The lines are made up front and only hidden, so opening a tile changes visibility and builds
    // nothing.
    for (const QString& line : detailLines(m_evento)) dv->addWidget(d::text(line, m_details));
    v->addWidget(m_details);
    row->addWidget(m_card, 1);
    // Must come after both m_hint and m_details exist, since setExpanded() uses them without a
    // check.
    setExpanded(false);
}

// Hint and details take turns: exactly one of them is set visible. The flag is what the next click
// or key press toggles from.
void EventoTile::setExpanded(bool expanded) {
    m_expanded = expanded;
    m_hint->setVisible(!expanded);
    m_details->setVisible(expanded);
}

// Opens and closes the tile on a left-button release or on Space, Return or Enter. Those events
// end here with true; any other goes on to the base class, so focus changes and painting of the
// card work as usual.
bool EventoTile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_card) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            setExpanded(!m_expanded);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                setExpanded(!m_expanded);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EventoTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The dot sits in the middle of the 28 px left free by the constructor's margin (28 / 2 = 14).
    // A change to that margin has to be made here as well.
    const double cx = 14;
    const double cy = 18;
    // The line starts at the dot's lower edge, 18 + 6 = 24, and runs to the bottom of the tile:
    // from 24 to 90 in one 90 px high. The last tile has no event to lead to and shows the dot
    // alone.
    if (!m_last) {
        p.setPen(QPen(palette().color(QPalette::Mid), 2));
        p.drawLine(QPointF(cx, cy + 6), QPointF(cx, height()));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(m_dot);
    p.drawEllipse(QPointF(cx, cy), 6, 6);
}

// --- ClientCreditoEventosTimeline ---------------------------------------------------------------

QString ClientCreditoEventosTimeline::summaryLine(const CreditoEventosResumo& r) {
    // The counts are taken from the given summary and not from the list of events, so the line
    // says what the summary reports even where the two differ.
    return QString::number(r.total) + QStringLiteral(" evento(s) — ") + QString::number(r.comSnapshot) +
           QStringLiteral(" com snapshot PRE, ") + QString::number(r.quitadas) +
           QStringLiteral(" quitada(s)");
}

ClientCreditoEventosTimeline::ClientCreditoEventosTimeline(CreditoEventosTimeline t, QWidget* parent)
    : QWidget(parent) {
    namespace d = client_credito_views_detail;
    setObjectName(QStringLiteral("clientCreditoEventosTimeline"));
    // Starts without a parent, because it is filled first and handed to the collapsible block at
    // the end.
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(4, 0, 4, 4);
    v->setSpacing(8);
    // The note stands above everything else, so the reader knows the entries come from the
    // statement before reading them.
    if (t.migracaoPendente) {
        QLabel* note =
            d::text(QStringLiteral("Registro estruturado ainda nao migrado neste tenant — mostrando "
                                   "historico do extrato."),
                    body, 0.9, QFont::DemiBold);
        d::ink(note, d::kWarning);
        v->addWidget(note);
    }
    // Rated decisions are counted from the events themselves. With at least one the quality card
    // is shown; with none but, say, 3 snapshots in the summary, a note tells that the rating comes
    // after settlement; with neither, nothing is added.
    const CreditoQualidadeResumo quality = resumirQualidadeDecisoes(t.eventos);
    if (quality.total > 0) {
        m_quality = new QualidadeDecisoesCard(quality, body);
        v->addWidget(m_quality);
    } else if (t.resumo.comSnapshot > 0) {
        QLabel* note =
            d::text(QStringLiteral("Ha ") + QString::number(t.resumo.comSnapshot) +
                        QStringLiteral(" concessao(oes) com snapshot. A qualidade das decisoes aparece "
                                       "apos a quitacao."),
                    body, 0.9);
        note->setObjectName(QStringLiteral("qualidadePendente"));
        d::mute(note);
        v->addWidget(note);
    }
    // The text for no events replaces both the count line and the tiles, so the loop below always
    // has at least one event to mark as last.
    if (t.eventos.isEmpty()) {
        QLabel* none =
            d::text(QStringLiteral("Nenhuma concessao de credito registrada para este cliente."), body);
        d::mute(none);
        v->addWidget(none);
    } else {
        QLabel* counts = d::text(summaryLine(t.resumo), body, 0.9);
        counts->setObjectName(QStringLiteral("eventosResumo"));
        d::mute(counts);
        v->addWidget(counts);
        auto* tiles = new QVBoxLayout;
        tiles->setSpacing(0);
        // The last flag drives the tile's rail and bottom gap: of three events only i = 2 gets it.
        for (qsizetype i = 0; i < t.eventos.size(); ++i)
            tiles->addWidget(new EventoTile(t.eventos[i], i == t.eventos.size() - 1, body));
        v->addLayout(tiles);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_block = new ClientScoreCollapsibleBlock(QStringLiteral("Linha do tempo de credito"), AppIcon::history,
                                              body, !t.eventos.isEmpty(), this);
    outer->addWidget(m_block);
}

// The tiles sit some levels down, inside the body held by the block, so this relies on
// findChildren searching the whole tree. They come in the order they were made, which is that of
// the events.
QList<EventoTile*> ClientCreditoEventosTimeline::tiles() const {
    return findChildren<EventoTile*>();
}

}  // namespace vk
