// The layout's code lists of the note editor's drop-downs: each item is the code, " - " and the
// description, with the code attached (only the VIN list attaches 0 and 1 to N and R).
#include "fiscal/nfe/CodigosNFe.h"

#include "database/KdDB.h"

#include <initializer_list>
#include <utility>

namespace {

using Itens = std::initializer_list<std::pair<int, const char*>>;

void preencher(TComboItens& combo, Itens itens) {
    combo.Limpar();
    for (const auto& [codigo, texto] : itens)
        combo.Adicionar(QString::fromUtf8(texto), codigo);
}

void preencherMotivos(TComboItens& combo, int cst) {
    switch (cst) {
    case 10:
    case 70:
    case 90:
        preencher(combo,
                  {{3, "3 - Uso na agropecuária"}, {9, "9 - Outros"}, {12, "12 - Fomento agropecuário"}});
        break;
    case 30:
        preencher(combo,
                  {{6, "6 - Utilitários Motocicleta Área Livre"}, {7, "7 - SUFRAMA"}, {9, "9 - Outros"}});
        break;
    default:
        combo.Limpar();
    }
}

} // namespace

void fiscal::TCodigosNFe::PreencherModBC(TComboItens& combo) {
    preencher(combo, {{0, "0 - Margem Valor Agregado (%)"},
                      {1, "1 - Pauta (valor)"},
                      {2, "2 - Preço Tabelado Máximo (valor)"},
                      {3, "3 - Valor da Operação"}});
    combo.DefinirTexto(QStringLiteral("3 - Valor da Operação"));
}

void fiscal::TCodigosNFe::PreencherModBCST(TComboItens& combo) {
    preencher(combo, {{0, "0 – Preço tabelado ou máximo sugerido"},
                      {1, "1 - Lista Negativa (valor)"},
                      {2, "2 - Lista Positiva (valor)"},
                      {3, "3 - Lista Neutra (valor)"},
                      {4, "4 - Margem Valor Agregado (%)"},
                      {5, "5 - Pauta (valor)"},
                      {6, "6 - Valor da Operação"}});
    combo.DefinirTexto(QStringLiteral("6 - Valor da Operação"));
}

void fiscal::TCodigosNFe::PreencherMotDesICMS(TComboItens& combo, int cst) {
    preencherMotivos(combo, cst);
}

void fiscal::TCodigosNFe::PreencherMotDesICMSST(TComboItens& combo, int cst) {
    preencherMotivos(combo, cst);
}

void fiscal::TCodigosNFe::PreencherModFrete(TComboItens& combo) {
    preencher(combo, {{0, "0 - Contratação pelo Remetente"},
                      {1, "1 - Contratação pelo Destinatário"},
                      {2, "2 - Contração por Terceiros"},
                      {3, "3 - Transportado pelo Remetente"},
                      {4, "4 - Transportado pelo Destinatário"},
                      {9, "9 - Sem Transporte / Frete"}});
    combo.DefinirTexto(QStringLiteral("9 - Sem Transporte / Frete"));
}

void fiscal::TCodigosNFe::PreencherTpOp(TComboItens& combo) {
    preencher(combo, {{1, "1 - Venda concessionária"},
                      {2, "2 - Faturamento direto"},
                      {3, "3 - Venda direta"},
                      {0, "0 - Outros"}});
}

void fiscal::TCodigosNFe::PreencherCondVeic(TComboItens& combo) {
    preencher(combo, {{1, "1 - Acabado"}, {2, "2 - Inacabado"}, {3, "3 - Semi-acabado"}});
}

void fiscal::TCodigosNFe::PreencherTpComb(TComboItens& combo) {
    preencher(combo, {{1, "01 - Álcool"},
                      {2, "02 - Gasolina"},
                      {3, "03 - Diesel"},
                      {16, "16 - Álcool/Gasolina"},
                      {17, "17 - Gasolina/Álcool/GNV"},
                      {18, "18 - Gasolina/Elétrico"}});
}

void fiscal::TCodigosNFe::PreencherCorDENATRAN(TComboItens& combo) {
    preencher(combo, {{1, "01 - Amarelo"},
                      {2, "02 - Azul"},
                      {3, "03 - Bege"},
                      {4, "04 - Branca"},
                      {5, "05 - Cinza"},
                      {6, "06 - Dourada"},
                      {7, "07 - Grena"},
                      {8, "08 - Laranja"},
                      {9, "09 - Marrom"},
                      {10, "10 - Prata"},
                      {11, "11 - Preta"},
                      {12, "12 - Rosa"},
                      {13, "13 - Roxa"},
                      {14, "14 - Verde"},
                      {15, "15 - Vermelha"},
                      {16, "16 - Fantasia"}});
}

