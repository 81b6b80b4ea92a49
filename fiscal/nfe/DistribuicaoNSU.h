#pragma once
// Distribution by NSU and the recipient's manifestation.
#include "fiscal/nfe/libFiscal.h"

#include <vector>

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TDistribuicaoNSU {
  public:
    explicit TDistribuicaoNSU(TFiscal& f) : m_f(f) {}

    void ConsultarDistribuicaoDFe(int64_t ultNSU);
    void ImprimirNSU(int id);
    void ManifestarDestinatario(bool notaCompleta, bool ciencia);
    void ExportarXMLsNSU(const QString& pasta, bool somenteChaves, TDateTime inicio, TDateTime fim);
    void ListarNSUs(TMemDataset& dados, TDateTime inicio, TDateTime fim);
    bool InserirNSU(const QString& nsu, const QString& tipo, const QString& chave, const QString& motivo,
                    const QByteArray& xml, bool manifestada, bool manual);
    void ExcluirNSU(int id);
    bool ExisteNotaCompletaNSU(const QString& chave);
    TSituacaoImpressa SituacaoDistribuida(const QString& chave);

  private:
    struct TDocumentoNSU {
        QString nsu, tipo, chave, motivo;
        QByteArray xml;
    };
    // The issuer of the note of `chave` as the program holds it: its own note's row, else a downloaded
    // note or summary of that key; empty when it holds none.
    QString emitenteGuardado(const QString& chave);
    // Empty when a document the distribution read may be stored; else the failure's reason.
    QString conferirDocumentoNSU(const TdocZipCollectionItem& doc);
    static void progressoNSU(int maximo, int posicao, const QString& texto);
    void gravarLoteNSU(const std::vector<TDocumentoNSU>& docs, const QString& ultNSU, const QString& maxNSU);
    QByteArray xmlNSU(int id);
    // Only marks the row (a full note), or stores the answer's reason (XMOTIVO) with the row marked as
    // `manifestada`.
    void gravarManifestacao(bool somenteMarcar, bool manifestada = false);

    TFiscal& m_f;
};

} // namespace fiscal
