// The import's flow: the stops and questions, the counterpart
// found or created, and the purchase entry stored as one transaction with every item.
#include "registers/importacao/libImportNF.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "nfe/model/McNFeClasses.h"
#include "platform/core/DateTime.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/DataSet.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"
#include "registers/pessoas/libClientes.h"
#include "registers/pessoas/libFornecedores.h"
#include "registers/produtos/ProdutosInterno.h"

namespace {

const QString kJaCadastrada = QStringLiteral("Essa chave já está cadastrada!");

TSQLTransaction& transacao() {
    return *DataModulo->Transacao;
}

// Texts go into their columns cut to the column's length, so a long value never fails the row.
void texto(TSQLQuery& q, const char* nome, const QString& v, int tamanho) {
    q.ParamByName(QLatin1String(nome)).SetAsString(produtos::cortar(v, tamanho));
}
void moeda(TSQLQuery& q, const char* nome, Currency v) {
    q.ParamByName(QLatin1String(nome)).SetAsCurrency(v);
}
void inteiro(TSQLQuery& q, const char* nome, int v) {
    q.ParamByName(QLatin1String(nome)).SetAsInteger(v);
}

} // namespace

TImportNF::TImportNF() = default;
TImportNF::~TImportNF() = default;

TSQLQuery& TImportNF::consulta(const QString& sql) {
    // Each statement prepared once per instance: a purchase of 990 items repeats the same few.
    auto& q = m_consultas[sql];
    if (!q) {
        q = std::make_unique<TSQLQuery>(DataModulo->Conexao.get());
        q->SetSQL(sql);
    }
    q->Close();
    return *q;
}

// ------------------------------------------------------------------ the import

void TImportNF::ImportarNFe(const nfe::TNFe& nfe, const QByteArray& xml) {
    if (TipoImportacao == 0) {
        TKdBase::MostrarAviso(QStringLiteral("Escolha um tipo de importação!"));
        return;
    }
    if (cloneRecusado(nfe) || semChave(nfe))
        return;
    LerNota(nfe);
    const QString cnpjLoja = Config ? util::CNPJouCPFCompacto(Config->CNPJEmissor()) : QString();
    if (TipoImportacao == 2 && util::CNPJouCPFCompacto(CNPJ_EMISSOR) != cnpjLoja &&
        !TKdBase::Confirmar(QStringLiteral("O CNPJ do Emissor é diferente do CNPJ castrado no sistema!\r"
                                           "Deseja continuar?")))
        return;
    ID_NF = BuscarNFPorChave(CHAVE);
    if (ID_NF >= 1) {
        TKdBase::MostrarAviso(QStringLiteral("Chave ") + CHAVE + QStringLiteral(" já importada!"));
        return;
    }
    if (TipoImportacao == 1 && util::CNPJouCPFCompacto(CNPJ_DESTINATARIO) != cnpjLoja &&
        !TKdBase::Confirmar(QStringLiteral("O CNPJ do destinatário é diferente do CNPJ castrado no sistema!\r"
                                           "Deseja continuar?")))
        return;

    switch (TipoImportacao) {
    case 1:
        ID_FORNECEDOR = fornecedorDoEmissor();
        break;
    case 2:
        ID_DESTINATARIO = Modelo == 55 ? clienteDe(false) : 0;
        break;
    case 3:
        if (Modelo != 55) {
            TKdBase::MostrarAviso(QStringLiteral("Não é permitido esse tipo para esse modelo de NF"));
            return;
        }
        ID_DESTINATARIO = clienteDe(true);
        break;
    default:
        return;
    }

    if (TipoImportacao == 1) {
        if (ChaveExisteXMLEntrada(CHAVE)) {
            TKdBase::MostrarAviso(kJaCadastrada);
            return;
        }
        gravarEntrada(xml);
    } else {
        if (ChaveExisteNF(CHAVE)) {
            TKdBase::MostrarAviso(kJaCadastrada);
            return;
        }
        gravarNota(xml);
    }
}

