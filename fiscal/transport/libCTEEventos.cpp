// The CT-e engine: the CT-e's events: cancellation, correction letters, the disagreement with other carriers'
// CT-e.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "cte/services/McCTe.h"
#include "cte/services/eventos/McCTeEnvEvento.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/transport/DesacordoCTe.h"
#include "fiscal/transport/EventosCTe.h"
#include "fiscal/transport/libCTE.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"

using fiscal::c;
using fiscal::executar;
using fiscal::p;
using transporte::TCartaCorrecao;
using transporte::TEventosCTe;

namespace {

// The CT-e's tables and set-up for the mechanism it shares with the CT-e OS.
TEventosCTe eventos(TCTE& e) {
    return TEventosCTe(e, {QStringLiteral("CTE"), QStringLiteral("ID_CTE"),
                           [&e](cte::TMcCTe& mc) { e.ConfigurarMc(mc); },
                           [&e](QIODevice& destino) { e.CarregarXML(destino); }});
}

} // namespace

// ------------------------------------------------------------------------------------ cancellation

void TCTE::Cancelar() {
    eventos(*this).Cancelar(ID_CTE);
}

// ------------------------------------------------------------------------------ correction letters

void TCTE::ListarCartasCorrecao(TMemDataset& dados) {
    QTD_REG = eventos(*this).ListarCartas(ID_CTE, ID, dados);
}

void TCTE::InserirCartaCorrecao() {
    ID_CartaCorrecao = eventos(*this).InserirCarta(ID_CTE, transporte::TextosCarta(*this));
}

void TCTE::AlterarCartaCorrecao() {
    eventos(*this).AlterarCarta(ID_CartaCorrecao, transporte::TextosCarta(*this));
}

void TCTE::ExcluirCartaCorrecao() {
    eventos(*this).ExcluirCarta(ID_CartaCorrecao);
}

void TCTE::TransmitirCartaCorrecao() {
    TCartaCorrecao carta;
    carta.id = ID_CartaCorrecao;
    eventos(*this).TransmitirCarta(carta);
    transporte::DevolverCarta(carta, *this);
}

void TCTE::ImprimirCartaCorrecao(const QByteArray& xml) {
    TEventosCTe::ImprimirEvento(xml, &TCTE::ConfigurarDACTE);
}

void TCTE::ExportarCartaCorrecao(const QByteArray& xml, const QString& pasta) {
    TEventosCTe::ExportarEvento(xml, pasta, CHAVE,
                                TEventosCTe::NomeEvento(QStringLiteral("110110"), CHAVE, SEQUENCIA),
                                &TCTE::ConfigurarDACTE);
}

// ------------------------------------------------------- service in disagreement (other carriers' CT-e)

void TCTE::ListarRejeicoes(TMemDataset& dados) {
    transporte::TDesacordoCTe(*this).Listar(dados);
}

void TCTE::InserirRejeicao() {
    transporte::TDesacordoCTe(*this).Inserir();
}

void TCTE::TransmitirRejeicao(const QString& observacao) {
    transporte::TDesacordoCTe(*this).Transmitir(observacao);
}

void TCTE::ImprimirRejeicao(const QByteArray& xml) {
    TEventosCTe::ImprimirEvento(xml, &TCTE::ConfigurarDACTE);
}

void TCTE::ExportarRejeicao(const QByteArray& xml, const QString& pasta) {
    TEventosCTe::ExportarEvento(xml, pasta, CHAVE,
                                TEventosCTe::NomeEvento(QStringLiteral("610110"), CHAVE, 1),
                                &TCTE::ConfigurarDACTE);
}

void TCTE::ExcluirRejeicao() {
    transporte::TDesacordoCTe(*this).Excluir();
}
