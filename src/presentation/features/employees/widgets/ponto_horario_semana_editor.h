#pragma once

#include "domain/entities/ponto_jornada_config.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vk {

// Seven days of working hours, one collapsible card per day, with an optional tolerance field.
// It keeps no days of its own: every change hands the whole new list to diasAlterados and the
// owner answers with setDias.
class PontoHorarioSemanaEditor : public QWidget {
    Q_OBJECT
  public:
    explicit PontoHorarioSemanaEditor(QWidget* parent = nullptr);

    void setDias(const QList<PontoJornadaDiaConfig>& dias);
    const QList<PontoJornadaDiaConfig>& dias() const { return m_dias; }
    // Switches and time buttons (and the tolerance field) follow this flag.
    void setEditavel(bool editavel);
    // The "Tolerancia (minutos)" field, starting at `tolerancia` (15 when none).
    void mostrarTolerancia(std::optional<int> tolerancia);
    // The minutes the field reads (digits only, 0 or more), or nothing: a text that does not read
    // is told under the field and must not be saved as the value it replaced.
    std::optional<int> toleranciaLida() const;
    static QString toleranciaRecusada() {
        return QStringLiteral("Tolerancia invalida: informe so os minutos, como 15.");
    }

  Q_SIGNALS:
    void diasAlterados(const QList<PontoJornadaDiaConfig>& dias);
    void toleranciaAlterada(int minutos);

  private:
    void reconstruir();
    QWidget* cartaoDia(int indice);
    void atualizarDia(int indice, const PontoJornadaDiaConfig& dia);
    void escolherHora(int indice, int campo);

    QList<PontoJornadaDiaConfig> m_dias;
    QSet<int> m_abertos;  // weekdays whose card is open
    bool m_editavel = true;
    QLineEdit* m_tolerancia = nullptr;
    QWidget* m_toleranciaBloco = nullptr;
    QLabel* m_toleranciaAviso = nullptr;
    QVBoxLayout* m_cartoes = nullptr;
    QWidget* m_conteudo = nullptr;
};

}  // namespace vk
