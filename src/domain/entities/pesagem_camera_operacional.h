#pragma once

#include <QList>
#include <QString>

namespace vk {

// The four cameras of the vehicle-weighing area, in the order the screen shows them.
enum class PesagemCameraOperacional { entradaFrontal, saidaTraseira, lateralPatio, ocrPlaca };

// Every slot, in order.
QList<PesagemCameraOperacional> pesagemCamerasOperacionais();
// The code sent to the server as "tipo_camera" ("entrada_frontal", ...).
QString codigoCamera(PesagemCameraOperacional camera);
// The label on its view ("Entrada frontal", "Saida / traseira", ...).
QString rotuloCamera(PesagemCameraOperacional camera);
// "PesagemCameraOperacional." followed by the value's name.
QString textoCamera(PesagemCameraOperacional camera);

}  // namespace vk
