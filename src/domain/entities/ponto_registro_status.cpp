#include "domain/entities/ponto_registro_status.h"

#include "core/json/json_object.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace vk {

namespace ponto_registro_status_detail {

struct CategoriaEntry {
    PontoCategoriaInvalidacao::Value value;
    const char* id;
    const char* rotulo;
};

const QList<CategoriaEntry>& categorias() {
    static const QList<CategoriaEntry> entries{
        {PontoCategoriaInvalidacao::duplicata, "DUPLICATA", "Duplicata"},
        {PontoCategoriaInvalidacao::batidaIncorreta, "BATIDA_INCORRETA", "Batida incorreta"},
        {PontoCategoriaInvalidacao::teste, "TESTE", "Teste"},
        {PontoCategoriaInvalidacao::erroImportacao, "ERRO_IMPORTACAO", "Erro de importação"},
        {PontoCategoriaInvalidacao::outro, "OUTRO", "Outro"},
    };
    return entries;
}

const CategoriaEntry& categoriaOf(PontoCategoriaInvalidacao::Value value) {
    for (const CategoriaEntry& e : categorias())
        if (e.value == value) return e;
    return categorias().first();
}

// The member's text trimmed; none when absent, null or blank. Lists and objects have no text.
std::optional<QString> trimmedText(const JsonObject& registro, JsonObject::Keys keys) {
    const QString text = registro.text(keys);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// The day of a punch as written: a zone, if any, is not applied. Accepts a date alone or a
// date and time separated by "T" or a blank.
std::optional<QDate> diaLeniente(const JsonObject& registro) {
    const QVariant v = registro.variant("data_hora");
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? std::optional<QDate>(dt.date()) : std::nullopt;
    }
    QString text = registro.text("data_hora");
    if (text.isEmpty()) return std::nullopt;
    if (text.size() > 10 && text.at(10) == QLatin1Char(' ')) text[10] = QLatin1Char('T');
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (dt.isValid()) return dt.date();
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid()) return d;
    return std::nullopt;
}

}  // namespace ponto_registro_status_detail

namespace prs_d = ponto_registro_status_detail;

QString PontoRegistroStatus::id() const {
    return value == invalidado ? QStringLiteral("INVALIDADO") : QStringLiteral("ATIVO");
}

const QList<PontoRegistroStatus>& PontoRegistroStatus::values() {
    static const QList<PontoRegistroStatus> all{ativo, invalidado};
    return all;
}

PontoRegistroStatus PontoRegistroStatus::fromRegistro(const JsonObject& registro) {
    const QString code = registro.text("status").toUpper();
    return code == QLatin1String("INVALIDADO") ? invalidado : ativo;
}

QString PontoCategoriaInvalidacao::id() const {
    return QString::fromLatin1(prs_d::categoriaOf(value).id);
}

QString PontoCategoriaInvalidacao::rotulo() const {
    return QString::fromUtf8(prs_d::categoriaOf(value).rotulo);
}

const QList<PontoCategoriaInvalidacao>& PontoCategoriaInvalidacao::values() {
    static const QList<PontoCategoriaInvalidacao> all{duplicata, batidaIncorreta, teste, erroImportacao,
                                                      outro};
    return all;
}

std::optional<PontoCategoriaInvalidacao> PontoCategoriaInvalidacao::fromId(const QString& id) {
    const QString key = id.trimmed().toUpper();
    if (key.isEmpty()) return std::nullopt;
    for (const prs_d::CategoriaEntry& e : prs_d::categorias())
        if (key == QLatin1String(e.id)) return PontoCategoriaInvalidacao(e.value);
    return std::nullopt;
}

bool PontoRegistroStatusHelper::isAtivo(const JsonObject& registro) {
    return PontoRegistroStatus::fromRegistro(registro).value == PontoRegistroStatus::ativo;
}

bool PontoRegistroStatusHelper::isInvalidado(const JsonObject& registro) {
    return !isAtivo(registro);
}

bool PontoRegistroStatusHelper::justificativaConfirmada(const JsonObject& registro) {
    const QVariant v = registro.variant({"justificativa_confirmada", "justificativaConfirmada"});
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.typeId() != QMetaType::QString) return false;
    return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool PontoRegistroStatusHelper::pendenteConfirmacaoRh(const JsonObject& registro) {
    return isInvalidado(registro) && !justificativaConfirmada(registro);
}

std::optional<QString> PontoRegistroStatusHelper::motivoInvalidacao(const JsonObject& registro) {
    return prs_d::trimmedText(registro, {"motivo_invalidacao", "motivoInvalidacao"});
}

std::optional<QString> PontoRegistroStatusHelper::usuarioInvalidacaoLogin(const JsonObject& registro) {
    return prs_d::trimmedText(registro, {"usuario_invalidacao_login", "usuarioInvalidacaoLogin"});
}

std::optional<QString> PontoRegistroStatusHelper::usuarioConfirmacaoLogin(const JsonObject& registro) {
    return prs_d::trimmedText(registro, {"usuario_confirmacao_login", "usuarioConfirmacaoLogin"});
}

std::optional<QString> PontoRegistroStatusHelper::categoriaInvalidacaoRotulo(const JsonObject& registro) {
    const std::optional<PontoCategoriaInvalidacao> c =
        PontoCategoriaInvalidacao::fromId(registro.text({"categoria_invalidacao", "categoriaInvalidacao"}));
    if (!c) return std::nullopt;
    return c->rotulo();
}

std::optional<qint64> PontoRegistroStatusHelper::registroId(const JsonObject& registro) {
    const QString text = registro.text("id");
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 id = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

std::optional<QString> PontoRegistroStatusHelper::avisoConsistenciaDia(qint64 registroId,
                                                                       const QList<JsonObject>& registros,
                                                                       const MesmaPessoa& mesmaPessoa) {
    const JsonObject* alvo = nullptr;
    for (const JsonObject& r : registros) {
        if (PontoRegistroStatusHelper::registroId(r) == registroId) {
            alvo = &r;
            break;
        }
    }
    if (!alvo) return std::nullopt;
    const std::optional<QDate> dia = prs_d::diaLeniente(*alvo);
    if (!dia) return std::nullopt;

    int restantes = 0;
    for (const JsonObject& r : registros) {
        if (!isAtivo(r) || PontoRegistroStatusHelper::registroId(r) == registroId) continue;
        if (prs_d::diaLeniente(r) != dia) continue;
        if (mesmaPessoa && !mesmaPessoa(*alvo, r)) continue;
        ++restantes;
    }
    if (restantes == 0) return QStringLiteral("O dia ficará sem batidas válidas.");
    if (restantes % 2 == 1)
        return QStringLiteral("O dia ficará com ") + QString::number(restantes) +
               QStringLiteral(" batida(s) válida(s) (quantidade ímpar).");
    return std::nullopt;
}

}  // namespace vk
