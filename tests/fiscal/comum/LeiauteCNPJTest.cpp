// A CNPJ or CPF as typed through the compacting and the party check of every note: the mask goes and
// the letters stay; a text that is no valid CNPJ (either form) nor CPF is named with its party, a valid
// one is kept, and a valid CNPJ with letters is refused only by the layouts that take none.
#include "fiscal/comum/LeiauteCNPJ.h"
#include "platform/util/DocumentosBR.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct CasoDocumento {
    const char* texto;
    const char* compacto;
    enum { Aceito, Invalido, ComLetras } nfe;
};

const CasoDocumento kDocumentos[] = {
    {"12.ABC.345/01DE-35", "12ABC34501DE35", CasoDocumento::ComLetras},
    {" 12abc34501de35 ", "12ABC34501DE35", CasoDocumento::ComLetras},
    {"12.ABC.345/01DE-99", "12ABC34501DE99", CasoDocumento::Invalido}, // the typo of the 35
    {"12ABC34501DE36", "12ABC34501DE36", CasoDocumento::Invalido},
    {"12ABC34501DE3", "12ABC34501DE3", CasoDocumento::Invalido},
    {"12ABC3450", "12ABC3450", CasoDocumento::Invalido}, // as short as a CPF, still no CPF
    {"11.222.333/0001-81", "11222333000181", CasoDocumento::Aceito},
    {"11222333000182", "11222333000182", CasoDocumento::Invalido},
    {"529.982.247-25", "52998224725", CasoDocumento::Aceito},
    {"52998224726", "52998224726", CasoDocumento::Invalido},
    {"", "", CasoDocumento::Aceito},
    {"  .   .   /    -  ", "", CasoDocumento::Aceito},
};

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
    EXPECT_EQ(fiscal::ParteRecusadaPeloLeiaute(55, fiscal::TParteNota::Transportador, texto), esperado);
    // The windows ask the same, whatever the model.
    EXPECT_EQ(fiscal::DocumentoDaParteInvalido(fiscal::TParteNota::Transportador, texto),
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
    EXPECT_EQ(fiscal::NotaRecusadaPeloLeiaute(65, QStringLiteral("11222333000181"), partes).isEmpty(),
              c.nfe == CasoDocumento::Aceito);
}

INSTANTIATE_TEST_SUITE_P(Documentos, LeiauteCNPJ, testing::ValuesIn(kDocumentos),
                         [](const testing::TestParamInfo<CasoDocumento>& i) {
                             return "caso_" + std::to_string(i.index);
                         });

} // namespace
