// A CNPJ or CPF as typed through the compacting and the party check of every note: the mask goes and
// the letters stay; a text that is no valid CNPJ (either form) nor CPF is named with its party, a valid
// one is kept, and a valid CNPJ with letters is refused only by the layouts that take none.
#include "fiscal/comum/LeiauteCNPJ.h"
#include "platform/util/DocumentosBR.h"
#include "tests/support/ChavesAlfanumericas.h"

#include <QRegularExpression>

#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The users' texts, and the empty ones a party may have.
struct CasoDocumento {
    const char* texto;
    const char* compacto;
    enum { Aceito, Invalido, ComLetras } nfe;
};

std::vector<CasoDocumento> casos() {
    std::vector<CasoDocumento> r;
    for (const chaves::TextoDocumento& t : chaves::TextosDocumento)
        r.push_back({t.texto, t.compacto,
                     t.tipo == chaves::TextoDocumento::Invalido    ? CasoDocumento::Invalido
                     : t.tipo == chaves::TextoDocumento::ComLetras ? CasoDocumento::ComLetras
                                                                   : CasoDocumento::Aceito});
    r.push_back({"", "", CasoDocumento::Aceito});
    r.push_back({"  .   .   /    -  ", "", CasoDocumento::Aceito});
    return r;
}

class LeiauteCNPJ : public testing::TestWithParam<CasoDocumento> {};

TEST_P(LeiauteCNPJ, RecusadoPeloNomeOuMantido) {
    const CasoDocumento& c = GetParam();
    const QString texto = QString::fromUtf8(c.texto), compacto = QString::fromLatin1(c.compacto);
    EXPECT_EQ(util::CNPJouCPFCompacto(texto), compacto);
    // A letter is never written as a CPF.
    if (compacto.contains(QRegularExpression(QStringLiteral("[A-Z]")))) {
        EXPECT_FALSE(util::DocumentoDeCPF(compacto));
    }
    const QString invalido = QStringLiteral("O CNPJ/CPF %1 informado para o transportador não é válido: "
                                            "confira os dígitos.")
                                 .arg(compacto);
    const QString comLetras = QStringLiteral("A NF-e ainda não pode ser emitida com o transportador de CNPJ "
                                             "%1: o leiaute da NF-e que o sistema usa ainda não aceita CNPJ "
                                             "com letras.")
                                  .arg(compacto);
    const QString esperado = c.nfe == CasoDocumento::Invalido    ? invalido
                             : c.nfe == CasoDocumento::ComLetras ? comLetras
                                                                 : QString();
    EXPECT_EQ(fiscal::ParteRecusadaPeloLeiaute(55, fiscal::TParteDocumento::Transportador, texto), esperado);
    // The windows ask the same, whatever the model.
    EXPECT_EQ(fiscal::DocumentoDaParteInvalido(fiscal::TParteDocumento::Transportador, texto),
              c.nfe == CasoDocumento::Invalido ? invalido : QString());
    // The issuer, as its settings and every numbering path take it.
    const QString emitente = c.nfe == CasoDocumento::Invalido
                                 ? QString(invalido).replace(u"o transportador"_qs, u"o emitente"_qs)
                             : c.nfe == CasoDocumento::ComLetras
                                 ? QString(comLetras).replace(u"com o transportador de"_qs, u"para o"_qs)
                                 : QString();
    EXPECT_EQ(fiscal::EmissaoRecusadaPeloLeiaute(55, texto), emitente);
    // The whole note's check names it too, the technician included.
    fiscal::TPartesNota partes;
    partes.respTecnico = texto;
    const bool cpf = !compacto.isEmpty() && util::DocumentoDeCPF(compacto);
    EXPECT_EQ(fiscal::NotaRecusadaPeloLeiaute(65, QStringLiteral("11222333000181"), partes).isEmpty(),
              c.nfe == CasoDocumento::Aceito && !cpf);
    // The transport layouts take letters in every party: only a text that is no valid document, or not
    // of the kind the party's element takes, is refused, by the party's name; the issuer's own letters
    // are its layout's business.
    const auto outraForma = [&](const char* nome, bool soCNPJ) {
        return (soCNPJ ? u"O CPF "_qs : u"O CNPJ "_qs) + compacto + u" informado para "_qs +
               QString::fromUtf8(nome) +
               (soCNPJ ? u" não serve: o leiaute só aceita CNPJ nesse campo."_qs
                       : u" não serve: o leiaute só aceita CPF nesse campo."_qs);
    };
    for (const auto& [modelo, parte, nome, forma] :
         {std::tuple{57, fiscal::TParteDocumento::Remetente, "o remetente", 0},
          std::tuple{67, fiscal::TParteDocumento::Tomador, "o tomador do serviço", 0},
          std::tuple{58, fiscal::TParteDocumento::Seguradora, "a seguradora", 1},
          std::tuple{58, fiscal::TParteDocumento::Condutor, "um condutor", 2}}) {
        const QString esperadoParte =
            c.nfe == CasoDocumento::Invalido
                ? QString(invalido).replace(u"o transportador"_qs, QString::fromUtf8(nome))
            : compacto.isEmpty() ? QString()
            : forma == 1 && cpf  ? outraForma(nome, true)
            : forma == 2 && !cpf ? outraForma(nome, false)
                                 : QString();
        EXPECT_EQ(
            fiscal::DocumentoRecusadoPeloLeiaute(modelo, QStringLiteral("11222333000181"), {{parte, texto}}),
            esperadoParte)
            << nome;
    }
    // A print labels it by what it is, masked or with letters.
    if (!compacto.isEmpty()) {
        EXPECT_EQ(util::NomeDoDocumento(texto),
                  compacto.size() == 11 && !compacto.contains(QRegularExpression(QStringLiteral("[A-Z]")))
                      ? u"CPF"_qs
                      : u"CNPJ"_qs);
    }
}

INSTANTIATE_TEST_SUITE_P(Documentos, LeiauteCNPJ, testing::ValuesIn(casos()),
                         [](const testing::TestParamInfo<CasoDocumento>& i) {
                             return "caso_" + std::to_string(i.index);
                         });

} // namespace