void fiscal::TCodigosNFe::PreencherTpRest(TComboItens& combo) {
    preencher(combo, {{0, "0 - Não há"},
                      {1, "1 - Alienação Fiduciária"},
                      {2, "2 - Arrendamento Mercantil"},
                      {3, "3 - Reserva de Domínio"},
                      {4, "4 - Penhor de Veículos"},
                      {9, "9 - outras"}});
}

void fiscal::TCodigosNFe::PreencherTpVeic(TComboItens& combo) {
    preencher(combo, {{2, "02 - CICLOMOTO"},     {3, "03 - MOTONETA"},         {4, "04 - MOTOCICLO"},
                      {5, "05 - TRICICLO"},      {6, "06 - AUTOMÓVEL"},        {7, "07 - MICRO-ÔNIBUS"},
                      {8, "08 - ÔNIBUS"},        {10, "10 - REBOQUE"},         {11, "11 - SEMIRREBOQUE"},
                      {13, "13 - CAMIONETA"},    {14, "14 - CAMINHÃO"},        {17, "17 - CAMINHÃO TRATOR"},
                      {18, "18 - TRATOR RODAS"}, {19, "19 - TRATOR ESTEIRAS"}, {20, "20 - TRATOR MISTO"},
                      {21, "21 - QUADRICICLO"},  {22, "22 - ESP / ÔNIBUS"},    {23, "23 - CAMINHONETE"},
                      {24, "24 - CARGA/CAM"},    {25, "25 - UTILITÁRIO"},      {26, "26 - MOTOR-CASA"}});
}

void fiscal::TCodigosNFe::PreencherEspVeic(TComboItens& combo) {
    preencher(combo, {{1, "1 - Passageiro"},
                      {2, "2 - Carga"},
                      {3, "3 - Misto"},
                      {4, "4 - Corrida"},
                      {5, "5 - Tração"},
                      {6, "6 - Especial"}});
}

void fiscal::TCodigosNFe::PreencherVIN(TComboItens& combo) {
    preencher(combo, {{0, "N - Normal"}, {1, "R - Remarcado"}});
}

// TFiscal's members of this part.

void TFiscal::PreencherModBC(TComboItens& combo) {
    fiscal::TCodigosNFe::PreencherModBC(combo);
}

void TFiscal::PreencherModBCST(TComboItens& combo) {
    fiscal::TCodigosNFe::PreencherModBCST(combo);
}

void TFiscal::PreencherMotDesICMS(TComboItens& combo, int cst) {
    fiscal::TCodigosNFe::PreencherMotDesICMS(combo, cst);
}

void TFiscal::PreencherMotDesICMSST(TComboItens& combo, int cst) {
    fiscal::TCodigosNFe::PreencherMotDesICMSST(combo, cst);
}

void TFiscal::PreencherModFrete(TComboItens& combo) {
    fiscal::TCodigosNFe::PreencherModFrete(combo);
}

void TFiscal::PreencherTpOp(TComboItens& combo) {
    fiscal::TCodigosNFe::PreencherTpOp(combo);
}

void TFiscal::PreencherCondVeic(TComboItens& combo) {
    fiscal::TCodigosNFe::PreencherCondVeic(combo);
}

void TFiscal::PreencherTpComb(TComboItens& combo) {
    fiscal::TCodigosNFe::PreencherTpComb(combo);
}

void TFiscal::PreencherCorDENATRAN(TComboItens& combo) {
    fiscal::TCodigosNFe::PreencherCorDENATRAN(combo);
}

void TFiscal::PreencherTpRest(TComboItens& combo) {
    fiscal::TCodigosNFe::PreencherTpRest(combo);
}

void TFiscal::PreencherTpVeic(TComboItens& combo) {
    fiscal::TCodigosNFe::PreencherTpVeic(combo);
}

void TFiscal::PreencherEspVeic(TComboItens& combo) {
    fiscal::TCodigosNFe::PreencherEspVeic(combo);
}

void TFiscal::PreencherVIN(TComboItens& combo) {
    fiscal::TCodigosNFe::PreencherVIN(combo);
}
