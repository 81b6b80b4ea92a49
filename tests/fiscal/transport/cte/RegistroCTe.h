#pragma once
// A CT-e record ready to be sent: São Paulo to Rio de Janeiro, boxes worth 12,000.00 carried for 800.00,
// one cargo row; the parties are client records of the caller.
#include "fiscal/transport/libCTE.h"
#include "fiscal/transport/libCTEOS.h"

#include <QString>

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
    // A shop of the normal regime starts at CST 00, whose base, rate and value the ICMS window gives.
    e.VBC = Currency(800);
    e.PICMS = Currency(12);
    e.VICMS = Currency(96);
    e.SalvarICMS();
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

// A party of a CT-e or CT-e OS with every column the builders read; empty texts are stored as NULL.
struct ParteCTe {
    const char *CNPJ, *CPF, *IE, *RAZAO, *FANTASIA, *TEL1, *TEL2, *EMAIL;
    const char *LOGRADOURO, *NUMERO, *COMPLEMENTO, *BAIRRO;
    int COD_MUNIC;
    const char *MUNICIPIO, *UF, *CEP;
    int INDIEDEST;
};

// The INSERT of the party into CLIENTES, giving its ID.
inline QString InsercaoCliente(const ParteCTe& p) {
    auto t = [](const char* v) { return *v ? u'\'' + QString::fromUtf8(v) + u'\'' : QStringLiteral("NULL"); };
    return QStringLiteral(
               "INSERT INTO CLIENTES (INDIEDEST, CNPJ, CPF, IE, RAZAO, FANTASIA, TEL1, TEL2, EMAIL, "
               "LOGRADOURO, NUMERO, COMPLEMENTO, BAIRRO, COD_MUNIC, MUNICIPIO, UF, CEP, ATIVO) "
               "VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16, %17, "
               "TRUE) RETURNING ID")
        .arg(QString::number(p.INDIEDEST), t(p.CNPJ), t(p.CPF), t(p.IE), t(p.RAZAO), t(p.FANTASIA), t(p.TEL1),
             t(p.TEL2), t(p.EMAIL))
        .arg(t(p.LOGRADOURO), t(p.NUMERO), t(p.COMPLEMENTO), t(p.BAIRRO), QString::number(p.COD_MUNIC),
             t(p.MUNICIPIO), t(p.UF), t(p.CEP));
}

} // namespace testecte
