// The MDF-e document built from the stored manifest: identification, issuer, road modal (vehicle,
// drivers, trailers), documents per unloading municipality, insurance, totals and the technician.
#include "fiscal/transport/MontagemMDFe.h"

#include "app/config/libConfig.h"
#include "fiscal/comum/CodigoNumerico.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/RespTecnico.h"
#include "fiscal/transport/libMDF.h"
#include "mdfe/model/McMDFeClasses.h"
#include "platform/core/Dialogos.h"
#include "platform/dataset/MemDataset.h"

#include <QStringList>

using namespace mdfe;

namespace transporte {

namespace {

void avisar(const char* texto) {
    Dialogos::atual().MostrarAviso(QString::fromUtf8(texto));
}

// 0..5 as the layout's body types; a trailer is never sent as "not applicable": 0 means closed/box.
bool carroceria(int codigo, bool reboque, TTipoCarroceria& tipo) {
    if (codigo < 0 || codigo > 5)
        return false;
    if (reboque && codigo == 0)
        codigo = 2;
    tipo = static_cast<TTipoCarroceria>(codigo);
    return true;
}

int inteiro(TMemDataset& d, const char* campo) {
    return d.FieldByName(QLatin1String(campo)).AsInteger();
}
QString texto(TMemDataset& d, const char* campo) {
    return d.FieldByName(QLatin1String(campo)).AsString();
}

} // namespace

void PreencherEmitente(Temit& e) {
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
    e.enderEmit.CEP = Config->CEP_Emissor().toInt();
    e.enderEmit.UF = Config->UFEmissor();
    e.enderEmit.fone = Config->FoneEmissor();
    e.enderEmit.email = Config->EmailEmissor();
}

void TMontagemMDFe::Montar(TMDFe& doc) {
    m.Carregar();
    doc.infMDFe.versao = 3.00;
    TIde& ide = doc.Ide;
    ide.cUF = Config->CodUFEmissor();
    ide.tpAmb = Config->NF_AmbienteProducao() ? TMcTipoAmbiente::taProducao : TMcTipoAmbiente::taHomologacao;
    switch (m.TPEMIT) {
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

    // Insurance with its endorsements; the fields keep the last row and endorsement read, none when
    // this manifest has none.
    {
        m.SEGURADORA_RESPONSAVEL_TIPO = 0;
        m.SEGURADORA_RESPONSAVEL_CNPJ_CPF.clear();
        m.SEGURADORA_RAZAO.clear();
        m.SEGURADORA_CNPJ.clear();
        m.SEGURO_NAPOLICE.clear();
        m.SEGURO_NAVERBACAO.clear();
        TMemDataset seguros;
        m.ListarSeguros(seguros);
        for (seguros.First(); !seguros.Eof(); seguros.Next()) {
            m.SEGURADORA_RESPONSAVEL_TIPO = inteiro(seguros, "TIPO_RESPONSAVEL");
            m.SEGURADORA_RESPONSAVEL_CNPJ_CPF = texto(seguros, "CNPJ_CPF_RESPONSAVEL");
            m.SEGURADORA_RAZAO = texto(seguros, "RAZAO");
            m.SEGURADORA_CNPJ = texto(seguros, "CNPJ_SEGURADORA");
            m.SEGURO_NAPOLICE = texto(seguros, "N_APOLICE");
            TSegCollectionItem* s = doc.seg.New();
            if (m.SEGURADORA_RESPONSAVEL_TIPO == 1)
                s->respSeg = TRspSegMDFe::rsEmitente;
            else if (m.SEGURADORA_RESPONSAVEL_TIPO == 2)
                s->respSeg = TRspSegMDFe::rsTomadorServico;
            s->CNPJCPF = m.SEGURADORA_RESPONSAVEL_CNPJ_CPF;
            s->xSeg = m.SEGURADORA_RAZAO;
            s->CNPJ = m.SEGURADORA_CNPJ;
            s->nApol = m.SEGURO_NAPOLICE;
            TMemDataset averbacoes;
            m.ListarAverbacoes(inteiro(seguros, "ID"), averbacoes);
            for (averbacoes.First(); !averbacoes.Eof(); averbacoes.Next()) {
                m.SEGURO_NAVERBACAO = texto(averbacoes, "NUMERO");
                s->aver.New()->nAver = m.SEGURO_NAVERBACAO;
            }
        }
    }

    ide.mod = QStringLiteral("58");
    ide.serie = m.SERIE;
    ide.nMDF = m.NMDF;
    // A random code, the first build's again while the row keeps its key: a code derived from the number
    // would let anyone who knows the issuer and the month compute the key.
    ide.cMDF = fiscal::CodigoNumericoDoDocumento(
        fiscal::ChaveGuardada(m, QStringLiteral("MDF"), m.ID_MDF,
                              QStringLiteral("Erro ao buscar dados do MDF!\r")),
        58, m.SERIE, m.NMDF);
    ide.modal = TModalMDFe::moRodoviario;
    ide.dhEmi = m.DHEMI;
    ide.procEmi = TMcProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("3.0");
    ide.UFIni = m.UFINI;
    ide.UFFim = m.UFFIM;
    ide.dhIniViagem = m.DHINIVIAGEM;
    ide.tpEmis = Config->NF_Contigencia() ? TMcTipoEmissao::teContingencia : TMcTipoEmissao::teNormal;
    {
        TMemDataset d;
        m.ListarCarregamentos(d);
        for (d.First(); !d.Eof(); d.Next()) {
            auto* i = ide.infMunCarrega.New();
            i->cMunCarrega = inteiro(d, "CMUNCARREGA");
            i->xMunCarrega = texto(d, "XMUNCARREGA");
        }
    }
    {
        TMemDataset d;
        m.ListarPercursos(d);
        for (d.First(); !d.Eof(); d.Next())
            ide.infPercurso.New()->UFPer = texto(d, "UFPER");
    }

    PreencherEmitente(doc.Emit);

    TveicTracao& v = doc.rodo.veicTracao;
    v.cInt = m.VEIC_CINT;
    v.placa = m.VEIC_PLACA;
    v.RENAVAM = m.VEIC_RENAVAM;
    v.tara = m.VEIC_TARA;
    v.capKG = m.VEIC_CAP_KG;
    v.capM3 = m.VEIC_CAP_M3;
    if (m.VEIC_TPROD >= 1 && m.VEIC_TPROD <= 6)
        v.tpRod = static_cast<TTipoRodado>(m.VEIC_TPROD);
    else
        avisar("VEIC_TROD inválido!");
    if (!carroceria(m.VEIC_TPCAR, false, v.tpCar))
        avisar("VEIC_TPCAR inválido!");
    v.UF = m.VEIC_UF;

    // Layout 3.00 carries the RNTRC in infANTT. A CIOT there must name the CNPJ/CPF of the party that
    // declared it, which no column holds, so the stored code goes to the road group's own field only
    // (written by layout 1.00) rather than beside a document nobody stored.
    doc.rodo.infANTT.RNTRC = m.RNTRC;
    doc.rodo.RNTRC = m.RNTRC;
    doc.rodo.CIOT = m.CIOT;
    {
        TMemDataset d;
        m.ListarCondutores(d);
        for (d.First(); !d.Eof(); d.Next()) {
            auto* cond = v.condutor.New();
            cond->xNome = texto(d, "XNOME");
            cond->CPF = texto(d, "CPF");
        }
    }
    {
        TMemDataset d;
        m.ListarReboques(d);
        for (d.First(); !d.Eof(); d.Next()) {
            auto* r = doc.rodo.veicReboque.New();
            r->cInt = texto(d, "CINT");
            r->placa = texto(d, "PLACA");
            r->RENAVAM = texto(d, "RENAVAM");
            r->tara = inteiro(d, "TARA");
            r->capKG = inteiro(d, "CAP_KG");
            r->capM3 = inteiro(d, "CAP_M3");
            if (!carroceria(inteiro(d, "TPCAR"), true, r->tpCar))
                avisar("TPCAR inválido!");
            r->UF = texto(d, "UF");
        }
    }

    // A carrier lists the CT-e it carries; own cargo and a globalised CT-e list the NF-e. Only the
    // issuer type's list is written, so only it is filled and counted; a stored key of the other kind is
    // named in a warning instead of vanishing from the manifest unseen.
    const bool listaCTe = ide.tpEmit == TTpEmitenteMDFe::teTransportadora;
    int nfe = 0, cte = 0;
    QStringList foraDoTipo;
    {
        TMemDataset d;
        m.ListarDescargas(d);
        for (d.First(); !d.Eof(); d.Next()) {
            auto* mun = doc.infDoc.infMunDescarga.New();
            mun->cMunDescarga = inteiro(d, "CMUNDESCARGA");
            mun->xMunDescarga = texto(d, "XMUNDESCARGA");
            TMemDataset docs;
            m.ListarDocumentosDescarga(inteiro(d, "ID"), docs);
            for (docs.First(); !docs.Eof(); docs.Next()) {
                const int modelo = inteiro(docs, "MODELO");
                if (modelo != 55 && modelo != 57)
                    continue;
                const QString chave = texto(docs, "CHAVE");
                if ((modelo == 57) != listaCTe) {
                    foraDoTipo << chave;
                } else if (modelo == 55) {
                    mun->infNFe.New()->chNFe = chave;
                    ++nfe;
                } else {
                    mun->infCTe.New()->chCTe = chave;
                    ++cte;
                }
            }
        }
    }
    if (!foraDoTipo.isEmpty())
        Dialogos::atual().MostrarAviso(
            QStringLiteral(
                "O tipo do emitente não leva estes documentos de descarga, que ficaram fora do MDF-e:\r") +
            foraDoTipo.join(u'\r'));

    Ttot& t = doc.tot;
    t.qNFe = nfe;
    t.qCTe = cte;
    t.vCarga = m.VCARGA.toDouble();
    if (m.CUNID == 1)
        t.cUnid = TUnidMed::uKG;
    else if (m.CUNID == 2)
        t.cUnid = TUnidMed::uTON;
    else
        avisar("CUNID inválido!");
    t.qCarga = m.QCARGA.toDouble();

    doc.infAdic.infCpl = m.INFCPL;
    doc.infAdic.infAdFisco = m.INFADFISCO;

    // The token itself stays out of the model: the writer gets it and writes its hash.
    const fiscal::TRespTecnico rt = fiscal::RespTecnico();
    doc.infRespTec.CNPJ = rt.CNPJ;
    doc.infRespTec.xContato = rt.xContato;
    doc.infRespTec.email = rt.email;
    doc.infRespTec.fone = rt.fone;
    doc.infRespTec.idCSRT = rt.idCSRT;
}

} // namespace transporte