bool TImportNF::cloneRecusado(const nfe::TNFe& arquivo) {
    if (TipoImportacao != 3)
        return false;
    // Refused before a client is made or a number taken, as every other way of making an NF-e is.
    const QString recusa =
        !RecusaDoLeiaute ? QStringLiteral("Gravação de NF não disponível!") : RecusaDoLeiaute(arquivo);
    if (recusa.isEmpty())
        return false;
    TKdBase::MostrarAviso(recusa);
    return true;
}

bool TImportNF::semChave(const nfe::TNFe& nfe) {
    // The key is what the import keeps and finds a note again by: an Id that holds none stores nothing.
    if (!util::ChaveDoId(nfe.infNFe.ID).isEmpty())
        return false;
    TKdBase::MostrarAviso(QStringLiteral("Chave de acesso inválida: ") + nfe.infNFe.ID);
    return true;
}

// ------------------------------------------------------------------ the counterpart

int TImportNF::fornecedorDoEmissor() {
    TFornecedor f;
    const int id = f.ObterIDPorDocumento(CNPJ_EMISSOR, IE_EMISSOR);
    if (id != 0)
        return id;
    f.SetAcao(TFornecedor::kAcaoInserir);
    if (util::DocumentoDeCPF(util::CNPJouCPFCompacto(CNPJ_EMISSOR)))
        f.SetCPF(CNPJ_EMISSOR);
    else
        f.SetCNPJ(CNPJ_EMISSOR);
    f.SetIE(IE_EMISSOR);
    f.SetCodMunic(CODMUNIC_EMISSOR);
    f.SetRazao(RAZAO_EMISSOR);
    f.SetFantasia(RAZAO_EMISSOR);
    f.SetIndIEDest(INDIEDEST);
    f.SetCEP(CEP_EMISSOR);
    f.SetUF(UF_EMISSOR);
    f.SetMunicipio(MUNICIPIO_EMISSOR);
    f.SetLogradouro(LOGRADOURO_EMISSOR);
    f.SetNumero(NRO_EMISSOR);
    f.SetBairro(BAIRRO_EMISSOR);
    f.SetComplemento(COMPLEMENTO_EMISSOR);
    f.SetFone1(FONE_EMISSOR);
    f.SetFone2(QString());
    f.SetEmail(QString());
    f.SetObs(QString());
    if (!f.Salvar())
        throw EDatabaseError(QStringLiteral("Erro ao Salvar o fornecedor!"));
    return f.ID();
}

int TImportNF::clienteDe(bool emissor) {
    const QString& doc = emissor ? CNPJ_EMISSOR : CNPJ_DESTINATARIO;
    const QString& ie = emissor ? IE_EMISSOR : IE_DESTINATARIO;
    TCliente c;
    const int id = c.ObterIDPorDocumento(doc, ie);
    if (id != 0)
        return id;
    c.SetAcao(TCliente::kAcaoInserir);
    if (util::DocumentoDeCPF(util::CNPJouCPFCompacto(doc)))
        c.SetCPF(doc);
    else
        c.SetCNPJ(doc);
    c.SetIE(ie);
    c.SetCodMunic(emissor ? CODMUNIC_EMISSOR : CODMUNIC_DESTINATARIO);
    c.SetRazao(emissor ? RAZAO_EMISSOR : RAZAO_DESTINATARIO);
    c.SetFantasia(emissor ? RAZAO_EMISSOR : RAZAO_DESTINATARIO);
    c.SetIndIEDest(INDIEDEST);
    c.SetCEP(emissor ? CEP_EMISSOR : CEP_DESTINATARIO);
    c.SetUF(emissor ? UF_EMISSOR : UF_DESTINATARIO);
    c.SetMunicipio(emissor ? MUNICIPIO_EMISSOR : MUNICIPIO_DESTINATARIO);
    c.SetLogradouro(emissor ? LOGRADOURO_EMISSOR : LOGRADOURO_DESTINATARIO);
    c.SetNumero(emissor ? NRO_EMISSOR : NRO_DESTINATARIO);
    c.SetBairro(emissor ? BAIRRO_EMISSOR : BAIRRO_DESTINATARIO);
    c.SetComplemento(emissor ? COMPLEMENTO_EMISSOR : COMPLEMENTO_DESTINATARIO);
    c.SetFone1(emissor ? FONE_EMISSOR : FONE_DESTINATARIO);
    c.SetFone2(QString());
    c.SetEmail(emissor ? QString() : EMAIL_DESTINATARIO);
    c.SetObs(QString());
    c.SetNascimento(QDateTimeToDateTime(Relogio::atual().agora()));
    c.SetLimite(Currency());
    c.SetEstadoCivil(QString());
    if (!c.Salvar())
        throw EDatabaseError(QStringLiteral("Erro ao Salvar o cliente!"));
    return c.ID();
}

