#pragma once
// Company-registry lookup by CNPJ: fills TDadosEmpresa from the registry service's JSON answer, or warns
// and opens the tax authority's inquiry page. The service's base address ("CONSULTA CNPJ ENDERECO") and
// the inquiry page ("CONSULTA CNPJ PAGINA") are installation settings.
#include "platform/core/DateTime.h"

#include <QString>

#include <cstdint>

struct TDadosEmpresa {
    QString Nome;
    QString Fantasia;
    int32_t CEP = 0;
    QString UF;
    QString Municipio;
    QString Logradouro;
    QString Numero;
    QString Bairro;
    QString Complemento;
    QString Telefone;
    QString Telefone2;
    QString Email;
    TDateTime Abertura = 0;
    int32_t CRT = 0;
};

namespace KdConsultaCNPJ {
QString EnderecoServico();
QString PaginaReceita();
} // namespace KdConsultaCNPJ

// Fills Dados from the registry's record, a member the record lacks (the opening date included) as empty;
// an answer that is no record (no "nome", not JSON, another status, no connection) warns, opens the
// inquiry page and returns false (Dados may then hold part of the record).
bool ConsultarCNPJ(const QString& cnpj, TDadosEmpresa& dados);
