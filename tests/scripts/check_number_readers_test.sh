#!/usr/bin/env bash
# The number-reader check passes on the tree, passes a small tree of allowed forms and fails,
# naming file, line and form, on each planted private reading of a decimal from text and each
# planted private writing of a decimal into a text.
# Usage: check_number_readers_test.sh <repository root>
repo=${1:?repository root}
script="$repo/scripts/check-number-readers"
source "$(dirname "$0")/planted_check.sh"
expect_tree_passes "$repo/src"

# Allowed: the readers themselves, a variant already known to hold a number, an id read from
# digits, the scale's frames, and texts that only mention the forms in comments or literals.
plant_base() {
    rm -rf "$work/src"
    mkdir -p "$work/src/core/json" "$work/src/core/formatting" "$work/src/services/balanca" "$work/src/presentation"
    cat > "$work/src/core/formatting/br_format.cpp" <<'C'
QString pointDecimal(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}
QString number(double value, int decimals) {
    return ptBr().toString(value, 'f', decimals);
}
C
    cat > "$work/src/core/json/json_readers.cpp" <<'C'
std::optional<double> readNumberText(QStringView raw) {
    QString t = raw.toString();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}
C
    cat > "$work/src/services/balanca/balanca_parser.cpp" <<'C'
double pesoDoQuadro(QString t) {
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}
C
    cat > "$work/src/presentation/screen.cpp" <<'C'
// Never text.replace(',', '.').toDouble(&ok) here: "1.500" must be 1500.
double Screen::quantity() const {
    const double typed = num::readTyped(m_quantity->text()).value_or(0.0);
    const double sent = json::readNumberVariant(m_row.value("peso")).value_or(0.0);
    const QVariant fade = m_fade->currentValue();
    bool ok = false;
    const qint64 id = m_idText.trimmed().toLongLong(&ok);
    const QString hint = QStringLiteral("Use vírgula: replace(',', '.') não");
    return typed + sent + fade.toDouble() + (ok ? double(id) : 0.0) + hint.size();
}
// Never QString::number(peso, 'f', 3) here: 1.5 kg would read "1.500".
QString Screen::texts(double peso, int n, QChar c) const {
    const bool hex = (c >= u'a' && c <= u'f') || (c >= 'A' && c <= 'F');
    return fmt::quantity(peso, u"kg") + QString::number(n) + QStringLiteral("%1 'f'").arg(n) +
           QString::asprintf("%d itens", n) + m_key.section(',', 0, 1) + QString(hex ? 'f' : 'g') +
           fmt::pointDecimal(peso, 6) + QStringLiteral("%.2f");
}
C
}

expect_base_passes

# text appended to the screen | what the message must name
while IFS='|' read -r text expect; do
    plant_base
    printf '%b\n' "$text" >> "$work/src/presentation/screen.cpp"
    expect_refused "'$text'" "$expect"
done <<'ROWS'
double a(QString t) {\n    bool ok = false;\n    return t.trimmed().toDouble(&ok);\n}|screen.cpp:[0-9]*: a decimal read of text (toDouble/toFloat with a result flag)
double b(const QVariant& v) { return v.toString().toDouble(); }|screen.cpp:[0-9]*: a decimal read of text (toDouble/toFloat on a text)
double c(QString t) { return QString::number(t.size(), 'f', 2).toFloat(); }|toDouble/toFloat on a text
double d(QString t) { t.replace(QLatin1Char(','), QLatin1Char('.')); return 0; }|a decimal comma rewritten into a point
double e(QString t) { t.replace(u',', u'.'); return 0; }|a decimal comma rewritten into a point
double f(QString t) { t.replace(",", "."); return 0; }|a decimal comma rewritten into a point
double g(QString t) { bool ok; return QLocale(QLocale::Portuguese).toDouble(t, &ok); }|a QLocale number read
int h(QString t) { bool ok; return QLocale::c().toInt(t, &ok); }|a QLocale number read
double i(const char* t) { return std::strtod(t, nullptr); }|a C number reader (strtod)
double j(std::string t) { return std::stod(t); }|a C number reader (stod)
double k(const char* p, const char* e) { double v; std::from_chars(p, e, v); return v; }|a C number reader (from_chars)
double l(const QString* t) { bool ok; return t->toDouble(&ok); }|screen.cpp:[0-9]*: a decimal read of text (toDouble/toFloat with a result flag)
double m(const QLineEdit* e) { bool ok; return e->text().toFloat(&ok); }|toDouble/toFloat with a result flag
double n(QString t) { return QVariant(t).toDouble(); }|screen.cpp:[0-9]*: a decimal read of text (toDouble/toFloat on a text)
double o(QString t) { return QVariant::fromValue(t).toDouble(); }|toDouble/toFloat on a text
QString p(double v) { return QString::number(v, 'f', 3); }|screen.cpp:[0-9]*: a decimal written by a number format of its own
QString q(double v) { return QStringLiteral("Peso: %1 kg").arg(v, 0, 'f', 2); }|a decimal written by a number format of its own
QString r(double v) { return QString::number(v, 'g', 6); }|a decimal written by a number format of its own
QString s(double v) { return QString::number(\n    v,\n    'e'); }|a decimal written by a number format of its own
QString t(double v) { return QLocale(QLocale::Portuguese).toString(v, 'f', 2); }|a decimal written by a number format of its own
QString u(double v) { return QLocale::c().toString(v, u'f', 2); }|a decimal written by a number format of its own
QString w(double v) { QString x; x.setNum(v, 'f', 1); return x; }|a decimal written by a number format of its own
QString x(double v) { return QString::asprintf("%.2f kg", v); }|screen.cpp:[0-9]*: a decimal written by a printf or std::format pattern
QString y(double v) { char b[16]; std::snprintf(b, sizeof b, "%8.3lf", v); return b; }|a decimal written by a printf or std::format pattern
std::string z(double v) { return std::format("{:.2f}", v); }|a decimal written by a printf or std::format pattern
ROWS

# The kept files are kept by their place: the same reading elsewhere is refused.
plant_base
mkdir -p "$work/src/services/other"
cp "$work/src/services/balanca/balanca_parser.cpp" "$work/src/services/other/balanca_parser.cpp"
expect_refused "the scale's reading outside its file" "services/other/balanca_parser.cpp:[0-9]*: a decimal comma"
plant_base
cp "$work/src/core/formatting/br_format.cpp" "$work/src/presentation/br_format.cpp"
expect_refused "the formatters' writing outside their file" "presentation/br_format.cpp:[0-9]*: a decimal written"

exit $failed
