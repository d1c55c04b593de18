/*
 * Picks the icon name shown for an expense from its code or, failing that, from its name. Two
 * constant arrays hold the rules: exact codes grouped by icon, and name fragments in order of
 * priority. On first use each is turned into a Qt container that lives until the program ends, a
 * hash for the codes and a list for the fragments. A lookup tries the hash first, then walks the
 * list, and ends at a general icon, so it gives a name for whatever input.
 */
#include "presentation/features/supplies/utils/despesa_icone.h"

#include <QHash>

namespace vk {

namespace despesa_icone_detail {

// One icon and the codes that lead to it. The initializer_list owns no strings: it refers to an
// array that lives as long as kCodes because the rows are brace-initialised there. A row copied
// out of a shorter-lived table would be left pointing at nothing.
struct IconCodes {
    const char* icon;
    std::initializer_list<const char*> codes;
};

// Each code belongs to one icon; every icon answers to its own Material name too.
const IconCodes kCodes[] = {
    {"local_gas_station", {"local_gas_station", "combustivel", "diesel"}},
    {"verified_user", {"verified_user", "seguro", "verified"}},
    {"car_crash", {"car_crash", "franquia"}},
    {"build", {"build", "manutencao"}},
    {"badge", {"badge", "ipva", "licenciamento", "alvaras"}},
    {"toll", {"toll", "pedagio"}},
    {"shield", {"shield", "epi", "epis", "epis_operacionais"}},
    {"restaurant", {"restaurant", "alimentacao", "vale_alimentacao", "copa_cozinha"}},
    {"directions_bus", {"directions_bus", "transporte", "vale_transporte"}},
    {"checkroom", {"checkroom", "uniforme", "uniformes", "uniformes_administrativos"}},
    {"groups", {"groups", "pessoal", "terceirizacoes"}},
    {"water_drop", {"water_drop", "agua", "esgoto", "agua_da_producao"}},
    {"electrical_services",
     {"electrical_services", "luz", "energia_eletrica", "energia_da_producao", "nr_10"}},
    {"home_work", {"home_work", "aluguel"}},
    {"wifi", {"wifi", "internet", "internet_administrativa"}},
    {"computer", {"computer", "software", "licencas_de_software"}},
    {"cloud", {"cloud", "nuvem", "hospedagem"}},
    {"memory", {"memory", "hardware"}},
    {"cleaning_services", {"cleaning_services", "limpeza", "material_de_limpeza", "limpeza_terceirizada"}},
    {"inventory_2", {"inventory_2", "estoque", "insumos_de_producao", "compra_de_materiais"}},
    {"account_balance", {"account_balance", "financeiro", "imposto", "inss_patronal", "fgts"}},
    {"storefront", {"storefront", "comercial", "feiras"}},
    {"receipt_long",
     {"receipt_long", "administrativa", "icms", "ipi", "pis", "cofins", "iss", "simples_nacional", "das",
      "irpj", "csll"}},
    {"gpp_good", {"gpp_good", "seguranca"}},
    {"handyman", {"handyman", "ferramentas", "compra_de_ferramentas"}},
    {"category", {"category"}},
    {"edit_note", {"edit_note", "material_de_escritorio"}},
    {"local_shipping", {"local_shipping", "correios", "fretes_operacionais"}},
    {"gavel", {"gavel", "cartorio", "multas"}},
    {"calculate", {"calculate"}},
    {"balance", {"balance"}},
    {"subscriptions", {"subscriptions", "assinaturas", "assinaturas_saas"}},
    {"phone", {"phone", "telefonia", "telefonia_ip"}},
    {"flight", {"flight"}},
    {"school", {"school", "treinamentos", "treinamentos_administrativos"}},
    {"whatshot", {"whatshot", "solda"}},
    {"propane_tank", {"propane_tank", "gases_industriais"}},
    {"shopping_bag", {"shopping_bag", "consumiveis", "estoque_de_consumiveis"}},
    {"payments", {"payments", "salarios"}},
    {"schedule", {"schedule", "horas_extras"}},
    {"beach_access", {"beach_access", "ferias"}},
    {"redeem", {"redeem", "decimo_terceiro"}},
    {"medical_services", {"medical_services", "plano_de_saude", "medicina_do_trabalho"}},
    {"health_and_safety", {"health_and_safety", "exames_medicos"}},
    {"person_off", {"person_off", "rescisoes"}},
    {"card_giftcard", {"card_giftcard", "outros_beneficios", "brindes"}},
    {"tire_repair", {"tire_repair", "pneus"}},
    {"oil_barrel", {"oil_barrel", "lubrificantes"}},
    {"local_car_wash", {"local_car_wash", "lavagem"}},
    {"gps_fixed", {"gps_fixed", "rastreamento"}},
    {"rv_hookup", {"rv_hookup", "guincho"}},
    {"security", {"security", "seguranca_patrimonial", "seguranca_da_informacao"}},
    {"videocam", {"videocam", "monitoramento"}},
    {"construction", {"construction", "reforma"}},
    {"format_paint", {"format_paint", "pintura"}},
    {"plumbing", {"plumbing", "material_hidraulico"}},
    {"yard", {"yard", "jardinagem"}},
    {"chair", {"chair", "moveis"}},
    {"precision_manufacturing",
     {"precision_manufacturing", "equipamentos", "compra_de_equipamentos", "nr_12"}},
    {"recycling", {"recycling", "compra_de_sucata"}},
    {"inventory", {"inventory", "embalagens"}},
    {"settings", {"settings", "pecas_de_reposicao"}},
    {"campaign", {"campaign", "marketing"}},
    {"ads_click", {"ads_click", "google_ads"}},
    {"thumb_up", {"thumb_up", "facebook_instagram_ads"}},
    {"play_circle", {"play_circle", "tiktok_ads"}},
    {"handshake", {"handshake", "comissoes"}},
    {"event", {"event", "eventos"}},
    {"print", {"print", "material_grafico", "impressoras"}},
    {"hotel", {"hotel", "hospedagem_de_clientes"}},
    {"percent", {"percent", "juros_bancarios", "juros_por_atraso"}},
    {"qr_code", {"qr_code", "tarifas_pix"}},
    {"credit_card", {"credit_card", "tarifas_de_cartao"}},
    {"request_quote", {"request_quote", "emprestimos", "financiamentos"}},
    {"sell", {"sell", "descontos_concedidos"}},
    {"trending_down", {"trending_down", "perdas_financeiras"}},
    {"local_fire_department", {"local_fire_department", "ppci", "avcb"}},
    {"height", {"height", "nr_35"}},
    {"fire_extinguisher", {"fire_extinguisher", "extintores"}},
    {"signpost", {"signpost", "sinalizacao"}},
    {"description", {"description", "laudos_tecnicos"}},
    {"fact_check", {"fact_check", "auditorias"}},
    {"tune", {"tune", "calibracao_de_equipamentos"}},
    {"science", {"science", "produtos_quimicos"}},
    {"soap", {"soap", "papel_higienico"}},
    {"bug_report", {"bug_report", "dedetizacao"}},
    {"delete", {"delete", "coleta_de_lixo"}},
    {"sanitizer", {"sanitizer", "higienizacao"}},
    {"code", {"code", "desenvolvimento_de_software"}},
    {"dns", {"dns", "servidores"}},
    {"language", {"language", "dominios"}},
    {"https", {"https", "certificados_ssl"}},
    {"devices", {"devices", "equipamentos_de_ti"}},
    {"backup", {"backup"}},
};

// A piece of a name and the icon it stands for. The text must be written in lower case, since only
// the searched name is lowered. Accents are not taken off either, which is why "água" and "agua"
// both have an entry. The icon needs no row in kCodes: "directions_car" is reached through a name
// only.
struct Fragment {
    const char* text;
    const char* icon;
};

// Tested in this order against the lower-cased name when the code gives nothing.
const Fragment kFragments[] = {
    {"combust", "local_gas_station"},
    {"diesel", "local_gas_station"},
    {"seguro", "verified_user"},
    {"franquia", "car_crash"},
    {"sinistro", "car_crash"},
    {"manut", "build"},
    {"epi", "shield"},
    {"seguran", "shield"},
    {"água", "water_drop"},
    {"agua", "water_drop"},
    {"luz", "electrical_services"},
    {"energia", "electrical_services"},
    {"internet", "wifi"},
    {"wifi", "wifi"},
    {"veicul", "directions_car"},
    {"veícul", "directions_car"},
    {"pessoal", "groups"},
    {"salar", "groups"},
    {"limpeza", "cleaning_services"},
    {"tecnolog", "computer"},
    {"software", "computer"},
    {"imposto", "receipt_long"},
    {"tribut", "receipt_long"},
    {"marketing", "campaign"},
    {"ads", "campaign"},
};

// Built once: a lookup per row would scan every code for each expense shown.
const QHash<QString, QString>& codeTable() {
    // The lambda runs on the first call only, and C++ makes other threads that arrive meanwhile
    // wait for it. The returned reference therefore stays valid and the table does not change
    // afterwards.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> codes;
        // Turns the rows round, from icon with codes to code with icon: the "toll" row gives the
        // two keys "toll" and "pedagio". A code listed in two rows would silently keep the icon of
        // the later one, because insert replaces the value of an existing key.
        for (const IconCodes& row : kCodes)
            for (const char* code : row.codes)
                codes.insert(QString::fromLatin1(code), QString::fromLatin1(row.icon));
        return codes;
    }();
    return table;
}

// The fragments as texts, built once: decoding each for every row cost more than the search.
const QList<std::pair<QString, QString>>& fragmentTable() {
    // A list and not a hash, because the search needs the order of kFragments and matches parts of
    // a name, not whole keys.
    static const QList<std::pair<QString, QString>> table = [] {
        QList<std::pair<QString, QString>> fragments;
        // The text is decoded as UTF-8 because "água" and "veícul" hold an accented letter; read
        // as Latin-1 that letter would become two characters and match no name. The icon names are
        // plain ASCII.
        for (const Fragment& fragment : kFragments)
            fragments.append({QString::fromUtf8(fragment.text), QString::fromLatin1(fragment.icon)});
        return fragments;
    }();
    return table;
}

}  // namespace despesa_icone_detail