// ------------------------------------------------------------------ the purchase entry

void TImportNF::gravarEntrada(const QByteArray& xml) {
    // Header and every item in one transaction: a failure leaves no partial entry that would block
    // importing the file again.
    TGuardaTransacao guarda(transacao());
    EmOperacao(transacao(), QStringLiteral("Erro ao salvar dados!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(QStringLiteral("INSERT INTO XML_ENTRADA (ID_FORNECEDOR, DATA, DATA_E_S, "
                                               "SERIE, NNF, CHAVE, CNPJ_EMIT, RAZAO_EMIT, "
                                               "NATOP, INFADFISCO, INFCPL, XML, IMPORTADO, VNF, VDESC, "
                                               "VPROD, MODFRETE, VFRETE, VSEG, VOUTRO, VBC, "
                                               "VICMS, VBC_ST, VICMS_ST, VPIS, VCOFINS, VPIS_ST, VCOFINS_ST, "
                                               "VIPI) VALUES (:ID_FORNECEDOR, :DATA, "
                                               ":DATA_E_S, :SERIE, :NNF, :CHAVE, :CNPJ_EMIT, :RAZAO_EMIT, "
                                               ":NATOP, :INFADFISCO, :INFCPL, :XML, FALSE, "
                                               ":VNF, :VDESC, :VPROD, :MODFRETE, :VFRETE, :VSEG, :VOUTRO, "
                                               ":VBC, :VICMS, :VBC_ST, :VICMS_ST, :VPIS, "
                                               ":VCOFINS, :VPIS_ST, :VCOFINS_ST, :VIPI) RETURNING ID"));
        inteiro(q, "ID_FORNECEDOR", ID_FORNECEDOR);
        produtos::definirData(q.ParamByName(QStringLiteral("DATA")), DATA_EMISSAO);
        produtos::definirData(q.ParamByName(QStringLiteral("DATA_E_S")), DATA_SAI_ENT);
        inteiro(q, "SERIE", SERIE.toInt());
        inteiro(q, "NNF", NNF.toInt());
        texto(q, "CHAVE", CHAVE, 44);
        texto(q, "CNPJ_EMIT", CNPJ_EMISSOR, 14);
        texto(q, "RAZAO_EMIT", RAZAO_EMISSOR, 60);
        texto(q, "NATOP", NATOP, 60);
        texto(q, "INFADFISCO", INFADFISCO, 2000);
        texto(q, "INFCPL", INFCPL, 5000);
        q.ParamByName(QStringLiteral("XML")).SetAsBlob(xml);
        moeda(q, "VNF", VNF);
        moeda(q, "VDESC", VDESC);
        moeda(q, "VPROD", VPROD);
        inteiro(q, "MODFRETE", MODFRETE);
        moeda(q, "VFRETE", VFRETE);
        moeda(q, "VSEG", VSEG);
        moeda(q, "VOUTRO", VOUTRO);
        moeda(q, "VBC", VBC);
        moeda(q, "VICMS", VICMS);
        moeda(q, "VBC_ST", VBC_ST);
        moeda(q, "VICMS_ST", VICMS_ST);
        moeda(q, "VPIS", VPIS);
        moeda(q, "VCOFINS", VCOFINS);
        moeda(q, "VPIS_ST", VPIS_ST);
        moeda(q, "VCOFINS_ST", VCOFINS_ST);
        moeda(q, "VIPI", VIPI);
        q.Open();
        ID_NF = q.FieldByName(QStringLiteral("ID")).AsInteger();
        q.Close();
    });

    for (const TImportNFItem& it : m_dados.Itens) {
        const QString interno = ObterCodigoInterno(it.cProd, CNPJ_EMISSOR, it.xProd);
        const QString cbarra = it.cBarra.trimmed().isEmpty() ? it.cEAN : it.cBarra;
        const QString cbarraTrib = it.cBarraTrib.trimmed().isEmpty() ? it.cEANTrib : it.cBarraTrib;
        EmOperacao(transacao(), QStringLiteral("Erro ao salvar item!"), TFimTransacao::Manter, [&] {
            TSQLQuery& q = consulta(QStringLiteral(
                "INSERT INTO XML_ENT_ITENS (ID_XML_ENTRADA, ID_ITEM, CPROD_EXT, CPROD_INT, CBARRA, "
                "CBARRATRIB, "
                "CEAN, CEANTRIB, XPROD, NCM, INFADPROD, CEST, UCOM, UTRIB, CBENEF, CFOP, QTD, QTD_ORIG, "
                "CUSTO, "
                "CUSTO_ORIG, FRACIONADO, VDESC, ICMS_CST, VBC, ICMS_PORCENT, VICMS, VBC_ST, ICMS_ST_PORCENT, "
                "VICMS_ST, ICMS_PRED, ADREMICMSRET, IPI_CST, IPI_VBC, IPI_PORCENT, IPI_VALOR, IPI_CENQ, "
                "PIS_CST, "
                "PIS_VBC, PIS_PORCENT, PIS_VALOR, PIS_QTD_BC, PIS_VALIQPROD, COFINS_CST, COFINS_VBC, "
                "COFINS_PORCENT, COFINS_VALOR, COFINS_QTD_BC, COFINS_VALIQPROD, CPRODANP, DESCANP, PGLP, "
                "PGNN, "
                "PGNI, VPART, CODIF, QTEMP, QBCPROD, VALIQPROD, VCIDE, UFCONS) VALUES (:ID_XML_ENTRADA, "
                ":ID_ITEM, "
                ":CPROD_EXT, :CPROD_INT, :CBARRA, :CBARRATRIB, :CEAN, :CEANTRIB, :XPROD, :NCM, :INFADPROD, "
                ":CEST, "
                ":UCOM, :UTRIB, :CBENEF, :CFOP, :QTD, :QTD, :CUSTO, :CUSTO, FALSE, :VDESC, :ICMS_CST, :VBC, "
                ":ICMS_PORCENT, :VICMS, :VBC_ST, :ICMS_ST_PORCENT, :VICMS_ST, :ICMS_PRED, :ADREMICMSRET, "
                ":IPI_CST, "
                ":IPI_VBC, :IPI_PORCENT, :IPI_VALOR, :IPI_CENQ, :PIS_CST, :PIS_VBC, :PIS_PORCENT, "
                ":PIS_VALOR, "
                ":PIS_QTD_BC, :PIS_VALIQPROD, :COFINS_CST, :COFINS_VBC, :COFINS_PORCENT, :COFINS_VALOR, "
                ":COFINS_QTD_BC, :COFINS_VALIQPROD, :CPRODANP, :DESCANP, :PGLP, :PGNN, :PGNI, :VPART, "
                ":CODIF, "
                ":QTEMP, :QBCPROD, :VALIQPROD, :VCIDE, :UFCONS)"));
            inteiro(q, "ID_XML_ENTRADA", ID_NF);
            inteiro(q, "ID_ITEM", it.nItem);
            texto(q, "CPROD_EXT", it.cProd, 60);
            texto(q, "CPROD_INT", interno, 60);
            texto(q, "CBARRA", cbarra, 30);
            texto(q, "CBARRATRIB", cbarraTrib, 30);
            texto(q, "CEAN", it.cEAN, 14);
            texto(q, "CEANTRIB", it.cEANTrib, 14);
            texto(q, "XPROD", it.xProd, 120);
            texto(q, "NCM", it.NCM, 8);
            texto(q, "INFADPROD", it.infAdProd, 240);
            texto(q, "CEST", it.CEST, 7);
            texto(q, "UCOM", it.uCom, 6);
            texto(q, "UTRIB", it.uTrib, 6);
            texto(q, "CBENEF", it.cBenef, 10);
            texto(q, "CFOP", it.CFOP, 4);
            moeda(q, "QTD", it.qCom);
            moeda(q, "CUSTO", it.vUnCom);
            moeda(q, "VDESC", it.vDesc);
            inteiro(q, "ICMS_CST", it.CST);
            moeda(q, "VBC", it.vBC);
            moeda(q, "ICMS_PORCENT", it.pICMS);
            moeda(q, "VICMS", it.vICMS);
            moeda(q, "VBC_ST", it.vBCST);
            moeda(q, "ICMS_ST_PORCENT", it.pICMSST);
            moeda(q, "VICMS_ST", it.vICMSST);
            moeda(q, "ICMS_PRED", it.pRedBC);
            moeda(q, "ADREMICMSRET", it.adRemICMSRet);
            inteiro(q, "IPI_CST", it.IPI_CST);
            moeda(q, "IPI_VBC", it.IPI_vBC);
            moeda(q, "IPI_PORCENT", it.pIPI);
            moeda(q, "IPI_VALOR", it.vIPI);
            texto(q, "IPI_CENQ", it.cEnq, 3);
            inteiro(q, "PIS_CST", it.PIS_CST);
            moeda(q, "PIS_VBC", it.PIS_vBC);
            moeda(q, "PIS_PORCENT", it.pPIS);
            moeda(q, "PIS_VALOR", it.vPIS);
            moeda(q, "PIS_QTD_BC", it.PIS_qBCProd);
            moeda(q, "PIS_VALIQPROD", it.PIS_vAliqProd);
            inteiro(q, "COFINS_CST", it.COFINS_CST);
            moeda(q, "COFINS_VBC", it.COFINS_vBC);
            moeda(q, "COFINS_PORCENT", it.pCOFINS);
            moeda(q, "COFINS_VALOR", it.vCOFINS);
            moeda(q, "COFINS_QTD_BC", it.COFINS_qBCProd);
            moeda(q, "COFINS_VALIQPROD", it.COFINS_vAliqProd);
            inteiro(q, "CPRODANP", it.cProdANP);
            texto(q, "DESCANP", it.descANP, 95);
            moeda(q, "PGLP", it.pGLP);
            moeda(q, "PGNN", it.pGNn);
            moeda(q, "PGNI", it.pGNi);
            moeda(q, "VPART", it.vPart);
            texto(q, "CODIF", it.CODIF, 21);
            moeda(q, "QTEMP", it.qTemp);
            moeda(q, "QBCPROD", it.CIDE_qBCProd);
            moeda(q, "VALIQPROD", it.CIDE_vAliqProd);
            moeda(q, "VCIDE", it.vCIDE);
            texto(q, "UFCONS", it.UFCons, 2);
            q.ExecSQL();
        });
    }
    guarda.Commit();
}

