// The CT-e OS engine: configuration, transmission, stored-document operations, printing and cloning.
#include "fiscal/transport/libCTEOS.h"

#include "cte/services/McCTe.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"

#include <QIODevice>

bool TCTEOS::ConfigurarMc(cte::TMcCTe& mc) {
    Q_UNUSED(mc);
    return false;
}

void TCTEOS::ConfigurarDACTE(cte::TMcCTeDACTeRL& dacte) {
    Q_UNUSED(dacte);
}

void TCTEOS::GerarCTeOS(cte::TMcCTe& mc, bool validar) {
    Q_UNUSED(mc);
    Q_UNUSED(validar);
}

bool TCTEOS::SalvarRetorno(cte::TMcCTe& mc, int modo, const QString& chave) {
    Q_UNUSED(mc);
    Q_UNUSED(modo);
    Q_UNUSED(chave);
    return false;
}

void TCTEOS::Transmitir(int id) {
    Q_UNUSED(id);
}

void TCTEOS::CarregarXML(QIODevice& destino) {
    Q_UNUSED(destino);
}

void TCTEOS::Imprimir() {}

void TCTEOS::Consultar() {}

QString TCTEOS::Exportar() {
    return {};
}

bool TCTEOS::Clonar() {
    return false;
}
