// The events the shop sends about notes: the cancellation of its own note, the correction letters
// (CC-e) and the rejection (210220) of other issuers' notes it does not recognise; with the printing,
// export and mailing of the stored event XML.
#include "app/config/libConfig.h"
#include "app/mail/KdMail.h"
#include "fiscal/nfe/OperacaoFiscal.h"
#include "fiscal/nfe/RetornoEvento.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "platform/core/Dialogos.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cmath>

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

bool eventoRegistrado(int cStat) {
    return cStat == 135 || cStat == 136 || cStat == 155;
}

QString nomeEvento(const QString& codigo, const QString& chave, int sequencia) {
    return codigo + chave + QStringLiteral("%1").arg(sequencia, 2, 10, QLatin1Char('0')) +
           QStringLiteral("-procEventoNFe");
}

} // namespace

using fiscal::agora;
using fiscal::primeiroRetorno;

// ------------------------------------------------------------------------------------ cancellation

void TFiscal::CancelarNF() {
    QString justificativa = QStringLiteral("NF Cancelada devido Desistência do Cliente.");
    if (!Dialogos::atual().PedirTexto(nullptr, QStringLiteral("Cancelamento de NF"),
                                      QStringLiteral("Digite a justificativa..."), justificativa, false))
        return;
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    if (!CarregarXML(xml)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    TMcNFe mc;
    ConfigurarMc(mc);
    mc.NotasFiscais().CarregarDeStream(xml);
    // Key, issuer and protocol come from the loaded note.
    nfe::TInfEvento& ev = mc.EventoNFe().Evento.New()->infEvento;
    ev.dhEvento = agora();
    ev.tpEvento = TMcTipoEvento::teCancelamento;
    ev.detEvento.xJust = justificativa;
    mc.EnviarEvento(1);

    const nfe::TRetInfEvento& r = primeiroRetorno(mc);
    // Only a registered cancellation is kept: a rejection has no event document to store.
    if (!eventoRegistrado(r.cStat) || r.XML.isEmpty()) {
        Dialogos::atual().MostrarAviso(fiscal::erroEvento(QStringLiteral("o cancelamento"), r));
        return;
    }
    executar(*this, QStringLiteral("Erro ao salvar evento de cancelamento!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("INSERT INTO NF_EVENTOS (ID_NF, DATA, XML) VALUES (:ID_NF, "
                                             ":DATA, :XML)"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        p(q, "DATA").SetAsDate(std::floor(agora()));
        p(q, "XML").SetAsBlob(r.XML.toUtf8());
        q.ExecSQL();
    });
}

// ------------------------------------------------------------------------------ correction letters

void TFiscal::ListarCartasCorrecao(TMemDataset& dados) {
    executar(*this, QStringLiteral("Erro ao carregar CCE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT CCE.ID, CCE.DATA_HORA, NF.SERIE, NF.NNF, CCE.SEQUENCIA, NF.CHAVE, CCE.CSTAT, CCE.NPROT, "
            "CCE.XCORRECAO, CCE.XMOTIVO, CCE.XML FROM NF_CARTA_CORRECAO CCE LEFT JOIN NF ON NF.ID = "
            "CCE.ID_NF WHERE CCE.ID_NF = :ID_NF ORDER BY CCE.ID"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        q.Open();
        fiscal::copiar(q, dados);
    });
}

void TFiscal::InserirCartaCorrecao() {
    int sequencia = 1;
    executar(*this, QStringLiteral("Erro ao calcular sequência!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT COALESCE(MAX(SEQUENCIA), 0) + 1 S FROM NF_CARTA_CORRECAO WHERE ID_NF = :ID_NF"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        q.Open();
        sequencia = c(q, "S").AsInteger();
    });
    executar(*this, QStringLiteral("Erro ao inserir CCE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "INSERT INTO NF_CARTA_CORRECAO (ID_NF, DATA_HORA, SEQUENCIA, XCORRECAO, CSTAT) VALUES (:ID_NF, "
            ":DATA_HORA, :SEQUENCIA, :XCORRECAO, 0) RETURNING ID"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        p(q, "DATA_HORA").SetAsDateTime(agora());
        p(q, "SEQUENCIA").SetAsInteger(sequencia);
        p(q, "XCORRECAO").SetAsString(XCORRECAO);
        q.Open();
        ID = c(q, "ID").AsInteger();
    });
}

void TFiscal::AlterarCartaCorrecao() {
    executar(*this, QStringLiteral("Erro ao alterar CCE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(
            QStringLiteral("UPDATE NF_CARTA_CORRECAO SET DATA_HORA = :DATA_HORA, XCORRECAO = :XCORRECAO WHERE "
                           "ID = :ID"));
        p(q, "DATA_HORA").SetAsDateTime(agora());
        p(q, "XCORRECAO").SetAsString(XCORRECAO);
        p(q, "ID").SetAsInteger(ID);
        q.ExecSQL();
    });
}

void TFiscal::EnviarCartaCorrecao() {
    XCORRECAO = XCORRECAO.trimmed();
    if (TKdBase::ContarCaracteres(XCORRECAO) < 15) {
        Dialogos::atual().MostrarAviso(
            QStringLiteral("É necessário ao mesnos 15 caracteres no texto de correção!"));
        return;
    }
    TMcNFe mc;
    ConfigurarMc(mc);
    nfe::TInfEvento& ev = mc.EventoNFe().Evento.New()->infEvento;
    ev.chNFe = CHAVE;
    ev.CNPJ = Config->CNPJEmissor();
    ev.dhEvento = agora();
    ev.tpEvento = TMcTipoEvento::teCCe;
    ev.nSeqEvento = NSEQ_EVENTO;
    ev.detEvento.xCorrecao = XCORRECAO;
    if (!mc.EnviarEvento(ID))
        return;
    SalvarRetornoCartaCorrecao(mc);
    const nfe::TRetInfEvento& r = primeiroRetorno(mc);
    if (r.cStat != 135 && r.cStat != 136)
        Dialogos::atual().MostrarAviso(fiscal::erroEvento(QStringLiteral("a carta de correção"), r));
}

void TFiscal::SalvarRetornoCartaCorrecao(TMcNFe& mc) {
    const nfe::TRetInfEvento& r = primeiroRetorno(mc);
    // A rejected letter keeps its code and reason to be shown and sent again; only a registered one
    // carries a protocol and its event document.
    const bool registrada = r.cStat == 135 || r.cStat == 136;
    executar(*this, QStringLiteral("Erro ao salvar retorno CCE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE NF_CARTA_CORRECAO SET DATA_HORA = :DATA_HORA, NPROT = :NPROT, CSTAT = :CSTAT, XMOTIVO = "
            ":XMOTIVO, XML = :XML WHERE ID = :ID"));
        p(q, "DATA_HORA").SetAsDateTime(agora());
        p(q, "NPROT").SetAsString(registrada ? r.nProt : QString());
        p(q, "CSTAT").SetAsInteger(r.cStat);
        p(q, "XMOTIVO").SetAsString(r.xMotivo.left(255));
        if (registrada)
            p(q, "XML").SetAsBlob(r.XML.toUtf8());
        else
            p(q, "XML").Clear();
        p(q, "ID").SetAsInteger(ID);
        q.ExecSQL();
    });
}