// ------------------------------------------------------------------ lookups

QString TImportNF::ObterCodigoInterno(const QString& codigoExterno, const QString& cnpj,
                                      const QString& descricao) {
    QString codigo;
    EmOperacao(transacao(), QStringLiteral("Erro ao buscar codInt01!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(QStringLiteral(
            "SELECT FIRST 1 TRIM(I.CPROD_INT) AS CPROD_INT FROM XML_ENT_ITENS I JOIN XML_ENTRADA E ON "
            "E.ID = I.ID_XML_ENTRADA WHERE E.CNPJ_EMIT = :CNPJ AND I.CPROD_EXT = :CPROD_EXT AND "
            "TRIM(I.CPROD_INT) <> '' ORDER BY I.ID DESC"));
        texto(q, "CNPJ", cnpj, 14);
        texto(q, "CPROD_EXT", codigoExterno, 60);
        q.Open();
        if (!q.Eof())
            codigo = q.FieldByName(QStringLiteral("CPROD_INT")).AsString().trimmed();
        q.Close();
    });
    if (!codigo.isEmpty())
        return codigo;
    EmOperacao(transacao(), QStringLiteral("Erro ao buscar codInt02!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(QStringLiteral(
            "SELECT FIRST 1 TRIM(CPROD_INT) AS CPROD_INT FROM XML_ENT_ITENS WHERE XPROD = :XPROD AND "
            "TRIM(CPROD_INT) <> '' ORDER BY ID DESC"));
        texto(q, "XPROD", descricao, 120);
        q.Open();
        if (!q.Eof())
            codigo = q.FieldByName(QStringLiteral("CPROD_INT")).AsString().trimmed();
        q.Close();
    });
    return codigo;
}

