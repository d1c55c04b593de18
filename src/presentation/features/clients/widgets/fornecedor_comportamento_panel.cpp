/*
 * Turns one supplier row and its monthly series into a display panel. Static helpers convert
 * loosely typed server values into texts, colours and chart points, and the constructor calls them
 * once while it lays out the status band, the figures and the optional warning, alert and chart.
 * The row and the series are not kept, so nothing on the panel changes afterwards. Pointers to
 * optional widgets stay null when their part is not shown, and code using the accessors must
 * expect that. A new status needs an entry in each status lookup, since each has its own fallback.
 */
#include "presentation/features/clients/widgets/fornecedor_comportamento_panel.h"

#include "core/formatting/br_format.h"
#include "core/json/json_variant.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/series_line_chart.h"
#include "presentation/widgets/smooth_line_chart.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vk {

namespace fornecedor_panel_detail {

// Writes a style sheet colour with the given alpha and ignores the one in the colour itself. The
// alpha needs a point as its decimal mark in every locale: with a comma, 0,45 would read as two
// arguments.
QString rgba(QColor c, double alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(fmt::pointDecimal(alpha, 2));
}

// Reads a flag that may arrive as a bool, a number or a text. Only exactly 1 counts among numbers,
// and the texts match whatever their case or outer spaces, so " Sim " is true while 2, "yes" and
// null are false.
bool isServerTrue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.typeId() == QMetaType::Double) return v.toDouble() == 1.0;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return v.toLongLong() == 1;
    const QString t = v.toString().trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("t") ||
           t == QLatin1String("sim");
}

// diasSemNegociar as a whole number: a number truncated, a text parsed; none otherwise.
std::optional<qint64> wholeDays(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // NaN and the infinities have no whole value and casting them is undefined behaviour, so
        // they are turned away first. The truncation goes toward zero: 12.9 gives 12 and -12.9
        // gives -12.
        if (!std::isfinite(d)) return std::nullopt;
        return static_cast<qint64>(std::trunc(d));
    }
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return v.toLongLong();
    // The whole trimmed text must be an integer: " 15 " gives 15, while "15.5", "15 dias" and an
    // empty text give none.
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Missing and null values both become an empty text, which the callers take as nothing to show or
// as a dash.
QString rawText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    return v.toString();
}

}  // namespace fornecedor_panel_detail

// The comparison ignores case. A status outside the table, with "sem_historico" and the empty text
// among them, takes the last colour, so a usable colour always comes back.
QColor FornecedorComportamentoPanel::statusColor(const QString& status) {
    const QString s = status.toLower();
    if (s == QLatin1String("normal")) return QColor(0x22, 0xC5, 0x5E);
    if (s == QLatin1String("atencao")) return QColor(0xEA, 0xB3, 0x08);
    if (s == QLatin1String("risco")) return QColor(0xEF, 0x44, 0x44);
    if (s == QLatin1String("insuficiente")) return QColor(0x94, 0xA3, 0xB8);
    return QColor(0x64, 0x74, 0x8B);
}

// A status outside the table is shown just as the server wrote it, in its own case; only an empty
// one becomes "-".
QString FornecedorComportamentoPanel::statusLabel(const QString& status) {
    const QString s = status.toLower();
    if (s == QLatin1String("normal")) return QStringLiteral("Normal");
    if (s == QLatin1String("atencao")) return QStringLiteral("Atencao");
    if (s == QLatin1String("risco")) return QStringLiteral("Em risco");
    if (s == QLatin1String("insuficiente")) return QStringLiteral("Historico insuficiente");
    if (s == QLatin1String("sem_historico")) return QStringLiteral("Sem historico");
    return status.isEmpty() ? QStringLiteral("-") : status;
}

// "insuficiente", "sem_historico" and unknown statuses share the last mark. The characters are
// spelled as UTF-8 bytes, so they do not depend on the encoding of the source.
QString FornecedorComportamentoPanel::statusEmoji(const QString& status) {
    const QString s = status.toLower();
    if (s == QLatin1String("normal")) return QString::fromUtf8("\xF0\x9F\x9F\xA2");
    if (s == QLatin1String("atencao")) return QString::fromUtf8("\xF0\x9F\x9F\xA1");
    if (s == QLatin1String("risco")) return QString::fromUtf8("\xF0\x9F\x94\xB4");
    return QString::fromUtf8("\xE2\x9A\xAB");
}

