// The CT-e engine: the CT-e's events: cancellation, correction letters, the disagreement with other carriers'
// CT-e.
#include "fiscal/transport/libCTE.h"

void TCTE::Cancelar() {}
void TCTE::ListarCartasCorrecao(TMemDataset&) {}
void TCTE::InserirCartaCorrecao() {}
void TCTE::AlterarCartaCorrecao() {}
void TCTE::ExcluirCartaCorrecao() {}
void TCTE::TransmitirCartaCorrecao() {}
void TCTE::ImprimirCartaCorrecao(const QByteArray&) {}
void TCTE::ExportarCartaCorrecao(const QByteArray&, const QString&) {}
void TCTE::ListarRejeicoes(TMemDataset&) {}
void TCTE::InserirRejeicao() {}
void TCTE::TransmitirRejeicao(const QString&) {}
void TCTE::ImprimirRejeicao(const QByteArray&) {}
void TCTE::ExportarRejeicao(const QByteArray&, const QString&) {}
void TCTE::ExcluirRejeicao() {}