int TImportNF::BuscarNFPorChave(const QString& chave) {
    int id = 0;
    EmOperacao(transacao(), QStringLiteral("Erro ao pesquisar NF cadastrada pela chave!"),
               TFimTransacao::Manter, [&] {
                   TSQLQuery& q = consulta(QStringLiteral("SELECT FIRST 1 ID FROM NF WHERE CHAVE = :CHAVE"));
                   texto(q, "CHAVE", util::TextoChave(chave), 44);
                   q.Open();
                   if (!q.Eof())
                       id = q.FieldByName(QStringLiteral("ID")).AsInteger();
                   q.Close();
               });
    return id;
}

bool TImportNF::ChaveExisteNF(const QString& chave) {
    // A clone's row has no key yet: an empty key is never "already there".
    if (util::TextoChave(chave).isEmpty())
        return false;
    return BuscarNFPorChave(chave) > 0;
}

bool TImportNF::ChaveExisteXMLEntrada(const QString& chave) {
    int n = 0;
    EmOperacao(transacao(), QStringLiteral("Erro ao pesquisar XML_ENTRADA cadastrada pela chave!"),
               TFimTransacao::Manter, [&] {
                   TSQLQuery& q = consulta(
                       QStringLiteral("SELECT COUNT(*) AS QTD FROM XML_ENTRADA WHERE CHAVE = :CHAVE"));
                   texto(q, "CHAVE", util::TextoChave(chave), 44);
                   q.Open();
                   n = q.FieldByName(QStringLiteral("QTD")).AsInteger();
                   q.Close();
               });
    return n > 0;
}

