#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>

namespace vk {

// The punches of an AFD file (the record file an EVO clock exports): type-3 lines become punch
// maps (data_hora in local time, matricula_ponto and cpf_ponto the CPF, nome_funcionario from the
// type-5 lines when known, tipo_registro "3", nsr, raw_payload), in the file's order. Other
// lines, and punches whose time cannot be read, are left out.
class EvoAfdParser {
  public:
    EvoAfdParser() = delete;
    static QList<JsonObject> parse(const QString& text);
};

}  // namespace vk