QByteArray TFiscal::XMLCartaCorrecao() {
    return executar(*this, QStringLiteral("Erro ao carregar dados da CCE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT XML FROM NF_CARTA_CORRECAO WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID);
        q.Open();
        return q.Eof() ? QByteArray() : c(q, "XML").AsBytes();
    });
}

void TFiscal::imprimirEvento(const QByteArray& xml, const QString* pasta) {
    if (xml.trimmed().isEmpty()) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    TMcNFe mc;
    mc.EventoNFe().LerXMLDeString(QString::fromUtf8(xml));
    TMcNFeDANFeRL danfe;
    ConfigurarDANFE(danfe);
    mc.SetDANFE(&danfe);
    if (pasta) {
        danfe.SetPathPDF(*pasta);
        mc.ImprimirEventoPDF();
    } else if (ImprimirEventoNF) {
        ImprimirEventoNF(mc, danfe);
    } else {
        mc.ImprimirEvento();
    }
    mc.SetDANFE(nullptr);
}

void TFiscal::ImprimirCartaCorrecao(const QByteArray& xml) {
    imprimirEvento(xml, nullptr);
}

void TFiscal::exportarEvento(const QByteArray& xml, const QString& pasta, const QString& nomeXml) {
    // The file is named after the key: only a valid one may name a file.
    if (!TKdBase::ValidarChaveAcesso(CHAVE, false))
        throw Exception(QStringLiteral("Chave inválida!"));
    const QString destino = pasta.endsWith(u'/') ? pasta : pasta + u'/';
    imprimirEvento(xml, &destino);
    QSaveFile f(destino + nomeXml);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
        throw Exception(QStringLiteral("Erro ao salvar o arquivo ") + destino + nomeXml);
}

