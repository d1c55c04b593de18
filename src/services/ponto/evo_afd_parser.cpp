#include "services/ponto/evo_afd_parser.h"

#include "core/json/json.h"
#include "services/ponto/ponto_data_hora.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringView>

namespace vk {

namespace evo_afd_parser_detail {

// Calls fn with every line, trimmed, without copying the file into a list of lines.
template <class Fn>
void forEachLine(const QString& text, Fn&& fn) {
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        const QStringView line = QStringView(text).mid(start, end - start).trimmed();
        if (!line.isEmpty()) fn(line);
        start = end + 1;
    }
}

}  // namespace evo_afd_parser_detail

QList<JsonObject> EvoAfdParser::parse(const QString& text) {
    QList<JsonObject> punches;
    if (text.trimmed().isEmpty()) return punches;
    static const QRegularExpression employee(QStringLiteral(
        "^(\\d{9})5(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}[+-]\\d{4})([IA])(\\d{11})\\s+(.+?)\\s+\\d"));
    static const QRegularExpression punch(
        QStringLiteral("^(\\d{9})3(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}[+-]\\d{4})(\\d{11})"));

    // The first name given for a CPF wins.
    QHash<QString, QString> names;
    evo_afd_parser_detail::forEachLine(text, [&](QStringView line) {
        // The record type sits right after the 9-digit record number.
        if (line.size() < 10 || line.at(9) != QLatin1Char('5')) return;
        const QRegularExpressionMatch m = employee.match(line);
        if (!m.hasMatch()) return;
        const QString cpf = m.captured(4);
        const QString name = m.captured(5).trimmed();
        if (!name.isEmpty() && !names.contains(cpf)) names.insert(cpf, name);
    });
    evo_afd_parser_detail::forEachLine(text, [&](QStringView line) {
        if (line.size() < 10 || line.at(9) != QLatin1Char('3')) return;
        const QRegularExpressionMatch m = punch.match(line);
        if (!m.hasMatch()) return;
        const std::optional<QDateTime> when = PontoDataHora::parseAfd(m.captured(2));
        if (!when) return;
        const QString cpf = m.captured(3);
        Json map = Json::object();
        map["data_hora"] =
            toStd(QString::number(when->date().year()) + when->toString(QStringLiteral("-MM-dd HH:mm:ss")));
        map["matricula_ponto"] = toStd(cpf);
        map["cpf_ponto"] = toStd(cpf);
        const auto name = names.constFind(cpf);
        if (name != names.constEnd()) map["nome_funcionario"] = toStd(*name);
        map["tipo_registro"] = "3";
        map["nsr"] = m.captured(1).toLongLong();
        map["raw_payload"] = toStd(line.toString());
        punches.append(JsonObject(std::move(map)));
    });
    return punches;
}

}  // namespace vk
