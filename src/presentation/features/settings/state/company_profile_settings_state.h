#pragma once

#include <QHash>
#include <QString>

namespace vk {

// "Dados da empresa": what the page shows besides the typed fields, which the page's own
// fields hold. fieldErrors are the messages of the last refused save, by profile field name
// ("corporateName", "cnpj", "state", "email").
struct CompanyProfileSettingsState {
    bool loading = true;
    bool saving = false;
    bool cepLookup = false;
    bool showOnPdfReports = true;
    // The last CEP lookup's message; empty when there is none to show.
    QString cepError;
    QHash<QString, QString> fieldErrors;
    // The signed-in user may write the company's data.
    bool canSave = false;

    bool operator==(const CompanyProfileSettingsState&) const = default;
};

}  // namespace vk
