#pragma once
// Issuing: the component configured, the note built, sent, consulted and its answer stored.
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TEmissaoNF {
  public:
    explicit TEmissaoNF(TFiscal& f) : m_f(f) {}

    bool ConfigurarMc(nfe::TMcNFe& mc);
    void GerarNF(nfe::TMcNFe& mc, bool validar);
    void GerarNFSemEnviar(bool validar);
    bool SalvarRetorno(nfe::TMcNFe& mc, int modo, const QString& chave);
    void EmitirNF(int idNF, int modelo, int cstatArmazenado);
    void ConsultarNF();
    void ConsultarChave(const QString& chave);
    QString StatusSefaz();
    void ConfigurarDANFE(TMcDFeReport& report);
    void ConfigurarDANFCe(nfe::TMcNFeDANFCeFortes& report);
    void ImprimirCupom();
    void ExportarNF();
    static QString ChaveDoMotivo(const QString& motivo);
    void ConsultarChaveDoMotivo(const QString& motivo);
    void InserirNFPorChave();
    void DataPrimeiraPendente();
    void VerificarLimiteEmissaoMes();
    void SalvarTotais();
    // The month's authorised exits, and the same counting the note idNF as authorised.
    struct TEmitidoMes {
        Currency semNota, comNota;
    };
    TEmitidoMes emitidoNoMes(int idNF);

    // The key stored in the note ID_NF (the build keeps the code of a key already given).
    QString chaveGuardada();

  private:
    QString conferirAutorizacao(nfe::TMcNFe& mc, int modo, const QString& chave);
    // The consultation of a key that is not the row's document's (`documento`, of `chaveDoDocumento`):
    // stores only the document kept aside of that key, found authorised; otherwise tells and stores nothing.
    void consultarOutraChave(const QString& chave, const QString& chaveDoDocumento,
                             const QByteArray& documento);
    // Each signed document builds replaced in the note idNF, kept aside, as its own text.
    QStringList documentosGuardados(int idNF);
    // The text of the documents kept aside, one text per document.
    static QStringList separarGuardados(const QByteArray& guardados);
    QString motivoDaFalha() const;
    void avisarLimiteEmissaoMes(Currency total);
    // The stored answer (CHAVE, CSTAT, XMOTIVO, NPROT) and the XML of the note ID_NF.
    void gravarRetorno();
    void gravarXML(const QByteArray& xml);
    int cstatGuardado();

    TFiscal& m_f;
    // The answer was refused as not the note's, and the operator told why: no second box about it.
    bool m_retornoRecusado = false;
};

} // namespace fiscal