// The fallback is that of statusLabel(): an unknown value passes through unchanged and an empty
// one becomes "-".
QString FornecedorComportamentoPanel::confLabel(const QString& value) {
    const QString s = value.toLower();
    if (s == QLatin1String("alta")) return QStringLiteral("Alta");
    if (s == QLatin1String("media")) return QStringLiteral("Media");
    if (s == QLatin1String("baixa")) return QStringLiteral("Baixa");
    if (s == QLatin1String("nenhuma")) return QStringLiteral("Sem historico");
    return value.isEmpty() ? QStringLiteral("-") : value;
}

QString FornecedorComportamentoPanel::mesLabel(const QString& anoMes) {
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    static const char* const names[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                        "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
    // Outer spaces are ignored for the match, but a text that fails it is returned untrimmed.
    const auto m = form.match(anoMes.trimmed());
    if (!m.hasMatch()) return anoMes;
    const int month = m.captured(2).toInt();
    // The pattern checks only the shape, so "2024-13" and "2024-00" get this far. Without the
    // range test they would index outside the table of names.
    if (month < 1 || month > 12) return anoMes;
    return QLatin1String(names[month - 1]) + QLatin1Char('/') + m.captured(1).right(2);
}

std::optional<double> FornecedorComportamentoPanel::readReal(const QVariant& value) {
    return json::readNumberVariant(value);
}

QString FornecedorComportamentoPanel::decimalText(std::optional<double> value) {
    // Infinities and NaN are treated like a missing number, so neither reaches the formatter.
    if (!value || !std::isfinite(*value)) return QStringLiteral("-");
    QString text = fmt::compactNumber(*value, 2);
    // Takes out the thousands mark of pt_BR, so 1234.5 reads "1234,5" and not "1.234,5".
    // countText() is the one that keeps the grouping.
    text.remove(fmt::ptBr().groupSeparator());
    return text;
}

QString FornecedorComportamentoPanel::countText(qint64 value) {
    return fmt::number(static_cast<double>(value), 0);
}

QString FornecedorComportamentoPanel::statusOf(const JsonObject& item) {
    return fornecedor_panel_detail::rawText(item.variant("status"));
}

QList<FornecedorComportamentoPanel::FigureLine> FornecedorComportamentoPanel::figureLines(
    const JsonObject& item) {
    namespace d = fornecedor_panel_detail;
    // The unit is added only to a real number, so a missing value reads "-" and not "- dias".
    const auto days = [](std::optional<double> v) {
        return v && std::isfinite(*v) ? decimalText(v) + QStringLiteral(" dias") : QStringLiteral("-");
    };
    std::optional<double> freq = readReal(item.variant("freqMedianaDias"));
    // The median comes first and the mean stands in only when no median can be read. "Dias
    // esperados" below has no such fallback: with no median and a mean of 12, this line reads "12
    // dias" and that one "-".
    if (!freq) freq = readReal(item.variant("freqMediaDias"));
    const auto semNegociar = d::wholeDays(item.variant("diasSemNegociar"));
    const auto qtd = d::wholeDays(item.variant("qtdComprasAnalisadas"));
    // The constructor also uses each label as the key of its value widget, so labels must stay
    // unique; a repeated one would replace the earlier entry in the lookup. An unreadable count of
    // purchases is shown as 0, unlike the other figures, which fall back to "-".
    QList<FigureLine> lines{
        {QStringLiteral("Frequencia media"), days(freq)},
        {QStringLiteral("Ultima compra"),
         semNegociar ? QStringLiteral("ha ") + QString::number(*semNegociar) + QStringLiteral(" dia(s)")
                     : QStringLiteral("-")},
        {QStringLiteral("Dias esperados"), days(readReal(item.variant("freqMedianaDias")))},
        {QStringLiteral("Indice comportamental"),
         decimalText(readReal(item.variant("indiceComportamental")))},
        {QStringLiteral("Confiabilidade"), confLabel(d::rawText(item.variant("confiabilidade")))},
        {QStringLiteral("Movimentacoes analisadas"), countText(qtd.value_or(0))},
    };
    // The two dates are shown in the form the server sent. Their lines are left out when empty, so
    // the list has six to eight entries.
    const QString primeira = d::rawText(item.variant("primeiraCompra"));
    if (!primeira.isEmpty()) lines.append({QStringLiteral("Primeira compra"), primeira});
    const QString ultima = d::rawText(item.variant("ultimaCompra"));
    if (!ultima.isEmpty()) lines.append({QStringLiteral("Ultima compra (data)"), ultima});
    return lines;
}

QList<VarkendalLineChartPoint> FornecedorComportamentoPanel::chartPoints(const QList<JsonObject>& serie) {
    QList<VarkendalLineChartPoint> out;
    for (const JsonObject& entry : serie) {
        // A month without the key leaves no point, but a month that has the key with a null or
        // unreadable value is plotted at 0. The points keep the order of the series; nothing is
        // sorted here.
        if (!entry.contains("freqMediaDias")) continue;
        const double value = readReal(entry.variant("freqMediaDias")).value_or(0.0);
        const QString mes = mesLabel(fornecedor_panel_detail::rawText(entry.variant("anoMes")));
        const QVariant compras = entry.variant("qtdCompras");
        const QString comprasText =
            compras.isValid() && !compras.isNull() ? compras.toString() : QStringLiteral("0");
        out.append({mes, value,
                    mes + QStringLiteral("\nFrequencia media: ") + decimalText(value) +
                        QStringLiteral(" dias\nCompras: ") + comprasText});
    }
    return out;
}

// Either source is enough: the flag handed in by the host or the one in the row itself, so a false
// from the host does not silence the row.
bool FornecedorComportamentoPanel::showsWarning(const JsonObject& item, bool tendenciaReducao) {
    return tendenciaReducao || fornecedor_panel_detail::isServerTrue(item.variant("tendenciaReducao"));
}

QPixmap fornecedorStatusMark(const QString& status, int size, qreal dpr) {
    const QString s = status.toLower();
    // Only these three statuses take their colour from statusColor(). The others get a fixed dark
    // tone, so the mark of "insuficiente" differs from the grey that statusColor() gives its band.
    const bool known =
        s == QLatin1String("normal") || s == QLatin1String("atencao") || s == QLatin1String("risco");
    const QColor color = known ? FornecedorComportamentoPanel::statusColor(s) : QColor(0x1F, 0x29, 0x37);
    // The pixmap holds physical pixels and then carries the ratio, so the drawing below works in
    // logical units: size 14 at ratio 2 makes 28 x 28 pixels, still painted as 14 x 14.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content, so it must be cleared before painting or the corners
    // around the circle could show noise.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The half-unit inset on each side leaves room for the smoothed edge, which would otherwise be
    // cut at the border of the pixmap.
    p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    return pm;
}

FornecedorComportamentoPanel::FornecedorComportamentoPanel(JsonObject item, QList<JsonObject> serie,
                                                           bool tendenciaReducao, bool compact,
                                                           std::function<void()> onRefresh, QWidget* parent)
    : QFrame(parent) {
    namespace d = fornecedor_panel_detail;
    setObjectName(QStringLiteral("fornecedorComportamentoPanel"));
    const QString status = statusOf(item);
    const QColor color = statusColor(status);
    const QPalette pal = palette();
    // QLabel is itself a QFrame, so the rule names this object; a rule on the class would put the
    // border around the labels inside as well.
    setStyleSheet(
        QStringLiteral("#fornecedorComportamentoPanel { border: 1px solid %1; border-radius: 12px; }")
            .arg(d::rgba(pal.color(QPalette::Mid), 0.6)));
    auto* v = new QVBoxLayout(this);
    const int margin = compact ? 12 : 16;
    v->setContentsMargins(margin, margin, margin, margin);
    v->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(appIconPixmapNamed(QStringLiteral("monitor_heart"), color, 22, devicePixelRatioF()));
    header->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Saude do fornecedor"), this);
    title->setObjectName(QStringLiteral("fornecedorPanelTitle"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPixelSize(16);
    title->setFont(tf);
    header->addWidget(title, 1);
    // An empty callback tests false: then there is no button and refreshButton() returns null.
    if (onRefresh) {
        m_refresh = new QToolButton(this);
        m_refresh->setObjectName(QStringLiteral("fornecedorPanelRefresh"));
        setButtonAppIcon(m_refresh, AppIcon::refresh, QStringLiteral("Atualizar"), 20);
        // The callback is copied into the lambda because the parameter is gone once the
        // constructor returns, while clicks come later.
        connect(m_refresh, &QToolButton::clicked, this, [onRefresh] { onRefresh(); });
        header->addWidget(m_refresh);
    }
    v->addLayout(header);

    // The status band: its mark drawn beside the label, in the status colour.
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("fornecedorStatusBand"));
    band->setStyleSheet(QStringLiteral("#fornecedorStatusBand { background: %1; border: 1px solid %2; "
                                       "border-radius: 10px; }")
                            .arg(d::rgba(color, 0.12), d::rgba(color, 0.45)));
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(12, 8, 12, 8);
    bandRow->setSpacing(8);
    auto* mark = new QLabel(band);
    mark->setPixmap(fornecedorStatusMark(status, 14, devicePixelRatioF()));
    bandRow->addWidget(mark);
    m_band = new QLabel(statusLabel(status), band);
    m_band->setObjectName(QStringLiteral("fornecedorStatusLabel"));
    // The text takes the status colour. On a light window darker(135) divides its brightness by
    // 1.35, so it stands out from its pale tint; on a dark window darker(100) leaves it unchanged.
    m_band->setStyleSheet(
        QStringLiteral("color: %1; font-size: 16px; font-weight: 800; background: transparent;")
            .arg(color.darker(pal.color(QPalette::Window).lightness() > 128 ? 135 : 100).name()));
    bandRow->addWidget(m_band, 1);
    v->addWidget(band);

    if (showsWarning(item, tendenciaReducao)) {
        m_warning =
            new QLabel(QStringLiteral("A frequencia de negociacao diminuiu nos ultimos meses."), this);
        m_warning->setObjectName(QStringLiteral("fornecedorWarning"));
        m_warning->setWordWrap(true);
        m_warning->setStyleSheet(
            QStringLiteral("font-weight: 600; padding: 8px 10px; border-radius: 8px; background: %1;")
                .arg(d::rgba(QColor(0xF5, 0x9E, 0x0B), 0.15)));
        v->addWidget(m_warning);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(compact ? 8 : 6);
    QColor muted = pal.color(QPalette::PlaceholderText);
    int row = 0;
    for (const FigureLine& line : figureLines(item)) {
        auto* label = new QLabel(line.label, this);
        auto* value = new QLabel(line.value, this);
        value->setObjectName(QStringLiteral("fornecedorFigureValue"));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont vf = value->font();
        vf.setWeight(QFont::DemiBold);
        value->setFont(vf);
        value->setWordWrap(true);
        // Compact puts each label above its value in a single column, using two grid rows per
        // figure; the wide form sets them side by side in one row. Six figures thus fill rows 0 to
        // 11 or rows 0 to 5, and the counter moves on accordingly.
        if (compact) {
            QFont lf = label->font();
            lf.setPixelSize(11);
            label->setFont(lf);
            label->setStyleSheet(QStringLiteral("color: %1;").arg(muted.name()));
            grid->addWidget(label, row++, 0);
            grid->addWidget(value, row++, 0);
        } else {
            label->setFixedWidth(168);
            grid->addWidget(label, row, 0, Qt::AlignTop);
            grid->addWidget(value, row++, 1);
        }
        // Keeps the value widget under its label for figureValue(). The grid's parent widget owns
        // it; the hash only points to it.
        m_figures.insert(line.label, value);
    }
    if (!compact) grid->setColumnStretch(1, 1);
    v->addLayout(grid);

    const QString alerta = d::rawText(item.variant("alerta"));
    // A blank alert creates no label, so alertLabel() stays null.
    if (!alerta.trimmed().isEmpty()) {
        m_alert = new QLabel(alerta, this);
        m_alert->setObjectName(QStringLiteral("fornecedorAlerta"));
        m_alert->setWordWrap(true);
        QFont af = m_alert->font();
        af.setItalic(true);
        af.setPixelSize(12);
        m_alert->setFont(af);
        v->addWidget(m_alert);
    }

    const QList<VarkendalLineChartPoint> points = chartPoints(serie);
    // With no points neither the heading nor the chart is built, and both accessors return null.
    if (!points.isEmpty()) {
        m_chartHeading = new QLabel(QStringLiteral("Evolucao da frequencia (dias entre compras)"), this);
        m_chartHeading->setObjectName(QStringLiteral("fornecedorChartHeading"));
        QFont hf = m_chartHeading->font();
        hf.setWeight(QFont::DemiBold);
        m_chartHeading->setFont(hf);
        v->addWidget(m_chartHeading);
        VarkendalSeriesLineChart::Config config;
        config.points = points;
        config.color = pal.color(QPalette::Highlight);
        config.height = compact ? 180 : 220;
        config.emptyText = QStringLiteral("Sem serie mensal.");
        config.maxPointsWithoutScroll = 8;
        config.minPointSpacing = 56;
        m_chart = new VarkendalSeriesLineChart(config, this);
        m_chart->setAccessibleName(m_chartHeading->text());
        // The inner view is a widget of its own, so it gets the name too when it exists; a screen
        // reader that lands on either one reads the heading's text.
        if (m_chart->plot() && m_chart->plot()->view())
            m_chart->plot()->view()->setAccessibleName(m_chartHeading->text());
        v->addWidget(m_chart);
    }
}

}  // namespace vk
