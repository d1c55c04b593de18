/*
 * Holds the built-in tree of scrap categories and translates between a chosen group and
 * subcategory and the single text that stands for them in a material. Going out, storedValue and
 * valueForSave both end in formatStored, which joins the two names with the shared separator.
 * Coming in, resolveFromStored cuts the text at that same separator, looks the parts up with
 * findGroup and findSubcategory, and falls back to bare names. The tree is built once, on first
 * use, and only read afterwards, so the lookups keep no state and need no order of calls.
 */
#include "presentation/features/materials/data/material_category_catalog.h"

#include <QStringList>

namespace vk {

namespace material_category_catalog_detail {

using Sub = MaterialSubcategory;

// The names are lookup keys as well as labels: stored texts are compared with them character by
// character, so renaming "Cobre" would leave a stored "Metais Não Ferrosos > Cobre" without a
// match. A name must have no outer spaces, because the searched text is trimmed and the names are
// not. A group name must not contain " > " either, since resolveFromStored ends the group at the
// first separator. Descriptions take no part in the matching.
QList<MaterialCategoryGroup> buildGroups() {
    // The order decides results, not just display. "Misto" stands under both "Plásticos" and
    // "Vidros", and the bare name goes to "Plásticos" because that group comes first. The first
    // subcategory also stands in for a bare group name, so an entry put before "Branco" would
    // change what "Vidros" resolves to. Entries are filled by position, name before description,
    // and swapping the two strings would still compile.
    return {
        {QStringLiteral("Papel e Papelão"),
         QStringLiteral("Materiais celulósicos recicláveis, separados por tipo e contaminação."),
         {
             Sub{QStringLiteral("Papel branco"),
                 QStringLiteral("Papel branco limpo, ideal para reciclagem de alta qualidade.")},
             Sub{QStringLiteral("Jornal"),
                 QStringLiteral("Papel jornal usado; separe umidades e oleosidade.")},
             Sub{QStringLiteral("Revista"),
                 QStringLiteral("Papel couché ou revistas com possível revestimento.")},
             Sub{QStringLiteral("Papelão"),
                 QStringLiteral("Papelão prensado; mantenha seco e sem fitas/plásticos.")},
             Sub{QStringLiteral("Papel misto"),
                 QStringLiteral("Mix de papéis sem separação fina; valor reduzido.")},
         }},
        {QStringLiteral("Plásticos"),
         QStringLiteral("Polímeros recicláveis por resina ou forma (filme/rígido)."),
         {
             Sub{QStringLiteral("PET"),
                 QStringLiteral("Garrafas PET; separe rótulos e tampas quando possível.")},
             Sub{QStringLiteral("PEAD"),
                 QStringLiteral("Frascos e bombonas de polietileno de alta densidade.")},
             Sub{QStringLiteral("PVC"),
                 QStringLiteral("Tubos, conexões e perfis de PVC; mantenha separado das demais resinas.")},
             Sub{QStringLiteral("PP"),
                 QStringLiteral("Polipropileno de tampas, potes e caixas; separe por cor quando possível.")},
             Sub{QStringLiteral("Filme"), QStringLiteral("Plástico filme e sacolas; entregue limpo e seco.")},
             Sub{QStringLiteral("Rígido"),
                 QStringLiteral("Peças plásticas rígidas diversas, como baldes e caixas.")},
             Sub{QStringLiteral("Misto"), QStringLiteral("Lote plástico sem triagem por tipo.")},
         }},
        {QStringLiteral("Vidros"),
         QStringLiteral("Vidros recicláveis separados por cor."),
         {
             Sub{QStringLiteral("Branco"), QStringLiteral("Vidro incolor, sem tampas nem rótulos.")},
             Sub{QStringLiteral("Verde"), QStringLiteral("Vidro verde de garrafas e frascos.")},
             Sub{QStringLiteral("Âmbar"), QStringLiteral("Vidro âmbar de garrafas e frascos.")},
             Sub{QStringLiteral("Misto"), QStringLiteral("Vidros de cores misturadas.")},
         }},
        {QStringLiteral("Metais Ferrosos"),
         QStringLiteral("Sucata ferrosa magnética por densidade e pureza."),
         {
             Sub{QStringLiteral("Ferro pesado"),
                 QStringLiteral("Peças grossas e estruturais de alta densidade.")},
             Sub{QStringLiteral("Ferro misto"),
                 QStringLiteral("Sucata ferrosa variada, sem triagem por espessura.")},
             Sub{QStringLiteral("Chaparia"), QStringLiteral("Chapas finas, latarias e estruturas leves.")},
             Sub{QStringLiteral("Fundido"), QStringLiteral("Ferro fundido de blocos, carcaças e tampas.")},
             Sub{QStringLiteral("Cavaco de ferro"),
                 QStringLiteral("Cavacos de usinagem; evite óleo e umidade em excesso.")},
             Sub{QStringLiteral("Aço carbono"),
                 QStringLiteral("Aço carbono limpo, sem revestimentos nem misturas.")},
         }},
        {QStringLiteral("Metais Não Ferrosos"),
         QStringLiteral("Metais sem ferro, separados por liga e pureza."),
         {
             Sub{QStringLiteral("Cobre"),
                 QStringLiteral("Cobre limpo ou misto; separe por pureza para melhor preço.")},
             Sub{QStringLiteral("Alumínio"), QStringLiteral("Perfis, latas, chapas e peças de alumínio.")},
             Sub{QStringLiteral("Latão"),
                 QStringLiteral("Metal amarelo de registros, torneiras e conexões.")},
             Sub{QStringLiteral("Bronze"), QStringLiteral("Buchas, mancais e peças de bronze.")},
             Sub{QStringLiteral("Zinco"), QStringLiteral("Zamac, calhas e peças de zinco.")},
             Sub{QStringLiteral("Chumbo"),
                 QStringLiteral("Chumbo de baterias/peças; exige cuidados ambientais.")},
             Sub{QStringLiteral("Magnésio"),
                 QStringLiteral("Rodas e peças de magnésio; guarde longe de fontes de calor.")},
             Sub{QStringLiteral("Níquel"), QStringLiteral("Ligas e peças com níquel.")},
             Sub{QStringLiteral("Estanho"), QStringLiteral("Solda e peças de estanho.")},
         }},
        {QStringLiteral("Cabos e Fios"),
         QStringLiteral("Cabos elétricos para recuperação de metais."),
         {
             Sub{QStringLiteral("Fio de cobre limpo"),
                 QStringLiteral("Fio de cobre descascado, sem capa nem solda.")},
             Sub{QStringLiteral("Fio de cobre misto"),
                 QStringLiteral("Fios de cobre com capa ou de bitolas variadas.")},
             Sub{QStringLiteral("Chicote"), QStringLiteral("Chicotes elétricos automotivos e de aparelhos.")},
             Sub{QStringLiteral("Cabo de alumínio"),
                 QStringLiteral("Cabos de alumínio de redes e instalações.")},
             Sub{QStringLiteral("Cabos industriais"),
                 QStringLiteral("Cabos grossos de uso industrial, com ou sem capa.")},
         }},
        {QStringLiteral("Motores e Transformadores"),
         QStringLiteral("Equipamentos eletromecânicos para recuperação."),
         {
             Sub{QStringLiteral("Motor de cobre"), QStringLiteral("Motores elétricos com bobinas de cobre.")},
             Sub{QStringLiteral("Motor de alumínio"),
                 QStringLiteral("Motores elétricos com bobinas de alumínio.")},
             Sub{QStringLiteral("Estator"), QStringLiteral("Estatores separados do motor, com bobinas.")},
             Sub{QStringLiteral("Rotor"), QStringLiteral("Rotores de motores elétricos.")},
             Sub{QStringLiteral("Transformador"),
                 QStringLiteral("Transformadores sem óleo; drene e descarte o óleo antes.")},
         }},
        {QStringLiteral("Eletroeletrônicos (E-lixo)"),
         QStringLiteral("Aparelhos eletrônicos completos ou semi-desmontados."),
         {
             Sub{QStringLiteral("Computadores"),
                 QStringLiteral("Gabinetes de computador completos ou parciais.")},
             Sub{QStringLiteral("Notebooks"), QStringLiteral("Notebooks inteiros ou sem bateria.")},
             Sub{QStringLiteral("Celulares"),
                 QStringLiteral("Aparelhos celulares, de preferência sem bateria.")},
             Sub{QStringLiteral("TVs"), QStringLiteral("Televisores de tubo ou de tela plana.")},
             Sub{QStringLiteral("Monitores"), QStringLiteral("Monitores de tubo ou de tela plana.")},
             Sub{QStringLiteral("Impressoras"),
                 QStringLiteral("Impressoras e multifuncionais sem cartuchos.")},
             Sub{QStringLiteral("Eletrodomésticos"),
                 QStringLiteral("Aparelhos domésticos pequenos e grandes.")},
         }},
        {QStringLiteral("Placas Eletrônicas"),
         QStringLiteral("PCBs para recuperação de metais."),
         {
             Sub{QStringLiteral("Placa de computador"),
                 QStringLiteral("Placas-mãe e placas de expansão de computadores.")},
             Sub{QStringLiteral("Placa de servidor"),
                 QStringLiteral("Placas de servidores, com alto teor de metais.")},
             Sub{QStringLiteral("Placa de celular"),
                 QStringLiteral("Placas de celulares, sem baterias nem telas.")},
             Sub{QStringLiteral("Placa de telecom"),
                 QStringLiteral("Placas de equipamentos de telecomunicações.")},
             Sub{QStringLiteral("Placa industrial"),
                 QStringLiteral("Placas de máquinas e automação industrial.")},
             Sub{QStringLiteral("Memória RAM"), QStringLiteral("Pentes de memória com contatos dourados.")},
             Sub{QStringLiteral("Processadores"), QStringLiteral("Processadores cerâmicos ou plásticos.")},
         }},
        {QStringLiteral("Metais Preciosos"),
         QStringLiteral("Materiais com metais nobres ou banhos."),
         {
             Sub{QStringLiteral("Ouro"),
                 QStringLiteral("Peças e resíduos com ouro; pese em balança de precisão.")},
             Sub{QStringLiteral("Prata"), QStringLiteral("Peças e resíduos com prata.")},
             Sub{QStringLiteral("Paládio"), QStringLiteral("Componentes e resíduos com paládio.")},
             Sub{QStringLiteral("Platina"), QStringLiteral("Componentes e resíduos com platina.")},
             Sub{QStringLiteral("Componentes banhados"),
                 QStringLiteral("Conectores e contatos com banho de metal nobre.")},
             Sub{QStringLiteral("Joias para reciclagem"),
                 QStringLiteral("Joias e bijuterias com metais nobres.")},
         }},
        {QStringLiteral("Baterias e Acumuladores"),
         QStringLiteral("Pilhas e baterias para reciclagem controlada."),
         {
             Sub{QStringLiteral("Automotiva"),
                 QStringLiteral("Baterias de chumbo-ácido de veículos; transporte em pé.")},
             Sub{QStringLiteral("Estacionária"),
                 QStringLiteral("Baterias estacionárias de sistemas de energia.")},
             Sub{QStringLiteral("Lítio"),
                 QStringLiteral("Baterias de lítio; isole os terminais contra curto-circuito.")},
             Sub{QStringLiteral("Nobreak"), QStringLiteral("Baterias seladas de nobreaks.")},
             Sub{QStringLiteral("Pilhas"),
                 QStringLiteral("Pilhas comuns e alcalinas para descarte controlado.")},
         }},
        {QStringLiteral("Catalisadores"),
         QStringLiteral("Catalisadores para recuperação de metais."),
         {
             Sub{QStringLiteral("Nacional"), QStringLiteral("Catalisadores nacionais.")},
             Sub{QStringLiteral("Importado"), QStringLiteral("Catalisadores de veículos importados.")},
             Sub{QStringLiteral("Pesado"), QStringLiteral("Catalisadores de caminhões e veículos pesados.")},
             Sub{QStringLiteral("Leve"), QStringLiteral("Catalisadores de veículos leves.")},
         }},
        {QStringLiteral("Borracha"),
         QStringLiteral("Resíduos de borracha e pneus."),
         {
             Sub{QStringLiteral("Pneus"), QStringLiteral("Pneus inservíveis de carros, motos e caminhões.")},
             Sub{QStringLiteral("Câmara de ar"), QStringLiteral("Câmaras de ar usadas.")},
             Sub{QStringLiteral("Borracha industrial"),
                 QStringLiteral("Mangueiras, correias e peças de borracha.")},
         }},
        {QStringLiteral("Madeira"),
         QStringLiteral("Madeira e derivados reaproveitáveis."),
         {
             Sub{QStringLiteral("Pallets"), QStringLiteral("Pallets inteiros ou para reforma.")},
             Sub{QStringLiteral("Madeira de demolição"),
                 QStringLiteral("Vigas, tábuas e peças de demolição.")},
             Sub{QStringLiteral("MDF"), QStringLiteral("Sobras e móveis de MDF.")},
             Sub{QStringLiteral("Compensado"), QStringLiteral("Chapas e sobras de compensado.")},
         }},
        {QStringLiteral("Têxteis"),
         QStringLiteral("Roupas e tecidos para reaproveitamento."),
         {
             Sub{QStringLiteral("Roupas"), QStringLiteral("Roupas usadas para reuso ou reciclagem.")},
             Sub{QStringLiteral("Retalhos"), QStringLiteral("Retalhos e sobras de confecção.")},
             Sub{QStringLiteral("Uniformes"), QStringLiteral("Uniformes descartados, separados por tecido.")},
         }},
        {QStringLiteral("Resíduos Industriais"),
         QStringLiteral("Subprodutos de processos industriais."),
         {
             Sub{QStringLiteral("Escória"), QStringLiteral("Escória de fundição e siderurgia.")},
             Sub{QStringLiteral("Borra metálica"),
                 QStringLiteral("Borra de fusão com teor metálico recuperável.")},
             Sub{QStringLiteral("Pó de usinagem"),
                 QStringLiteral("Pó e limalha de usinagem; mantenha seco.")},
             Sub{QStringLiteral("Resíduos de produção"),
                 QStringLiteral("Sobras e refugos de linhas de produção.")},
         }},
        {QStringLiteral("Recuperados"),
         QStringLiteral("Itens recondicionados ou reutilizáveis."),
         {
             Sub{QStringLiteral("Motores recuperados"),
                 QStringLiteral("Motores revisados e prontos para revenda.")},
             Sub{QStringLiteral("Equipamentos recuperados"),
                 QStringLiteral("Equipamentos recondicionados para reuso.")},
             Sub{QStringLiteral("Peças recuperadas"), QStringLiteral("Peças avulsas em condição de reuso.")},
             Sub{QStringLiteral("Componentes reutilizáveis"),
                 QStringLiteral("Componentes retirados de aparelhos e aproveitáveis.")},
         }},
        {QStringLiteral("Veículos e Componentes Automotivos"),
         QStringLiteral("Peças automotivas avulsas."),
         {
             Sub{QStringLiteral("Caixa de câmbio"), QStringLiteral("Caixas de câmbio inteiras, sem óleo.")},
             Sub{QStringLiteral("Diferencial"), QStringLiteral("Diferenciais inteiros ou desmontados.")},
             Sub{QStringLiteral("Alternador"),
                 QStringLiteral("Alternadores com bobinas de cobre ou alumínio.")},
             Sub{QStringLiteral("Radiador"), QStringLiteral("Radiadores de cobre ou alumínio, sem líquido.")},
             Sub{QStringLiteral("Compressor"),
                 QStringLiteral("Compressores de ar-condicionado e refrigeração, sem gás.")},
             Sub{QStringLiteral("Motor automotivo"),
                 QStringLiteral("Blocos e motores automotivos, drenados.")},
         }},
    };
}

// Shared by formatStored and resolveFromStored so that what one writes the other can split. With a
// different value here, texts stored in the old form would no longer split and would resolve to
// nothing.
const QString& separator() {
    // Built on the first call and kept, which is what lets the function return a reference that
    // callers may hold. The spaces belong to the value: "Vidros>Misto" does not contain it and is
    // not taken as a pair.
    static const QString value = QStringLiteral(" > ");
    return value;
}

}  // namespace material_category_catalog_detail

// Goes through formatStored, so a selection with one blank name gives the other name alone,
// without a dangling separator. The names are not checked against the catalogue.
QString MaterialCategorySelection::storedValue() const {
    return MaterialCategoryCatalog::formatStored(groupName, subcategoryName);
}

// Hands out the one shared list by const reference, so loops over it copy nothing and the
// reference stays valid while the program runs.
const QList<MaterialCategoryGroup>& MaterialCategoryCatalog::groups() {
    // The language runs this initialisation exactly once, even when two threads make the first
    // call together. Later calls skip buildGroups.
    static const QList<MaterialCategoryGroup> all = material_category_catalog_detail::buildGroups();
    return all;
}

// Returns a copy of the group, so the result does not depend on the catalogue's list. The
// comparison respects case and accents: " Vidros " finds the group, "vidros" does not.
std::optional<MaterialCategoryGroup> MaterialCategoryCatalog::findGroup(const QString& name) {
    const QString wanted = name.trimmed();
    // A blank name means that no group was given, which is answered like an unknown one.
    if (wanted.isEmpty()) return std::nullopt;
    for (const MaterialCategoryGroup& group : groups())
        if (group.name == wanted) return group;
    return std::nullopt;
}

// Searches only the group passed in, which keeps repeated names apart: "Misto" gives the plastics
// entry when asked within "Plásticos" and the glass entry within "Vidros". The group need not come
// from the catalogue, as its own list is what is read.
std::optional<MaterialSubcategory> MaterialCategoryCatalog::findSubcategory(
    const MaterialCategoryGroup& group, const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty()) return std::nullopt;
    // The first equal name wins, so a second entry with the same name inside one group could never
    // be reached.
    for (const MaterialSubcategory& sub : group.subcategories)
        if (sub.name == wanted) return sub;
    return std::nullopt;
}

