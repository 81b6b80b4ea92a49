// The CT-e OS engine: the CT-e OS events: cancellation and correction letters.
#include "fiscal/transport/EventosCTe.h"
#include "fiscal/transport/libCTEOS.h"

using transporte::TCartaCorrecao;
using transporte::TEventosCTe;

namespace {

// The CT-e OS tables and set-up for the mechanism it shares with the CT-e.
TEventosCTe eventos(TCTEOS& e) {
    // Cancels a CT-e OS and manages its correction letters through TEventosCTe, built anew from
    // this description for each operation on the tables. Both callbacks hold the record by
    // reference, so it must outlive the object returned here; loading the XML through the second
    // one also sets CHAVE. The letter methods take their input from the record's fields and leave
    // results, such as a new letter's ID, there.
    return TEventosCTe(e, {QStringLiteral("CTEOS"), QStringLiteral("ID_CTEOS"),
                           [&e](cte::TMcCTe& mc) { e.ConfigurarMc(mc); },
                           [&e](QIODevice& destino) { e.CarregarXML(destino); }, false});
}

} // namespace

void TCTEOS::Cancelar() {
    eventos(*this).Cancelar(ID_CTEOS);
}

void TCTEOS::ListarCartasCorrecao(TMemDataset& dados) {
    QTD_REG = eventos(*this).ListarCartas(ID_CTEOS, ID, dados);
}

void TCTEOS::InserirCartaCorrecao() {
    ID_CartaCorrecao = eventos(*this).InserirCarta(ID_CTEOS, transporte::TextosCarta(*this));
}

void TCTEOS::AlterarCartaCorrecao() {
    eventos(*this).AlterarCarta(ID_CartaCorrecao, transporte::TextosCarta(*this));
}

void TCTEOS::ExcluirCartaCorrecao() {
    eventos(*this).ExcluirCarta(ID_CartaCorrecao);
}

void TCTEOS::TransmitirCartaCorrecao() {
    TCartaCorrecao carta;
    // Only the id is filled in before sending; DevolverCarta must come after it, to hand the
    // letter back to the record.
    carta.id = ID_CartaCorrecao;
    eventos(*this).TransmitirCarta(carta);
    transporte::DevolverCarta(carta, *this);
}

void TCTEOS::ImprimirCartaCorrecao(const QByteArray& xml) {
    TEventosCTe::ImprimirEvento(xml, &TCTEOS::ConfigurarDACTE);
}

void TCTEOS::ExportarCartaCorrecao(const QByteArray& xml, const QString& pasta) {
    // The file name comes from CHAVE and SEQUENCIA, not from the XML, so both must already belong
    // to this letter.
    TEventosCTe::ExportarEvento(xml, pasta, CHAVE,
                                TEventosCTe::NomeEvento(QStringLiteral("110110"), CHAVE, SEQUENCIA),
                                &TCTEOS::ConfigurarDACTE);
}
