#include "presentation/features/employees/controller/ponto_empresa_rep_controller.h"

#include <QVariantMap>

#include <initializer_list>

namespace vk {

namespace ponto_empresa_rep_detail {

// The value of the first key present (and not null), as text.
std::optional<QString> primeiro(const JsonObject& map, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        const QVariant v = map.variant(k);
        if (v.isValid() && !v.isNull()) return v.toString();
    }
    return std::nullopt;
}

}  // namespace ponto_empresa_rep_detail

namespace per_d = ponto_empresa_rep_detail;

DialogoEmpresaRepController::DialogoEmpresaRepController(QList<PontoDispositivoConfig> dispositivos,
                                                         QObject* parent)
    : StateController<DialogoEmpresaRepState>(DialogoEmpresaRepState{}, parent),
      m_dispositivos(std::move(dispositivos)) {
    auto s = state();
    for (const PontoDispositivoConfig& d : m_dispositivos)
        if (d.padrao) {
            s.dispositivoId = d.id;
            break;
        }
    if (!s.dispositivoId && !m_dispositivos.isEmpty()) s.dispositivoId = m_dispositivos.first().id;
    setState(std::move(s));
}

std::optional<PontoDispositivoConfig> DialogoEmpresaRepController::dispositivoSelecionado() const {
    for (const PontoDispositivoConfig& d : m_dispositivos)
        if (state().dispositivoId && d.id == *state().dispositivoId) return d;
    return std::nullopt;
}

void DialogoEmpresaRepController::setRazaoSocial(const QString& v) {
    auto s = state();
    s.razaoSocial = v;
    setState(std::move(s));
}
void DialogoEmpresaRepController::setLocal(const QString& v) {
    auto s = state();
    s.local = v;
    setState(std::move(s));
}
void DialogoEmpresaRepController::setDocumento(const QString& v) {
    auto s = state();
    s.documento = digits(v).left(s.tipoDocumento == QLatin1String("cpf") ? 11 : 14);
    setState(std::move(s));
}
void DialogoEmpresaRepController::setNumeroExtra(const QString& v) {
    auto s = state();
    s.numeroExtra = v;
    setState(std::move(s));
}
void DialogoEmpresaRepController::setTipoDocumento(const QString& tipo) {
    if (tipo != QLatin1String("cpf") && tipo != QLatin1String("cnpj")) return;
    auto s = state();
    s.tipoDocumento = tipo;  // the digits already typed stay; the check tells when they no longer fit
    setState(std::move(s));
}
void DialogoEmpresaRepController::setTipoExtra(const QString& tipo) {
    if (tipo != QLatin1String("cno") && tipo != QLatin1String("cei")) return;
    auto s = state();
    s.tipoExtra = tipo;
    setState(std::move(s));
}

QString DialogoEmpresaRepController::digits(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    return out;
}

void DialogoEmpresaRepController::aplicarEmpresaMap(const JsonObject& map) {
    auto s = state();
    s.razaoSocial = per_d::primeiro(map, {"social_reason", "razao_social"}).value_or(QString()).trimmed();
    s.local = per_d::primeiro(map, {"place", "endereco"}).value_or(QString()).trimmed();
    const QString tipoDoc =
        per_d::primeiro(map, {"doc_type", "tipo_documento"}).value_or(QStringLiteral("cnpj"));
    if (tipoDoc == QLatin1String("cpf") || tipoDoc == QLatin1String("cnpj")) s.tipoDocumento = tipoDoc;
    s.documento = digits(per_d::primeiro(map, {"doc_number", "cnpj", "documento"}).value_or(QString()));
    const QString tipoExtra =
        per_d::primeiro(map, {"extra_type", "tipo_extra"}).value_or(QStringLiteral("cno"));
    if (tipoExtra == QLatin1String("cno") || tipoExtra == QLatin1String("cei")) s.tipoExtra = tipoExtra;
    s.numeroExtra = per_d::primeiro(map, {"extra_number", "numero_extra"}).value_or(QString()).trimmed();
    setState(std::move(s));
}

JsonObject DialogoEmpresaRepController::mapaDaEmpresaServidor(const JsonObject& empresa) {
    QVariantMap m;
    const QString razao = per_d::primeiro(empresa, {"razao_social"}).value_or(QString()).trimmed();
    m.insert(QStringLiteral("social_reason"),
             razao.isEmpty() ? per_d::primeiro(empresa, {"nome_fantasia"}).value_or(QString()) : razao);
    QStringList partes;
    for (const std::initializer_list<const char*>& chaves :
         {std::initializer_list<const char*>{"rua", "logradouro"},
          std::initializer_list<const char*>{"numero"}, std::initializer_list<const char*>{"bairro"},
          std::initializer_list<const char*>{"cidade"}, std::initializer_list<const char*>{"uf", "estado"}}) {
        const QString parte = per_d::primeiro(empresa, chaves).value_or(QString()).trimmed();
        if (!parte.isEmpty()) partes << parte;
    }
    m.insert(QStringLiteral("place"), partes.join(QStringLiteral(", ")));
    m.insert(QStringLiteral("doc_type"), QStringLiteral("cnpj"));
    m.insert(QStringLiteral("doc_number"),
             per_d::primeiro(empresa, {"cnpj", "documento"}).value_or(QString()));
    return JsonObject::fromVariantMap(m);
}

EmpresaRepErros DialogoEmpresaRepController::validar() const {
    const DialogoEmpresaRepState& s = state();
    EmpresaRepErros e;
    if (s.razaoSocial.trimmed().isEmpty()) e.razaoSocial = QStringLiteral("Obrigatorio");
    if (s.local.trimmed().isEmpty()) e.local = QStringLiteral("Obrigatorio");
    const qsizetype n = digits(s.documento).size();
    if (s.tipoDocumento == QLatin1String("cpf")) {
        if (n != 11) e.documento = QStringLiteral("CPF invalido");
    } else if (n != 14) {
        e.documento = QStringLiteral("CNPJ invalido");
    }
    return e;
}

JsonObject DialogoEmpresaRepController::montarRegistro() const {
    const DialogoEmpresaRepState& s = state();
    QVariantMap m;
    m.insert(QStringLiteral("social_reason"), s.razaoSocial.trimmed());
    m.insert(QStringLiteral("place"), s.local.trimmed());
    m.insert(QStringLiteral("doc_type"), s.tipoDocumento);
    m.insert(QStringLiteral("doc_number"), digits(s.documento));
    m.insert(QStringLiteral("extra_type"), s.tipoExtra);
    m.insert(QStringLiteral("extra_number"), s.numeroExtra.trimmed());
    return JsonObject::fromVariantMap(m);
}

void DialogoEmpresaRepController::carregamentoConcluido(const std::optional<JsonObject>& empresaServidor,
                                                        const std::optional<JsonObject>& empresaRelogio) {
    if (empresaServidor && empresaServidor->isObject())
        aplicarEmpresaMap(mapaDaEmpresaServidor(*empresaServidor));
    if (empresaRelogio && empresaRelogio->isObject()) aplicarEmpresaMap(*empresaRelogio);
    auto s = state();
    s.carregando = false;
    setState(std::move(s));
}

void DialogoEmpresaRepController::trocarDispositivo(const QString& id) {
    auto s = state();
    s.dispositivoId = id;
    s.carregando = true;
    setState(std::move(s));
}

void DialogoEmpresaRepController::setSalvando(bool salvando) {
    auto s = state();
    s.salvando = salvando;
    setState(std::move(s));
}

}  // namespace vk