void TFiscal::ExportarCartaCorrecao(const QByteArray& xml, const QString& pasta) {
    exportarEvento(xml, pasta, nomeEvento(QStringLiteral("110110"), CHAVE, NSEQ_EVENTO) + QStringLiteral(".xml"));
}

void TFiscal::EnviarEmailCartaCorrecao() {
    const QString pasta = Config->NF_Local_Arquivos() + QStringLiteral("/Temp");
    QDir().mkpath(pasta);
    QByteArray xml;
    QString email;
    executar(*this, QStringLiteral("Erro ao carregar dados da CCE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT CCE.XML, NF.CHAVE, CCE.SEQUENCIA, C.EMAIL FROM NF_CARTA_CORRECAO CCE LEFT JOIN NF ON "
            "NF.ID = CCE.ID_NF LEFT JOIN CLIENTES C ON C.ID = NF.ID_CLIENTE WHERE CCE.ID = :ID"));
        p(q, "ID").SetAsInteger(ID);
        q.Open();
        xml = c(q, "XML").AsBytes();
        CHAVE = c(q, "CHAVE").AsString();
        NSEQ_EVENTO = c(q, "SEQUENCIA").AsInteger();
        email = c(q, "EMAIL").AsString();
    });
    const QString base = pasta + u'/' + nomeEvento(QStringLiteral("110110"), CHAVE, NSEQ_EVENTO);
    const QString pdf = base + QStringLiteral(".pdf");
    const QString arquivoXml = base + QStringLiteral(".xml");
    ExportarCartaCorrecao(xml, pasta);
    Relogio::atual().esperar(3000);
    for (const QString& a : {pdf, arquivoXml})
        if (!QFile::exists(a)) {
            Dialogos::atual().MostrarAviso(QStringLiteral("Arquivo ") + a + QStringLiteral(" não encontrado!"));
            return;
        }
    TKdMail mail;
    mail.TipoEmail = TTipoEmail::tpCartaCorrecao;
    mail.RazaoEmissor = Config->RazaoEmissor();
    mail.EmailEmissor = Config->EmailEmissor();
    mail.SetAddDestinatarios(Config->EmailEmissor());
    if (!email.trimmed().isEmpty() && email.trimmed() != Config->EmailEmissor().trimmed())
        mail.SetAddDestinatarios(email.trimmed());
    mail.SetAddAnexos(pdf + QStringLiteral("|PDF"));
    mail.SetAddAnexos(arquivoXml + QStringLiteral("|XML"));
    mail.Enviar();
}

void TFiscal::ExcluirCartaCorrecao() {
    DataModulo->ExecutarSQL(QStringLiteral("DELETE FROM NF_CARTA_CORRECAO WHERE ID = ") + QString::number(ID));
}

// ------------------------------------------------------------- rejection of other issuers' notes

void TFiscal::buscarRejeicao() {
    executar(*this, QStringLiteral("Erro ao consultar chave!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID FROM NF_REJEICAO WHERE CHAVE = :CHAVE"));
        p(q, "CHAVE").SetAsString(CHAVE);
        q.Open();
        ID = q.Eof() ? 0 : c(q, "ID").AsInteger();
    });
}

