#pragma once
// The program's MDF-e engine over the MDF tables: one manifest row and the policy being worked on,
// created for one operation and freed after it. Not the document model (mdfe::TMDFe): MontarMDFe fills
// one of those from the stored rows. Data operations raise EDatabaseError whose text is the operation's
// own message, a carriage return and the database's message.
#include "app/usuarios/TipoAcao.h"
#include "fiscal/comum/MotorFiscal.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class TComboItens;
namespace transporte {
class TClonagemMDFe;
} // namespace transporte
class TMemDataset;
namespace mdfe {
class TMDFe;
class TMcMDFe;
class TMcMDFeDAMDFeRL;
} // namespace mdfe

class TMDF : public fiscal::TMotorFiscal {
  public:
    TMDF();

    // ---------------------------------------------------------------- fields (the MDF row)
    int ID_MDF = 0;
    QString CHAVE;
    int TPEMIT = 0, SERIE = 0, NMDF = 0;
    TDateTime DHEMI = 0, DHINIVIAGEM = 0;
    QString UFINI, UFFIM, RNTRC, CIOT;
    QString VEIC_CINT, VEIC_PLACA, VEIC_RENAVAM;
    int VEIC_TARA = 0, VEIC_CAP_KG = 0, VEIC_CAP_M3 = 0, VEIC_TPROD = 0, VEIC_TPCAR = 0;
    QString VEIC_UF;
    int CUNID = 0;
    Currency QCARGA, VCARGA;
    int CSTAT = 0;
    QString NPROT, XMOTIVO, INFCPL, INFADFISCO;
    // One insurance policy being written or read.
    QString SEGURADORA_RAZAO, SEGURADORA_CNPJ, SEGURO_NAPOLICE;
    int SEGURADORA_RESPONSAVEL_TIPO = 0;
    QString SEGURADORA_RESPONSAVEL_CNPJ_CPF, SEGURO_NAVERBACAO;
    QString Local; // export folder, ending with a separator
    // What the windows open the record for; this class never reads it.
    TAcao Acao = TAcao::acNulo;

    // ---------------------------------------------------------------- the MDF row
    // A new draft copying the newest manifest (its child rows are not copied), with the configured series
    // and the next number, taken from the shared reservation in the insert's transaction.
    void Inserir();
    void Carregar();
    // The trip cannot start before the emission: an earlier start takes the emission time.
    void Alterar();
    void Excluir();
    // Every manifest, newest first; the cursor on manterId, else the first row.
    void Listar(TMemDataset& dados, int manterId);

    // ---------------------------------------------------------------- child rows
    // Each list replaces the stored one: (municipality name, IBGE code) and state abbreviations.
    void SalvarCarregamentos(const std::vector<std::pair<QString, int>>& itens);
    void ListarCarregamentos(TMemDataset& dados);
    void SalvarPercursos(const QStringList& ufs);
    void ListarPercursos(TMemDataset& dados);

    void ListarCondutores(TMemDataset& dados);
    int InserirCondutor(int idMdf, const QString& nome, const QString& cpf, const QString& email);
    void AlterarCondutor(int id, const QString& nome, const QString& cpf, const QString& email);
    void ExcluirCondutor(int id);

    struct TReboque {
        QString CINT, PLACA, RENAVAM;
        int TARA = 0, CAP_KG = 0, CAP_M3 = 0, TPCAR = 0;
        QString UF;
    };
    void ListarReboques(TMemDataset& dados);
    int InserirReboque(const TReboque& r);
    void AlterarReboque(int id, const TReboque& r);
    void ExcluirReboque(int id);

    void ListarDescargas(TMemDataset& dados);
    int InserirDescarga(int idMdf, int cMun, const QString& xMun);
    void ExcluirDescarga(int id);
    void ListarDocumentosDescarga(int idDescarga, TMemDataset& dados);
    int InserirDocumentoDescarga(int idDescarga, int modelo, const QString& chave);
    // True when the manifest (ID_MDF) already lists the key in one of its unloading towns.
    bool DocumentoDescargaListado(const QString& chave);
    void ExcluirDocumentoDescarga(int id);

    void ListarSeguros(TMemDataset& dados);
    int InserirSeguro();
    void ExcluirSeguro(int id);
    void ListarAverbacoes(int idSeguro, TMemDataset& dados);
    int InserirAverbacao(int idSeguro, const QString& numero);
    void ExcluirAverbacao(int id);

