// The documents the national distribution service holds for the shop, downloaded by NSU into NSUS,
// and the recipient's manifestation (awareness, confirmation) about a note addressed to it.
#include "app/config/libConfig.h"
#include "fiscal/nfe/OperacaoFiscal.h"
#include "fiscal/nfe/RetornoEvento.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/distribuicao/McNFeDistribuicao.h"
#include "platform/core/Dialogos.h"

#include <QBuffer>
#include <QSaveFile>

#include <cmath>

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

const QString kResumoNota = QStringLiteral("RESUMO NOTA");
const QString kNotaCompleta = QStringLiteral("NOTA COMPLETA");

// The row kind and the note's key of a received document; an empty kind is not stored.
void classificar(const TdocZipCollectionItem& doc, QString& tipo, QString& chave) {
    switch (doc.schema) {
    case TSchemaDFe::schresNFe:
        tipo = kResumoNota;
        chave = doc.resDFe.chDFe;
        break;
    case TSchemaDFe::schresEvento:
        tipo = QStringLiteral("RESUMO EVENTO");
        chave = doc.resEvento.chDFe;
        break;
    case TSchemaDFe::schprocNFe:
        tipo = kNotaCompleta;
        chave = doc.resDFe.chDFe;
        break;
    case TSchemaDFe::schprocEventoNFe:
        tipo = QStringLiteral("EVENTO COMPLETO");
        chave = doc.procEvento.chDFe;
        break;
    default:
        tipo.clear();
        chave.clear();
    }
    chave = chave.trimmed();
}

void progresso(int maximo, int posicao, const QString& texto) {
    if (Base && Base->OnProgressoTexto)
        Base->OnProgressoTexto(maximo, posicao, texto);
}

} // namespace

void TFiscal::ListarNSUs(TMemDataset& dados, TDateTime inicio, TDateTime fim) {
    executar(*this, QStringLiteral("Erro ao carregar !\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID, DATA, NSU, TIPO, CHAVE, XMOTIVO, MANIFESTADA, XML FROM "
                                             "NSUS WHERE DATA BETWEEN :INICIO AND :FIM ORDER BY ID DESC"));
        p(q, "INICIO").SetAsDate(std::floor(inicio));
        p(q, "FIM").SetAsDate(std::floor(fim));
        q.Open();
        fiscal::copiar(q, dados);
    });
}

