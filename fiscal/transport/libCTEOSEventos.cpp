// The CT-e OS engine: the CT-e OS events: cancellation and correction letters.
#include "fiscal/transport/libCTEOS.h"

void TCTEOS::Cancelar() {}
void TCTEOS::ListarCartasCorrecao(TMemDataset&) {}
void TCTEOS::InserirCartaCorrecao() {}
void TCTEOS::AlterarCartaCorrecao() {}
void TCTEOS::ExcluirCartaCorrecao() {}
void TCTEOS::TransmitirCartaCorrecao() {}
void TCTEOS::ImprimirCartaCorrecao(const QByteArray&) {}
void TCTEOS::ExportarCartaCorrecao(const QByteArray&, const QString&) {}