void TFiscal::InserirRejeicao() {
    buscarRejeicao();
    if (ID >= 1) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Chave já cadastrada"));
        return;
    }
    executar(*this, QStringLiteral("Erro ao inserir chave!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "INSERT INTO NF_REJEICAO (DATA_HORA, CHAVE, XMOTIVO, PROTOCOLO, CSTAT) VALUES (CURRENT_TIMESTAMP, "
            ":CHAVE, '', '', 0) RETURNING ID"));
        p(q, "CHAVE").SetAsString(CHAVE);
        q.Open();
        ID = c(q, "ID").AsInteger();
    });
}

void TFiscal::RejeitarNFEntrada() {
    if (ID == 0)
        buscarRejeicao();
    executar(*this, QStringLiteral("Erro ao veriricar status da rejeição!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT CSTAT FROM NF_REJEICAO WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID);
        q.Open();
        CSTAT = q.Eof() ? 0 : c(q, "CSTAT").AsInteger();
    });
    if (CSTAT == 135 || CSTAT == 136) {
        Dialogos::atual().MostrarAviso(QStringLiteral("NF já rejeitada!"));
        return;
    }
    TMcNFe mc;
    nfe::TInfEvento& ev = mc.EventoNFe().Evento.New()->infEvento;
    // The recipient's events are received by the national environment, whose organ code is 91.
    ev.cOrgao = 91;
    ConfigurarMc(mc);
    ev.chNFe = CHAVE;
    ev.CNPJ = Config->CNPJEmissor();
    ev.dhEvento = agora();
    ev.tpEvento = TMcTipoEvento::teManifDestDesconhecimento;
    ev.detEvento.xJust = QStringLiteral("Não reconheço essa compra, erro do fornecedor.");
    ev.nSeqEvento = 1;
    mc.EnviarEvento(1);

    const nfe::TRetInfEvento& r = primeiroRetorno(mc);
    if (r.cStat != 135 && r.cStat != 136)
        Dialogos::atual().MostrarAviso(fiscal::erroEvento(QStringLiteral("a rejeição"), r));
    NPROT = r.nProt;
    CSTAT = r.cStat;
    XMOTIVO = r.xMotivo;
    if (CSTAT == 573) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Duplicidade de Rejeição!"));
        return;
    }
    executar(*this, QStringLiteral("Erro ao atualizar dados!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE NF_REJEICAO SET DATA_HORA = CURRENT_TIMESTAMP, XMOTIVO = :XMOTIVO, PROTOCOLO = :PROTOCOLO, "
            "CSTAT = :CSTAT, XML = :XML WHERE ID = :ID"));
        p(q, "XMOTIVO").SetAsString(XMOTIVO.left(128));
        p(q, "PROTOCOLO").SetAsString(NPROT);
        p(q, "CSTAT").SetAsInteger(CSTAT);
        p(q, "XML").SetAsBlob(r.XML.toUtf8());
        p(q, "ID").SetAsInteger(ID);
        q.ExecSQL();
    });
}

void TFiscal::ListarRejeicoes(TMemDataset& dados) {
    executar(*this, QStringLiteral("Erro ao listar rejeições!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID, DATA_HORA, CHAVE, XMOTIVO, PROTOCOLO, CSTAT, XML FROM "
                                             "NF_REJEICAO ORDER BY DATA_HORA DESC"));
        q.Open();
        fiscal::copiar(q, dados);
    });
}

QByteArray TFiscal::XMLRejeicao() {
    return executar(*this, QStringLiteral("Erro ao listar rejeições!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT XML FROM NF_REJEICAO WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID);
        q.Open();
        return q.Eof() ? QByteArray() : c(q, "XML").AsBytes();
    });
}

void TFiscal::ImprimirRejeicao(const QByteArray& xml) {
    imprimirEvento(xml, nullptr);
}

void TFiscal::ExportarRejeicao(const QByteArray& xml, const QString& pasta) {
    exportarEvento(xml, pasta, nomeEvento(QStringLiteral("210220"), CHAVE, 1) + QStringLiteral(".xml"));
}

void TFiscal::ExcluirRejeicao() {
    DataModulo->ExecutarSQL(QStringLiteral("DELETE FROM NF_REJEICAO WHERE ID = ") + QString::number(ID));
}
