#pragma once

#include <QList>
#include <QString>

namespace vk {

class JsonObject;

// The period's invalidated punches ("resumo das invalidações") as HR's panel counts them: how
// many were invalidated, how many still wait for HR's confirmation, and the same per category.
struct PontoResumoInvalidacoes {
    struct Categoria {
        // The category's code as the server sent it; empty when absent.
        QString categoria;
        int total = 0;
        int pendentes = 0;

        bool operator==(const Categoria&) const = default;
    };
    int total = 0;
    int pendentes = 0;
    // In the server's order.
    QList<Categoria> categorias;

    // The server's summary: each count read from its text as a whole number (absent, blank, a
    // real or any other text is 0); entries of "por_categoria" that are not maps are skipped,
    // and a "por_categoria" that is not a list gives no category.
    static PontoResumoInvalidacoes fromJson(const JsonObject& resumo);
    // Nothing is drawn with no count above 0.
    bool visivel() const { return total > 0 || pendentes > 0; }

    bool operator==(const PontoResumoInvalidacoes&) const = default;
};

}  // namespace vk
