/*
 * Tells failures of the connection from other HTTP failures: a specific error kind settles the
 * matter, and only the unknown kind is judged by its text.
 */
#include "infrastructure/sales/connection_error.h"

namespace vk::sales {

bool isConnectionError(const http::HttpError& error) {
    switch (error.kind()) {
        case http::HttpErrorKind::connectionTimeout:
        case http::HttpErrorKind::sendTimeout:
        case http::HttpErrorKind::receiveTimeout:
        case http::HttpErrorKind::connectionError:
            return true;
        case http::HttpErrorKind::badCertificate:
        case http::HttpErrorKind::badResponse:
        case http::HttpErrorKind::cancel:
            return false;
        case http::HttpErrorKind::unknown:
            break;
    }
    // An unclassified failure counts when its words point at the network layer.
    const QString text = QString(error.message() + QLatin1Char(' ') + error.causeText()).toLower();
    // The markers must stay in lower case, because the text was lowered first. The stem "conex"
    // matches "Falha de conexão" with or without the accent.
    static const char* const markers[] = {"socket",     "network", "timeout",
                                          "connection", "conex",   "host lookup"};
    for (const char* marker : markers)
        if (text.contains(QLatin1String(marker))) return true;
    return false;
}

}  // namespace vk::sales
