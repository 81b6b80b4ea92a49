// The MDF-e document built from the stored manifest: identification, issuer, road modal (vehicle,
// drivers, trailers), documents per unloading municipality, insurance, totals and the technician.
#include "app/config/libConfig.h"
#include "fiscal/comum/CodigoNumerico.h"
#include "fiscal/comum/RespTecnico.h"
#include "fiscal/transport/libMDF.h"
#include "mdfe/model/McMDFeClasses.h"
#include "platform/core/Dialogos.h"
#include "platform/dataset/MemDataset.h"

using namespace mdfe;

namespace {

// The literals contain accented letters in UTF-8, so they are converted explicitly; read as
// Latin-1 they would be garbled on screen.
void avisar(const char* texto) {
    Dialogos::atual().MostrarAviso(QString::fromUtf8(texto));
}

// 0..5 as the layout's body types; a trailer is never sent as "not applicable": 0 means closed/box.
bool carroceria(int codigo, bool reboque, TTipoCarroceria& tipo) {
    if (codigo < 0 || codigo > 5)
        return false;
    if (reboque && codigo == 0)
        codigo = 2;
    // The cast relies on the enumerators standing in the same order as the codes, so reordering
    // them would change what is sent.
    tipo = static_cast<TTipoCarroceria>(codigo);
    return true;
}

// Field names pass through QLatin1String here and in texto, so they must be plain ASCII.
int inteiro(TMemDataset& d, const char* campo) {
    return d.FieldByName(QLatin1String(campo)).AsInteger();
}
QString texto(TMemDataset& d, const char* campo) {
    return d.FieldByName(QLatin1String(campo)).AsString();
}

} // namespace