bool TFiscal::InserirNSU(const QString& nsu, const QString& tipo, const QString& chave, const QString& motivo,
                         const QByteArray& xml, bool manifestada, bool manual) {
    if (manual && DataModulo->ExisteRegistro(QStringLiteral("NSUS"), QStringLiteral("CHAVE"), chave, 0, 1) &&
        !Dialogos::atual().Confirmar(
            QStringLiteral("Esta CHAVE já esta cadastrada!\rDeseja adicionar mesmo assim?")))
        return false;
    int id = 0;
    executar(*this, QStringLiteral("Erro ao inseir NSU!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "INSERT INTO NSUS (DATA, NSU, TIPO, CHAVE, XMOTIVO, XML, MANIFESTADA) VALUES (CURRENT_DATE, :NSU, "
            ":TIPO, :CHAVE, :XMOTIVO, :XML, :MANIFESTADA) RETURNING ID"));
        p(q, "NSU").SetAsString(nsu.trimmed());
        p(q, "TIPO").SetAsString(tipo.trimmed());
        p(q, "CHAVE").SetAsString(chave.trimmed());
        p(q, "XMOTIVO").SetAsString(motivo.trimmed().left(128));
        if (xml.isEmpty())
            p(q, "XML").Clear();
        else
            p(q, "XML").SetAsBlob(xml);
        p(q, "MANIFESTADA").SetAsBoolean(manifestada);
        q.Open();
        id = c(q, "ID").AsInteger();
    });
    ID = id;
    if (manual)
        return true;
    // A later document of the note replaces its earlier summaries.
    executar(*this, QStringLiteral("Erro ao resumo da nota!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "DELETE FROM NSUS WHERE CHAVE = :CHAVE AND TIPO = 'RESUMO NOTA' AND ID <> :ID"));
        p(q, "CHAVE").SetAsString(chave.trimmed());
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
    return true;
}

void TFiscal::ConsultarDistribuicaoDFe(int64_t ultNSU) {
    TMcNFe mc;
    ConfigurarMc(mc);
    const QString anterior = Config->UltimoNSU();
    mc.DistribuicaoDFePorUltNSU(Config->GetEmissorCUF(), Config->CNPJEmissor(), QString::number(ultNSU));
    const TRetDistDFeInt& r = *mc.WebServices().DistribuicaoDFe->retDistDFeInt;

    if (r.cStat == 137)
        Dialogos::atual().MostrarAviso(QStringLiteral("Não existem XMLs disponíveis."));
    if (r.cStat == 656)
        Dialogos::atual().MostrarAviso(QStringLiteral("Consumo indevido!\rultNSU utilizado nesta consulta [") +
                                       anterior +
                                       QStringLiteral("] é diferente do ultNSU consultado na Sefaz [") +
                                       r.ultNSU + QStringLiteral("]."));
    if (r.ultNSU == r.maxNSU)
        Dialogos::atual().MostrarAviso(
            QStringLiteral("Este é o último lote de registros disponíveis para distribuição."));

    // The batch's documents and the position after them go in one transaction: a failure anywhere
    // stores none of them and leaves the position where it was, so the same batch comes again.
    executar(*this, QString(), [&](TOperacaoFiscal& op) {
        for (const TdocZipCollectionItem& doc : r.docZip) {
            QString tipo, chave;
            classificar(doc, tipo, chave);
            if (tipo.isEmpty() || chave.size() != 44)
                continue;
            InserirNSU(doc.NSU, tipo, chave, r.xMotivo, doc.XML.toUtf8(), tipo != kResumoNota, false);
        }
        TSQLQuery& q = op.sql(
            QStringLiteral("UPDATE OR INSERT INTO CONFIG (CAMPO, VALOR) VALUES (:CAMPO, :VALOR) MATCHING (CAMPO)"));
        for (const auto& [campo, valor] : {std::pair{QStringLiteral("ULTIMO_NSU"), r.ultNSU},
                                           std::pair{QStringLiteral("MAX_NSU"), r.maxNSU}}) {
            q.Close();
            p(q, "CAMPO").SetAsString(campo);
            p(q, "VALOR").SetAsString(valor.trimmed());
            q.ExecSQL();
        }
    });
    // The settings' own copies follow the rows just committed.
    Config->SetUltimoNSU(r.ultNSU);
    Config->SetMaxNSU(r.maxNSU);
}

void TFiscal::ImprimirNSU(int id) {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    executar(*this, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT XML FROM NSUS WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(id);
        q.Open();
        if (!q.Eof())
            xml.write(c(q, "XML").AsBytes());
    });
    xml.seek(0);
    TMcNFe mc;
    if (xml.size() > 0)
        mc.NotasFiscais().CarregarDeStream(xml);
    // A summary or an event holds no note: nothing to print.
    if (mc.NotasFiscais().Count() == 0)
        return;
    TMcNFeDANFeRL danfe;
    TFiscal configuracao;
    configuracao.ConfigurarDANFE(danfe);
    mc.SetDANFE(&danfe);
    ImprimirNotas(mc, danfe);
    mc.SetDANFE(nullptr);
}

