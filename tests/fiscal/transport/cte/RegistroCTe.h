#pragma once
// A CT-e record ready to be sent: São Paulo to Rio de Janeiro, boxes worth 12,000.00 carried for 800.00,
// one cargo row; the parties are client records of the caller.
#include "fiscal/transport/libCTE.h"
#include "fiscal/transport/libCTEOS.h"

namespace testecte {

// Inserts and saves the record with its cargo row; returns its id.
inline int RegistroParaEnvio(int remetente, int destinatario) {
    TCTE e;
    e.Inserir();
    e.ID_TOMADOR = destinatario;
    e.ID_REMETENTE = remetente;
    e.ID_DESTINATARIO = destinatario;
    e.VTPREST = e.VREC = Currency(800);
    e.VCARGA = Currency(12000);
    e.CMUNINI = 3550308;
    e.XMUNINI = QStringLiteral("SAO PAULO");
    e.UFINI = QStringLiteral("SP");
    e.CMUNFIM = 3304557;
    e.XMUNFIM = QStringLiteral("RIO DE JANEIRO");
    e.UFFIM = QStringLiteral("RJ");
    e.PROPRED = QStringLiteral("CAIXAS");
    e.RNTRC = QStringLiteral("12345678");
    e.Salvar();
    e.CUNID = 1;
    e.TPMED = QStringLiteral("PESO BRUTO");
    e.QCARGA = Currency(350);
    e.InserirInfCarga();
    return e.ID_CTE;
}

// A CT-e OS record ready to be sent: a chartered trip ending in Rio de Janeiro for 850.25, its vehicle and
// TAF; the taker is a client record of the caller. Inserts and saves it; returns its id.
inline int RegistroCTeOSParaEnvio(int tomador) {
    TCTEOS e;
    e.Inserir();
    e.ID_TOMADOR = tomador;
    e.VTPREST = e.VREC = Currency::fromRaw(8502500);
    e.CMUNFIM = 3304557;
    e.XMUNFIM = QStringLiteral("RIO DE JANEIRO");
    e.UFFIM = QStringLiteral("RJ");
    e.TAF = QStringLiteral("000000012345"); // as the editor leaves it
    e.VEIC_PLACA = QStringLiteral("ABC1D23");
    e.VEIC_UF = QStringLiteral("SP");
    e.VEIC_RENAVAM = QStringLiteral("12345678901");
    e.XDESCRSERV = QStringLiteral("FRETAMENTO EVENTUAL");
    e.Salvar();
    return e.ID_CTEOS;
}

} // namespace testecte