    // ---------------------------------------------------------------- choice lists
    // The unloading documents an issuer type carries: a service provider (1) lists CT-e (57), own cargo (2)
    // and a globalised CT-e (3) list NF-e (55); another type takes either. The message naming what a key of
    // `modelo` would lose; empty when it goes into the manifest.
    static QString DocumentoDescargaForaDoTipo(int tpemit, int modelo);
    static void CarregarTiposEmitente(TComboItens& combo);
    static void CarregarTiposRodado(TComboItens& combo);
    static void CarregarTiposCarroceria(TComboItens& combo);
    static void CarregarUnidades(TComboItens& combo);
    static void CarregarResponsaveisSeguro(TComboItens& combo);
    static void CarregarUFs(TComboItens& combo);
    static void CarregarMunicipios(TComboItens& combo, const QString& uf);

    // ---------------------------------------------------------------- building the document
    // Fills `doc` (layout 3.00, road modal) from the row ID_MDF, its child rows and the issuer settings.
    // The CSRT is not part of the model's output: the caller hands fiscal::RespTecnico() to the writer.
    // A bad code warns and leaves its element unset.
    void MontarMDFe(mdfe::TMDFe& doc);

    // ---------------------------------------------------------------- issuing
    // Set by the tests: the last change to a component before its certificate is loaded.
    static inline std::function<void(mdfe::TMcMDFe&)> AjustarComponente;

    // The component for the shop: environment, issuer state, certificate, files, layout 3.00, the
    // technician's CSRT (never logged); the emission form SVC-RS while in contingency.
    bool ConfigurarMc(mdfe::TMcMDFe& mc);
    // One new manifest in `mc` built from the row ID_MDF, configured, signed and, on request, validated.
    void GerarMDFe(mdfe::TMcMDFe& mc, bool validar);
    // Stores key, status, reason and protocol of the first manifest (mode 0 built, 1 sent, 2 consulted,
    // 3 contingency), then its XML; false when there was no XML to store. An answer whose key or digest
    // is not the manifest's is not taken.
    bool SalvarRetorno(mdfe::TMcMDFe& mc, int modo, const QString& chaveReserva);
    // Builds (or, for a contingency manifest once contingency is off, reloads) and sends the manifest;
    // its DAMDFE is printed once the authorisation is stored, or at once when generated in contingency.
    void Transmitir(int id, int status);
    // The stored XML into `xml`; CHAVE is the row's key. False when it is empty.
    bool CarregarXML(QByteArray& xml);
    // Asks the authority for the situation of the stored manifest and stores the answer.
    void Consultar();

    // The stored manifest written in `Local` as <key>-mdfe.pdf and <key>.xml; the names come from the
    // document's own valid key only. Gives the XML's path.
    QString Exportar();
    // Asks for the justification and sends the cancellation event; the processed event is stored. The
    // row's status follows from the consultation the caller runs next.
    void Cancelar();
    // Sends the closing event for the first unloading municipality (its state and code); a closing the
    // authority registered (101, 132, 135; a duplicate 631 counts as registered) is stored with the
    // processed event. A send the authority refused warns with its answer; the event report is printed
    // whatever the answer.
    void Encerrar();
    // Sends the inclusion of a driver (name and CPF) in the authorised manifest, numbered after the
    // inclusions already stored; the processed event is stored. A missing name or an invalid CPF warns
    // and gives false; a refused event raises with the authority's reason and stores nothing.
    bool IncluirCondutor(const QString& nome, const QString& cpf);

    // ---------------------------------------------------------------- printing and mail
    // Portrait, 7 mm margins, the shop's logo when its file exists and the system's credit line.
    void ConfigurarDAMDFE(mdfe::TMcMDFeDAMDFeRL& damdfe);
    // The DAMDFE of the stored manifest (preview or printer, as the report's settings say).
    void Imprimir();
    // The authorised manifest's PDF and XML mailed to the shop and to the drivers' addresses (asked for
    // when no driver has one), with six progress steps.
    void EnviarEmailMotoristas();
    // Where a DAMDFE and an event report go: by default the report's own output (preview or printer);
    // tests send them to PDF files.
    static inline std::function<void(mdfe::TMcMDFe&, mdfe::TMcMDFeDAMDFeRL&)> ImprimirDAMDFE;
    static inline std::function<void(mdfe::TMcMDFe&, mdfe::TMcMDFeDAMDFeRL&)> ImprimirEventos;

    // ---------------------------------------------------------------- cloning
    // A new draft copying the manifest ID_MDF with its loading places, drivers, unloading places (each
    // with its documents, relinked to the new rows), states crossed and trailers; no key, status, XML,
    // insurance or events; the next number of the series, emitted now. One transaction: a failure leaves
    // nothing. ID_MDF is then the new row.
    bool Clonar();
    void ClonarDocumentosDescarga(int idDescargaOrigem, int idDescargaNova);

  private:
    // The cloning copies child rows through the same list and insert helpers.
    friend class transporte::TClonagemMDFe;

    void listar(TMemDataset& dados, const QString& sql, const QString& texto, int id);
    int inserir(const QString& texto, const QString& sql, const std::function<void(TSQLQuery&)>& valores);
    void excluir(const QString& tabela, int id);
};
