#pragma once

#include "core/async/owned_task.h"

// What the files of the load arrival and exit tab controller share (include from them only):
// the readers of the server's values, the directions, and the controller's one way to await a
// server call. Each file holds one concern of the controller:
//   entrada_saida_carga_tab_controller.cpp                      start-up, the draft and its header
//   entrada_saida_carga_tab_controller_driver_truck_client.cpp  the header's pickers and registers
//   entrada_saida_carga_tab_controller_lines.cpp                material lines, packaging, material field
//   entrada_saida_carga_tab_controller_photos.cpp               line and load photos, the phone session
//   entrada_saida_carga_tab_controller_registration.cpp         the review, the term and the document
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"
#include "utils/user_facing_error.h"

#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

namespace entrada_saida_carga_detail {

inline const QString kSaida = QStringLiteral("SAIDA");
inline const QString kEntrada = QStringLiteral("ENTRADA");

// The member of an object; none when the value is no object or has no such key.
const Json* member(const JsonObject& object, const char* key);
// The server's value as text: "" when missing or null, numbers and flags as JSON writes them.
QString texto(const JsonObject& object, const char* key);
// The value's text when the key is there and not null; none otherwise.
std::optional<QString> textoPresente(const JsonObject& object, const char* key);
// An integer unchanged; any other value's text parsed as a decimal integer; none otherwise.
std::optional<qint64> inteiro(const JsonObject& object, const char* key);
// The value's text with "," read as "." parsed as a real; none when it does not parse.
std::optional<double> real(const JsonObject& object, const char* key);
// The trimmed text; none when blank.
std::optional<QString> naoVazio(const QString& text);
Json nulo();
Json textoOuNulo(const std::optional<QString>& value);
Json inteiroOuNulo(const std::optional<qint64>& value);
// The driver's keys of a draft body: "motorista_id" and "motorista_nome", each only when known.
void escreverMotorista(Json& body, const EntradaSaidaCargaTabState& s);
// True once the call is answered, whatever it answered: a write whose answer is not read.
template <class T>
QCoro::Task<bool> answered(QCoro::Task<T> call) {
    co_await std::move(call);
    co_return true;
}

}  // namespace entrada_saida_carga_detail

template <class Result>
OwnedTask<Result> EntradaSaidaCargaTabController::chamarServidor(std::function<QCoro::Task<Result>()> call,
                                                                 QString falha) {
    Result answer{};
    std::exception_ptr error;
    try {
        answer = co_await call();
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        message(userFacingError(error));
        co_return Result{};
    }
    if (!answer && !falha.isEmpty()) message(falha);
    co_return answer;
}

}  // namespace vk
