#pragma once

#include "utils/coupon_shared.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// The weigher station's small ESC/POS tickets (one per weighing, the list of an operation's
// weighings, the closing ticket and the load ticket) and their way to the weigher's own thermal
// printer through the system spooler. The byte builders are pure; the print functions read the
// weigher printer preferences and print nothing without a weigher printer.
namespace vk {

// One row of a printed list of weighings.
struct BalanceiroPesagemLinha {
    int numero = 0;  // 1-based position in the operation
    QString material;
    double pesoKg = 0.0;
    std::optional<QDateTime> hora;

    bool operator==(const BalanceiroPesagemLinha&) const = default;
};

// One material line of a load ticket.
struct BalanceiroCargaCupomLinha {
    QString material;
    std::optional<double> pesoKg;  // absent unless the line was weighed
    bool pesado = false;
    std::optional<QString> embalagemNome;
    std::optional<double> embalagemQtd;  // absent unless above 0

    // "2 BAG", "1,5 BAG"; empty without a quantity above 0 or without a packaging name.
    QString embalagemRotulo() const;

    bool operator==(const BalanceiroCargaCupomLinha&) const = default;
};

// What a load ticket prints.
struct BalanceiroCargaCupom {
    QString clienteNome;
    QString codigo;
    QDateTime hora;
    QString motoristaNome;
    QList<BalanceiroCargaCupomLinha> linhas;
    QString placa;
    double pesoTotalKg = 0.0;
    QString responsavelNome;
    QString titulo;
};

// A minimal ESC/POS writer for the weigher tickets: 48 characters a line on 80 mm paper, 32 on
// 58 mm. Text goes out as Latin-1 with every control character and every character Latin-1
// cannot hold dropped, so a name typed at the desk can never become a printer command.
class BalanceiroEscPosWriter {
  public:
    explicit BalanceiroEscPosWriter(CouponFormat format);

    int width() const { return m_width; }
    // align: 0 left, 1 centre.
    void texto(const QString& text, int align = 0, bool bold = false);
    void raw(const QByteArray& bytes) { m_bytes.append(bytes); }
    QByteArray bytes() const { return m_bytes; }
    QString linhaSeparador() const;
    // One weighing: [separator], the title, the time, the material and the weight, separator.
    void escreverItem(bool correcao, const QDateTime& hora, const QString& material, int numero,
                      bool separadorInicial, double pesoKg);

    static QString numero(double value);              // "#,##0.00" pt_BR
    static QString dataHora(const QDateTime& value);  // "dd/MM/yyyy HH:mm:ss"

  private:
    int m_width;
    QByteArray m_bytes;
};

namespace balanceiro_print {
// Dashes, curly quotes and the backtick as plain characters, then only what Latin-1 prints.
QString sanitize(const QString& text);
// The trimmed text cut to width.
QString fit(const QString& text, int width);
// left and right (both trimmed) on one line of exactly width characters when they fit; see the
// source for how a long left side gives way.
QString padEsquerdaDireita(const QString& left, const QString& right, int width);
// "ENTRADA DE CARGA", "SAIDA DE CARGA", the title upper-cased, or "CARGA".
QString tituloCargaCupom(const QString& titulo);
}  // namespace balanceiro_print

QByteArray buildBalanceiroItemEscPosBytes(bool correcao, const QDateTime& hora, const QString& material,
                                          int numero, double pesoKg, CouponFormat format);
// Empty when there are no rows. now stands in for a row without any time.
QByteArray buildBalanceiroListaEscPosBytes(const QString& clienteNome, const QString& codigo,
                                           const std::optional<QDateTime>& fim,
                                           const std::optional<QDateTime>& inicio,
                                           const QList<BalanceiroPesagemLinha>& linhas, CouponFormat format,
                                           const QDateTime& now);
QByteArray buildBalanceiroResumoFinalizacaoEscPosBytes(const QString& clienteNome, const QString& codigo,
                                                       const QDateTime& now, CouponFormat format);
QByteArray buildBalanceiroCargaCupomEscPosBytes(const BalanceiroCargaCupom& cupom, CouponFormat format);

// The spooler name of the stored weigher printer id: the listed printer whose address or name is
// the id gives its trimmed name (its address when the name is blank); otherwise, or when the list
// cannot be read, the trimmed id itself.
QCoro::Task<QString> resolveBalanceiroPrinterName(QString storedId);

// Each answers true once the ticket was handed to the weigher printer, false without one (nothing
// is built then). A spooler failure throws EscPosSpoolerError; callers treat it as not printed.
QCoro::Task<bool> imprimirItemBalanceiroTicket(bool correcao, QDateTime hora, QString material, int numero,
                                               double pesoKg);
QCoro::Task<bool> imprimirListaPesagensBalanceiroTicket(QString clienteNome, QString codigo,
                                                        std::optional<QDateTime> fim,
                                                        std::optional<QDateTime> inicio,
                                                        QList<BalanceiroPesagemLinha> linhas);
QCoro::Task<bool> imprimirResumoFinalizacaoBalanceiroTicket(QString clienteNome, QString codigo);
QCoro::Task<bool> imprimirCupomCargaBalanceiroTicket(BalanceiroCargaCupom cupom);

}  // namespace vk