// The inverse of resolveFromStored for each pair in the catalogue: the text made from "Vidros" and
// "Misto" resolves to that same pair. Names unknown to the catalogue are joined just the same.
QString MaterialCategoryCatalog::formatStored(const QString& groupName, const QString& subcategoryName) {
    const QString group = groupName.trimmed();
    const QString sub = subcategoryName.trimmed();
    // Covers two cases: a subcategory alone is returned as it is, and when both are blank the
    // result is empty. A subcategory stored alone loses its group, so "Misto" saved without
    // "Vidros" reads back as "Plásticos > Misto".
    if (group.isEmpty()) return sub;
    if (sub.isEmpty()) return group;
    // Reached only when both names have text, so the separator always has something on each side:
    // " Vidros " and "Verde" give "Vidros > Verde".
    return group + material_category_catalog_detail::separator() + sub;
}

// Gives the same text as storedValue, but also accepts having no selection. It sees only catalogue
// selections: a text the form keeps in rawCategory has to be handled by the caller, or it would
// come out as empty.
QString MaterialCategoryCatalog::valueForSave(const std::optional<MaterialCategorySelection>& selection) {
    if (!selection) return QString();
    return formatStored(selection->groupName, selection->subcategoryName);
}

// Tries the readings from the most to the least specific: the full pair, then a bare subcategory,
// then a bare group. The full pair has to come first because it alone tells repeated subcategory
// names apart. The names returned are the catalogue's, so extra spaces in the stored text are gone
// from the result.
std::optional<MaterialCategorySelection> MaterialCategoryCatalog::resolveFromStored(const QString& stored) {
    const QString text = stored.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QString& sep = material_category_catalog_detail::separator();
    // A pair that is not in the catalogue does not end the search here but falls through to the
    // loops below. For "Vidros > Roxo" those find nothing either, since no name contains the
    // separator, and the result is none.
    if (text.contains(sep)) {
        const QStringList parts = text.split(sep);
        if (parts.size() >= 2) {
            // Each part is trimmed again because wider spacing survives the split: "Vidros  >
            // Verde", with two spaces on each side, splits into "Vidros " and " Verde".
            const QString groupName = parts.first().trimmed();
            // Everything after the first separator is put back together as the subcategory, so "A
            // > B > C" is looked up as group "A" with subcategory "B > C".
            const QString subName = parts.mid(1).join(sep).trimmed();
            // The subcategory is looked up only inside the group just found, so a real subcategory
            // under the wrong group, such as "Vidros > Cobre", is not accepted as a pair.
            if (const auto group = findGroup(groupName))
                if (const auto sub = findSubcategory(*group, subName))
                    return MaterialCategorySelection{group->name, sub->name};
        }
    }
    // Goes through the groups in catalogue order and stops at the first hit: "Cobre" becomes
    // "Metais Não Ferrosos > Cobre". It runs before the group loop, so a name used on both levels
    // would be read as the subcategory.
    for (const MaterialCategoryGroup& group : groups())
        for (const MaterialSubcategory& sub : group.subcategories)
            if (sub.name == text) return MaterialCategorySelection{group.name, sub.name};
    // A selection needs both names, so a bare group is completed with its first entry: "Vidros"
    // becomes "Vidros" with "Branco", and saving that selection writes "Vidros > Branco". Calling
    // first() requires a list that is not empty, so a group without subcategories must not be
    // added.
    for (const MaterialCategoryGroup& group : groups())
        if (group.name == text)
            return MaterialCategorySelection{group.name, group.subcategories.first().name};
    // None tells the caller that the catalogue cannot interpret the text. The text itself is not
    // returned, so the caller must keep it if it is to be shown or saved again.
    return std::nullopt;
}

}  // namespace vk