void TFiscal::ManifestarDestinatario(bool notaCompleta, bool ciencia) {
    if (notaCompleta) {
        // The full note is already here: nothing more is owed to the authority.
        DataModulo->ExecutarSQL(QStringLiteral("UPDATE NSUS SET MANIFESTADA = TRUE WHERE ID = ") +
                                QString::number(ID));
        return;
    }
    TMcNFe mc;
    nfe::TInfEvento& ev = mc.EventoNFe().Evento.New()->infEvento;
    ev.cOrgao = 91;
    ConfigurarMc(mc);
    ev.chNFe = CHAVE;
    ev.CNPJ = Config->CNPJEmissor();
    ev.dhEvento = fiscal::agora();
    ev.tpEvento = ciencia ? TMcTipoEvento::teManifDestCiencia : TMcTipoEvento::teManifDestConfirmacao;
    ev.nSeqEvento = 1;
    mc.EnviarEvento(1);

    const nfe::TRetInfEvento& r = fiscal::primeiroRetorno(mc);
    if (r.cStat != 135 && r.cStat != 136)
        Dialogos::atual().MostrarAviso(fiscal::erroEvento(QStringLiteral("a ciência"), r));
    NPROT = r.nProt;
    CSTAT = r.cStat;
    XMOTIVO = r.xMotivo;
    if (CSTAT == 573) {
        // Already manifested before.
        CSTAT = 135;
        XMOTIVO = QStringLiteral("NF Reconhecida.");
    }
    executar(*this, QStringLiteral("Erro ao atualizar dados!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE NSUS SET DATA = CURRENT_DATE, XMOTIVO = :XMOTIVO, MANIFESTADA = :MANIFESTADA WHERE ID = :ID"));
        p(q, "XMOTIVO").SetAsString(XMOTIVO.left(128));
        p(q, "MANIFESTADA").SetAsBoolean(CSTAT == 135);
        p(q, "ID").SetAsInteger(ID);
        q.ExecSQL();
    });
}

void TFiscal::ExcluirNSU(int id) {
    DataModulo->ExcluirRegistro(QStringLiteral("NSUS"), id, QString());
}

bool TFiscal::ExisteNotaCompletaNSU(const QString& chave) {
    return executar(*this, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(
            QStringLiteral("SELECT COUNT(ID) Q FROM NSUS WHERE CHAVE = :CHAVE AND TIPO = 'NOTA COMPLETA'"));
        p(q, "CHAVE").SetAsString(chave.trimmed());
        q.Open();
        return c(q, "Q").AsInteger() > 0;
    });
}

void TFiscal::ExportarXMLsNSU(const QString& pasta, bool somenteChaves, TDateTime inicio, TDateTime fim) {
    const QString destino = pasta.endsWith(u'/') ? pasta : pasta + u'/';
    TMemDataset dados;
    ListarNSUs(dados, inicio, fim);
    const int total = dados.RecordCount();
    progresso(total, 0, QString());
    QStringList chaves;
    int n = 0;
    for (dados.First(); !dados.Eof(); dados.Next()) {
        ++n;
        const QString tipo = dados.FieldByName(QStringLiteral("TIPO")).AsString();
        QString chave = dados.FieldByName(QStringLiteral("CHAVE")).AsString();
        if (somenteChaves) {
            chaves << chave;
        } else if (tipo == kNotaCompleta) {
            TMcNFe mc;
            mc.NotasFiscais().CarregarDeString(QString::fromUtf8(dados.FieldByName(QStringLiteral("XML")).AsBytes()));
            if (mc.NotasFiscais().Count() > 0) {
                chave = mc.NotasFiscais()[0].NFe().infNFe.ID.mid(3, 44);
                CHAVE = chave;
                // A downloaded document names its file only through a valid key.
                if (TKdBase::ValidarChaveAcesso(chave, false))
                    mc.NotasFiscais().SalvarXmlTodas(destino + chave + QStringLiteral(".xml"));
            }
        }
        progresso(total, n, chave);
    }
    if (!somenteChaves)
        return;
    QSaveFile f(destino + QStringLiteral("Chaves.txt"));
    QByteArray texto;
    for (const QString& k : chaves)
        texto += k.toUtf8() + "\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        throw Exception(QStringLiteral("Erro ao salvar o arquivo ") + destino + QStringLiteral("Chaves.txt"));
}