// The code outranks the name, and the two can lead to different icons: the code "seguranca" gives
// "gpp_good", while the name "Segurança" without a code gives "shield" through the fragment
// "seguran".
QString despesaIconePorCodigo(const std::optional<QString>& codigo, const QString& nome) {
    namespace d = despesa_icone_detail;
    // An absent code becomes an empty one and skips the table. Blanks around it and capitals do
    // not matter, so " Diesel " finds "diesel", but accents do: "manutenção" is not the key
    // "manutencao".
    const QString code = codigo.value_or(QString()).trimmed().toLower();
    if (!code.isEmpty()) {
        const auto& table = d::codeTable();
        const auto it = table.constFind(code);
        // An unknown code is no final answer; the name still gets its chance below.
        if (it != table.constEnd()) return *it;
    }
    const QString lower = nome.toLower();
    // The first fragment found anywhere in the name wins, so the order of kFragments settles names
    // that hold several: "Seguro de veículo" gives "verified_user", as "seguro" stands before
    // "veícul". A new fragment that is part of a later one, or often appears beside it, takes
    // names away from it when placed earlier.
    for (const auto& [fragment, icon] : d::fragmentTable())
        if (lower.contains(fragment)) return icon;
    // Reached with an empty name too, since no fragment is empty.
    return QStringLiteral("category");
}

// Counts distinct codes, not rows or icons: the hash holds one entry per key, so a code listed
// twice counts once. Calling it builds the table if no lookup has done so yet.
int despesaIconeCodeCount() {
    return static_cast<int>(despesa_icone_detail::codeTable().size());
}

}  // namespace vk