// Fills doc from the loaded fields, the issuer's settings and the child lists. It expects a new
// document: the lists are extended with New() and never cleared, so a second run on the same one
// would repeat their entries. A code out of range shows a warning and the build goes on, leaving
// that field as it was.
void TMDF::MontarMDFe(TMDFe& doc) {
    // This comes first because everything taken from members below, from TPEMIT to INFADFISCO,
    // depends on it.
    Carregar();
    doc.infMDFe.versao = 3.00;
    TIde& ide = doc.Ide;
    ide.cUF = Config->CodUFEmissor();
    ide.tpAmb = Config->NF_AmbienteProducao() ? TMcTipoAmbiente::taProducao : TMcTipoAmbiente::taHomologacao;
    switch (TPEMIT) {
    case 1:
        ide.tpEmit = TTpEmitenteMDFe::teTransportadora;
        break;
    case 2:
        ide.tpEmit = TTpEmitenteMDFe::teTranspCargaPropria;
        break;
    case 3:
        ide.tpEmit = TTpEmitenteMDFe::teTranspCTeGlobalizado;
        break;
    default:
        avisar("TEMIT inválido!");
    }

    // Insurance with its endorsements.
    {
        TMemDataset seguros;
        ListarSeguros(seguros);
        for (seguros.First(); !seguros.Eof(); seguros.Next()) {
            // The members serve as working storage for the current policy. After the loop they
            // hold the values of the last one, not of the whole list.
            SEGURADORA_RESPONSAVEL_TIPO = inteiro(seguros, "TIPO_RESPONSAVEL");
            SEGURADORA_RESPONSAVEL_CNPJ_CPF = texto(seguros, "CNPJ_CPF_RESPONSAVEL");
            SEGURADORA_RAZAO = texto(seguros, "RAZAO");
            SEGURADORA_CNPJ = texto(seguros, "CNPJ_SEGURADORA");
            SEGURO_NAPOLICE = texto(seguros, "N_APOLICE");
            TSegCollectionItem* s = doc.seg.New();
            if (SEGURADORA_RESPONSAVEL_TIPO == 1)
                s->respSeg = TRspSegMDFe::rsEmitente;
            else if (SEGURADORA_RESPONSAVEL_TIPO == 2)
                s->respSeg = TRspSegMDFe::rsTomadorServico;
            s->CNPJCPF = SEGURADORA_RESPONSAVEL_CNPJ_CPF;
            s->xSeg = SEGURADORA_RAZAO;
            s->CNPJ = SEGURADORA_CNPJ;
            s->nApol = SEGURO_NAPOLICE;
            TMemDataset averbacoes;
            // Endorsements are fetched by the policy's own ID, and each one is attached to the
            // entry just created for that policy.
            ListarAverbacoes(inteiro(seguros, "ID"), averbacoes);
            for (averbacoes.First(); !averbacoes.Eof(); averbacoes.Next()) {
                SEGURO_NAVERBACAO = texto(averbacoes, "NUMERO");
                s->aver.New()->nAver = SEGURO_NAVERBACAO;
            }
        }
    }

    ide.mod = QStringLiteral("58");
    ide.serie = SERIE;
    ide.nMDF = NMDF;
    // A random code, the first build's again while the row keeps its key: a code derived from the number
    // would let anyone who knows the issuer and the month compute the key.
    ide.cMDF = fiscal::CodigoNumericoDoDocumento(CHAVE, 58, SERIE, NMDF);
    ide.modal = TModalMDFe::moRodoviario;
    ide.dhEmi = DHEMI;
    ide.procEmi = TMcProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("3.0");
    ide.UFIni = UFINI;
    ide.UFFim = UFFIM;
    ide.dhIniViagem = DHINIVIAGEM;
    // The emission type is part of the access key. Rebuilding a contingency manifest after the
    // setting changes would give it another key, which is why Transmitir marks status 99 as
    // unalterable.
    ide.tpEmis = Config->NF_Contigencia() ? TMcTipoEmissao::teContingencia : TMcTipoEmissao::teNormal;
    {
        TMemDataset d;
        ListarCarregamentos(d);
        for (d.First(); !d.Eof(); d.Next()) {
            auto* i = ide.infMunCarrega.New();
            i->cMunCarrega = inteiro(d, "CMUNCARREGA");
            i->xMunCarrega = texto(d, "XMUNCARREGA");
        }
    }
    {
        TMemDataset d;
        ListarPercursos(d);
        for (d.First(); !d.Eof(); d.Next())
            ide.infPercurso.New()->UFPer = texto(d, "UFPER");
    }

    Temit& e = doc.Emit;
    e.CNPJCPF = Config->CNPJEmissor();
    e.IE = Config->IE_Emissor();
    e.xNome = Config->RazaoEmissor();
    e.xFant = Config->FantasiaEmissor();
    e.enderEmit.xLgr = Config->LogradouroEmissor();
    e.enderEmit.nro = Config->NumeroEmissor();
    e.enderEmit.xCpl = Config->ComplementoEmissor();
    e.enderEmit.xBairro = Config->BairroEmissor();
    e.enderEmit.cMun = Config->CodMunEmissor();
    e.enderEmit.xMun = Config->MunicipioEmissor();
    // toInt expects digits only: "01310100" becomes 1310100, losing its leading zero, while a
    // value with a hyphen becomes 0.
    e.enderEmit.CEP = Config->CEP_Emissor().toInt();
    e.enderEmit.UF = Config->UFEmissor();
    e.enderEmit.fone = Config->FoneEmissor();
    e.enderEmit.email = Config->EmailEmissor();

    TveicTracao& v = doc.rodo.veicTracao;
    v.cInt = VEIC_CINT;
    v.placa = VEIC_PLACA;
    v.RENAVAM = VEIC_RENAVAM;
    v.tara = VEIC_TARA;
    v.capKG = VEIC_CAP_KG;
    v.capM3 = VEIC_CAP_M3;
    // The range is tested before the cast, because a static_cast would accept a number that has no
    // enumerator.
    if (VEIC_TPROD >= 1 && VEIC_TPROD <= 6)
        v.tpRod = static_cast<TTipoRodado>(VEIC_TPROD);
    else
        avisar("VEIC_TROD inválido!");
    if (!carroceria(VEIC_TPCAR, false, v.tpCar))
        avisar("VEIC_TPCAR inválido!");
    v.UF = VEIC_UF;

    // Layout 3.00 carries the RNTRC and the CIOT in infANTT. The CIOT must name the CNPJ/CPF of the
    // party it was declared for; no table holds another one, so it is the issuer's.
    doc.rodo.infANTT.RNTRC = RNTRC;
    // A blank CIOT adds no entry at all, so the group is not created with an empty code.
    if (!CIOT.trimmed().isEmpty()) {
        auto* ciot = doc.rodo.infANTT.infCIOT.New();
        ciot->CIOT = CIOT.trimmed();
        ciot->CNPJCPF = Config->CNPJEmissor();
    }
    {
        TMemDataset d;
        ListarCondutores(d);
        for (d.First(); !d.Eof(); d.Next()) {
            auto* cond = v.condutor.New();
            cond->xNome = texto(d, "XNOME");
            cond->CPF = texto(d, "CPF");
        }
    }
    {
        TMemDataset d;
        ListarReboques(d);
        for (d.First(); !d.Eof(); d.Next()) {
            auto* r = doc.rodo.veicReboque.New();
            r->cInt = texto(d, "CINT");
            r->placa = texto(d, "PLACA");
            r->RENAVAM = texto(d, "RENAVAM");
            r->tara = inteiro(d, "TARA");
            r->capKG = inteiro(d, "CAP_KG");
            r->capM3 = inteiro(d, "CAP_M3");
            // Passing true marks the vehicle as a trailer, so a stored 0 goes out as 2.
            if (!carroceria(inteiro(d, "TPCAR"), true, r->tpCar))
                avisar("TPCAR inválido!");
            r->UF = texto(d, "UF");
        }
    }

    // Both counters run across all municipalities and feed the totals, so they must not be reset
    // inside the loop. Two NF-e and one CT-e in one city plus one NF-e in another give nfe 3 and
    // cte 1.
    int nfe = 0, cte = 0;
    {
        TMemDataset d;
        ListarDescargas(d);
        for (d.First(); !d.Eof(); d.Next()) {
            auto* m = doc.infDoc.infMunDescarga.New();
            m->cMunDescarga = inteiro(d, "CMUNDESCARGA");
            m->xMunDescarga = texto(d, "XMUNDESCARGA");
            TMemDataset docs;
            // The documents are looked up by the ID of the unloading row, not by the
            // municipality's code.
            ListarDocumentosDescarga(inteiro(d, "ID"), docs);
            for (docs.First(); !docs.Eof(); docs.Next()) {
                const int modelo = inteiro(docs, "MODELO");
                // Only models 55 and 57 are listed. A row with another model is passed over and
                // not counted, so the totals agree with the keys written.
                if (modelo == 55) {
                    m->infNFe.New()->chNFe = texto(docs, "CHAVE");
                    ++nfe;
                } else if (modelo == 57) {
                    m->infCTe.New()->chCTe = texto(docs, "CHAVE");
                    ++cte;
                }
            }
        }
    }

    Ttot& t = doc.tot;
    t.qNFe = nfe;
    t.qCTe = cte;
    t.vCarga = VCARGA.toDouble();
    // The unit says how qCarga is to be read, 1 for kilograms and 2 for tonnes. The quantity
    // itself is not converted.
    if (CUNID == 1)
        t.cUnid = TUnidMed::uKG;
    else if (CUNID == 2)
        t.cUnid = TUnidMed::uTON;
    else
        avisar("CUNID inválido!");
    t.qCarga = QCARGA.toDouble();

    doc.infAdic.infCpl = INFCPL;
    doc.infAdic.infAdFisco = INFADFISCO;

    // The token itself stays out of the model: the writer gets it and writes its hash.
    const fiscal::TRespTecnico rt = fiscal::RespTecnico();
    doc.infRespTec.CNPJ = rt.CNPJ;
    doc.infRespTec.xContato = rt.xContato;
    doc.infRespTec.email = rt.email;
    doc.infRespTec.fone = rt.fone;
    // ConfigurarMc gives the component the CSRT for this id from the same settings, so both sides
    // must keep reading RespTecnico.
    doc.infRespTec.idCSRT = rt.idCSRT;
}