void TImportNF::GravarCodigoInterno(int idItem, const QString& codigo) {
    EmOperacao(transacao(), QStringLiteral("Erro ao atualizar cod interno!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q =
            consulta(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = :CPROD_INT WHERE ID = :ID"));
        texto(q, "CPROD_INT", codigo, 60);
        inteiro(q, "ID", idItem);
        q.ExecSQL();
    });
}

void TImportNF::VincularCodigosAnteriores(TDataSet& itens, const QString& cnpj) {
    for (itens.First(); !itens.Eof(); itens.Next()) {
        const QString atual = itens.FieldByName(QStringLiteral("CPROD_INT")).AsString();
        if (!atual.isEmpty())
            continue;
        const QString codigo =
            ObterCodigoInterno(itens.FieldByName(QStringLiteral("CPROD_EXT")).AsString(), cnpj,
                               itens.FieldByName(QStringLiteral("XPROD")).AsString());
        if (!codigo.isEmpty())
            GravarCodigoInterno(itens.FieldByName(QStringLiteral("ID")).AsInteger(), codigo);
    }
    itens.First();
}

void TImportNF::ImprimirXMLEntrada(int idEntrada) {
    QByteArray xml;
    EmOperacao(transacao(), QStringLiteral("Erro ao buscar XML de entrada!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(QStringLiteral("SELECT XML FROM XML_ENTRADA WHERE ID = :ID"));
        inteiro(q, "ID", idEntrada);
        q.Open();
        if (!q.Eof())
            xml = q.FieldByName(QStringLiteral("XML")).AsBytes();
        q.Close();
    });
    if (!ImprimirDANFE) {
        TKdBase::MostrarAviso(QStringLiteral("Impressão de DANFE não disponível!"));
        return;
    }
    ImprimirDANFE(xml);
}

TDateTime TImportNF::DataPendenteMaisAntiga() {
    DataModulo->AbrirSQL(
        QStringLiteral("SELECT MIN(DATA) AS DATA FROM XML_ENTRADA WHERE COALESCE(IMPORTADO, FALSE) = FALSE"));
    const TField& f = DataModulo->Consulta->FieldByName(QStringLiteral("DATA"));
    const TDateTime d = f.IsNull() ? 0 : f.AsDateTime();
    DataModulo->Consulta->Close();
    return d;
}
