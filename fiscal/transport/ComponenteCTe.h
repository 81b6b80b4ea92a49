#pragma once
// What the CT-e and the CT-e OS engines share at the authority and on paper: the component set up from
// the shop's settings (the model and its folder being the only difference), the answer of a build, a send
// or a consultation stored into the row, the send with its status warning, the DACTE printer and the
// files named by the document's key.
#include "cte/model/conversao/pcteConversaoCTe.h"
#include "fiscal/comum/SituacaoImpressa.h"

#include <QString>

#include <functional>

class QIODevice;
namespace cte {
class TMcCTe;
class TMcCTeDACTeRL;
} // namespace cte
namespace fiscal {
class TMotorFiscal;
} // namespace fiscal

namespace transporte {

// The component of the model (57 or 67) for the shop: layout 4.00, environment, the issuer's state,
// certificate and its password, the technician's CSRT, documents under NF_Local_Arquivos + pasta,
// events under "Evento", the schemas of "CTe"; then TCTE::AjustarComponente. The authority's answers are
// shown in homologation, for both models alike. True when a certificate was loaded.
bool ConfigurarMc(cte::TMcCTe& mc, cte::TModeloCTe modelo, const QString& pasta);

// The DACTE printer as a family sets it up: portrait, 7 mm margins, the system's footer line; with
// `logo`, the shop's logo too (the CT-e OS's set-up takes it for every print, the CT-e's leaves it to
// "Imprimir").
void ConfigurarDACTE(cte::TMcCTeDACTeRL& dacte, bool logo);
// The shop's logo, when its file exists.
void ColocarLogo(cte::TMcCTeDACTeRL& dacte);
// A family's DACTE set-up (TCTE::ConfigurarDACTE, TCTEOS::ConfigurarDACTE).
using TConfigurarDACTE = void (*)(cte::TMcCTeDACTeRL&);

// The row's stored document state.
struct TRetornoCTe {
    QString chave;
    int cStat = 0;
    QString xMotivo;
    QString nProt;
};

// Stores the component's answer into the row `id` of `tabela` (CTE or CTEOS): mode 0 after building
// (status 0), 1 after sending (the first document's protocol), 2 after consulting (the consultation
// service); a status still 0 in modes 1 and 2 is "Falha na Transmissão". The key is the first document's,
// else `chave`. An authorisation whose protocol is not the held document's (key, environment, digest) is
// refused with a warning and nothing is stored; 150 is stored as 100. Key, status and XML go in one
// commit. True when the XML was stored.
bool SalvarRetorno(fiscal::TMotorFiscal& motor, cte::TMcCTe& mc, int modo, const QString& chave,
                   const QString& tabela, int id, TRetornoCTe& retorno);

// SalvarRetorno for an engine (TCTE, TCTEOS name their fields alike): the stored state back into its
// CHAVE, CSTAT, XMOTIVO and NPROT.
template <class Motor>
bool SalvarRetorno(Motor& motor, cte::TMcCTe& mc, int modo, const QString& chave, const QString& tabela,
                   int id) {
    TRetornoCTe r;
    const bool xml = SalvarRetorno(motor, mc, modo, chave, tabela, id, r);
    motor.CHAVE = r.chave;
    motor.CSTAT = r.cStat;
    motor.XMOTIVO = r.xMotivo;
    motor.NPROT = r.nProt;
    return xml;
}

// Sends the loaded document (batch "1", no printing); the status of its answer. A refusal or a failure
// leaves in `aviso` the warning "cStat: " and "xMotivo: " of the reception service; a send that got no
// answer at all leaves its cause in `causa` too.
int Enviar(cte::TMcCTe& mc, QString& aviso, QString* causa = nullptr);

// The SELECT XML, CHAVE of the row `id` of `tabela`: the XML into the stream, rewound; the key returned.
QString CarregarXML(fiscal::TMotorFiscal& motor, const QString& tabela, int id, QIODevice& destino);

// The stored XML loaded into the component; false when the row holds no document.
bool CarregarDocumento(cte::TMcCTe& mc, QIODevice& xml);

// The DACTE of the loaded documents: through TCTE::ImprimirCTe when set, else the printer's own print
// (preview as the printer does it). The printer is the one attached, else one `configurar` sets up for
// the call with the marks `situacao`.
void Imprimir(cte::TMcCTe& mc, TConfigurarDACTE configurar, const fiscal::TSituacaoImpressa& situacao);

// "Imprimir": the DACTE of the document of the stored XML through a printer the family set up, with the
// shop's logo, with the marks `situacao` (the row's, SituacaoDaLinha); a row without a document warns
// `semXml` and prints nothing.
void ImprimirXML(QIODevice& xml, const QString& semXml, TConfigurarDACTE configurar,
                 const fiscal::TSituacaoImpressa& situacao);

// What the issuing cycle (fiscal/comum/CicloEmissao.h) needs of a CT-e engine: its table and row, the
// component set up, the signed document built into it, and the answer of a mode stored (the status stored).
struct TEmissaoCTe {
    QString tabela;
    int id = 0;
    std::function<void(cte::TMcCTe&)> configurar;
    TConfigurarDACTE configurarDACTE = nullptr;
    std::function<void(cte::TMcCTe&)> gerar;
    std::function<int(cte::TMcCTe&, int modo)> salvar;
};

// "Transmitir" as both models run it, through the one issuing cycle: a stored document is consulted
// before anything is sent again, only one the authority does not hold is built again (and stored before
// the send), a duplicate is settled by a consultation; a refused or failed send warns and stores nothing
// more; an authorisation (100, not the late 150) is printed once stored.
void Transmitir(fiscal::TMotorFiscal& motor, const TEmissaoCTe& emissao);

// Transmitir for an engine (TCTE, TCTEOS): its row field `campoId` (ID_CTE, ID_CTEOS) set to `id` before
// each step, its ConfigurarMc and ConfigurarDACTE, its `gerar` (validating) and its SalvarRetorno, whose
// CSTAT is the status.
template <class Motor>
void Transmitir(Motor& motor, const QString& tabela, int Motor::*campoId, int id,
                void (Motor::*gerar)(cte::TMcCTe&, bool)) {
    motor.*campoId = id;
    TEmissaoCTe e;
    e.tabela = tabela;
    e.id = id;
    e.configurar = [&motor](cte::TMcCTe& mc) { motor.ConfigurarMc(mc); };
    e.configurarDACTE = &Motor::ConfigurarDACTE;
    e.gerar = [&motor, campoId, id, gerar](cte::TMcCTe& mc) {
        motor.*campoId = id;
        (motor.*gerar)(mc, true);
    };
    e.salvar = [&motor, campoId, id](cte::TMcCTe& mc, int modo) {
        motor.*campoId = id;
        motor.SalvarRetorno(mc, modo, QString());
        return motor.CSTAT;
    };
    Transmitir(motor, e);
}

// The consultation of the document of the stored XML: loaded, `configurar`, consulted, `salvar` (mode 2).
// A failed exchange, or an answer refused as another document's, raises and stores nothing. A row
// without a document warns `semXml`.
void Consultar(QIODevice& xml, const QString& semXml, const std::function<void(cte::TMcCTe&)>& configurar,
               const std::function<void(cte::TMcCTe&)>& salvar);

// The 44 digits of the first loaded document's key when they are a valid access key, else empty: the
// only text that names a file.
QString ChaveValida(cte::TMcCTe& mc);

// The DACTE of the first loaded document, through a printer the family set up, as <key>-cte.pdf in
// `pasta` (created when missing), and, when asked, its XML as <key>.xml beside it; the DACTE marked
// with the marks `situacao` (the row's, SituacaoDaLinha). Raises when the document has no valid key. Gives
// the PDF's path.
QString GravarArquivos(cte::TMcCTe& mc, const QString& pasta, bool comXml, TConfigurarDACTE configurar,
                       const fiscal::TSituacaoImpressa& situacao);

// GravarArquivos for the document of a stored XML; `chave` ends as its valid key (empty when invalid). A
// row without a document raises `semXml`.
QString GravarXML(QIODevice& xml, const QString& semXml, const QString& pasta, bool comXml, QString& chave,
                  TConfigurarDACTE configurar, const fiscal::TSituacaoImpressa& situacao);

} // namespace transporte
