#pragma once
// Cancellation, correction letters and the rejection of other issuers' notes.
#include "fiscal/comum/EventoDocumento.h"
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TEventosNF {
  public:
    explicit TEventosNF(TFiscal& f) : m_f(f) {}

    void CancelarNF();
    void EnviarCartaCorrecao();
    void SalvarRetornoCartaCorrecao(nfe::TMcNFe& mc);
    // A stored event's report (the stored events window), through the A4 printer with its own defaults;
    // to PDF in `pasta` when given.
    void ImprimirEventoNFe(const QByteArray& xml, const QString* pasta);
    static bool LerEventoNFe(const QByteArray& xml, QString& chave, TDateTime& dhEvento);
    void ImprimirCartaCorrecao(const QByteArray& xml);
    void ExportarCartaCorrecao(const QByteArray& xml, const QString& pasta);
    void EnviarEmailCartaCorrecao();
    void RejeitarNFEntrada();
    void ImprimirRejeicao(const QByteArray& xml);
    void ExportarRejeicao(const QByteArray& xml, const QString& pasta);
    void ListarCartasCorrecao(TMemDataset& dados);
    void InserirCartaCorrecao();
    void AlterarCartaCorrecao();
    QByteArray XMLCartaCorrecao();
    void ExcluirCartaCorrecao();
    void InserirRejeicao();
    void ListarRejeicoes(TMemDataset& dados);
    QByteArray XMLRejeicao();
    void ExcluirRejeicao();

    // A valid access key (the distribution checks its keys the same way).
    static bool chaveValida(const QString& chave);

  private:
    // The event's report, through the A4 printer configured as the DANFE (the letter and the rejection)
    // or with its own defaults.
    void imprimirEvento(const QByteArray& xml, const QString* pasta, bool comoDANFE);
    // Writes the event's PDF and XML (named `nomeXml`) into the folder.
    void exportarEvento(const QByteArray& xml, const QString& pasta, const QString& nomeXml);
    static bool textoCorrecaoCurto(const QString& texto);
    // The event step of the letter in m_f.ID; with `enviar` false it reads the answer the component holds.
    TPassoEvento passoCarta(nfe::TMcNFe& mc, bool enviar);
    // The data steps of the events, kept apart from the component's files.
    void gravarEventoNF(const QByteArray& xml);
    void gravarRetornoCarta(int cStat, const QString& xMotivo, const QString& nProt, const QByteArray& xml);
    void lerCartaParaEmail(QByteArray& xml, QString& email);
    void lerStatusRejeicao();
    void gravarRejeicao(const QByteArray& xml);
    void buscarRejeicao();

    TFiscal& m_f;
};

} // namespace fiscal
