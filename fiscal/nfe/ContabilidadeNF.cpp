// The NF-e family's side of the monthly package for the accountant, of a note mailed and of a month of
// notes exported (the shared flows are in fiscal/comum/PacoteContabil.h), and the list of the recorded
// months.
#include "fiscal/nfe/ContabilidadeNF.h"

#include "app/base/KdBase.h"
#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/PacoteContabil.h"
#include "fiscal/nfe/ContabilidadeNotas.h"
#include "nfe/services/McNFe.h"
#include "platform/core/Dialogos.h"
#include "platform/dataset/MemDataset.h"

#include <QBuffer>
#include <QDir>

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

QString sigla(int modelo) {
    return modelo == 55 ? QStringLiteral("NFE") : QStringLiteral("NFC");
}

QString rotulo(int modelo) {
    return sigla(modelo) + u's';
}

QString mesAno(TDateTime data) {
    return DateToQDate(data).toString(QStringLiteral("yyyyMM"));
}

// The notes of the model whose emission date falls in the month.
fiscal::TDocumentosMes notasDoMes(int modelo) {
    fiscal::TDocumentosMes d;
    d.de = QStringLiteral(" FROM NF WHERE MOD = :MOD AND DATA_EMISSAO BETWEEN :INICIO AND :FIM");
    d.filtrar = [modelo](TSQLQuery& q) { p(q, QStringLiteral("MOD")).SetAsInteger(modelo); };
    return d;
}

fiscal::TPacoteContabil pacote(TFiscal& f, int modelo, TDateTime data) {
    fiscal::TPacoteContabil r;
    r.documentos = notasDoMes(modelo);
    r.sigla = sigla(modelo);
    r.rotulo = rotulo(modelo);
    r.pastaTemporaria = fiscal::TContabilidadeNF::PastaTemporariaXML(modelo);
    r.arquivoRelatorio = fiscal::TContabilidadeNF::ArquivoRelatorioXML(modelo, data);
    r.arquivoZip = fiscal::TContabilidadeNF::ArquivoZipXML(modelo, data);
    r.tipoEmail = modelo == 55 ? TTipoEmail::tpXML_NFe : TTipoEmail::tpXML_NFC;
    r.criarLeitor = [] { return std::make_unique<fiscal::TLeitorResumoNFe>(); };
    r.registrar = [&f, modelo, data](bool possui) {
        f.InserirRelatorioXML(modelo, possui, data);
        if (f.RelatorioXMLRegistrado(modelo, data))
            f.RegistrarRelatorioXML(modelo);
    };
    r.automatico = f.EnvioXMLAuto;
    return r;
}

} // namespace

QString fiscal::TContabilidadeNF::PastaTemporariaXML(int modelo) {
    if (modelo != 55 && modelo != 65)
        return QString();
    return TKdBase::LerPastaSistema() +
           (modelo == 55 ? QStringLiteral("/temp_xml_NFE") : QStringLiteral("/temp_xml_NFC"));
}

QString fiscal::TContabilidadeNF::ArquivoRelatorioXML(int modelo, TDateTime data) {
    if (modelo != 55 && modelo != 65)
        return QString();
    return PastaTemporariaXML(modelo) + QStringLiteral("/Relatorio_") + sigla(modelo) + u'_' + mesAno(data) +
           QStringLiteral(".csv");
}

QString fiscal::TContabilidadeNF::ArquivoZipXML(int modelo, TDateTime data) {
    if (modelo != 55 && modelo != 65)
        return QString();
    return TKdBase::LerPastaSistema() + QStringLiteral("/xmls_env_contab/Xml_") + rotulo(modelo) + u'_' +
           mesAno(data) + QStringLiteral(".zip");
}

int fiscal::TContabilidadeNF::EnviarXMLsContabilidade(int modelo, TDateTime data) {
    // Folder, file and label names exist for these two models only.
    if (modelo != 55 && modelo != 65) {
        if (Base && Base->OnProgressoTexto)
            Base->OnProgressoTexto(7, 1, QStringLiteral("Definindo Locais..."));
        Dialogos::atual().MostrarAviso(QStringLiteral("Modelo de NF inválido!"));
        return 0;
    }
    return fiscal::EnviarPacoteContabil(m_f, pacote(m_f, modelo, data), data);
}

void fiscal::TContabilidadeNF::GerarRelatorioXMLsMes(int modelo, TDateTime data) {
    fiscal::GerarResumoMes(m_f, pacote(m_f, modelo, data), data);
}

void fiscal::TContabilidadeNF::ListarRelatorioXML(TMemDataset& dados, TDateTime inicio, TDateTime fim) {
    executar(m_f, QStringLiteral("Erro ao listar relatório de XML!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT ID, DATA, HORA, MODELO, POSSUI, ENVIADO FROM RELATORIO_XML "
                                  "WHERE PERIODO BETWEEN :INICIO AND :FIM ORDER BY DATA DESC, HORA DESC"));
        p(q, "INICIO").SetAsDate(inicio);
        p(q, "FIM").SetAsDate(fim);
        q.Open();
        q.CopiarPara(dados);
        q.Close();
    });
}

void fiscal::TContabilidadeNF::ExcluirRelatorioXML(int id) {
    DataModulo->ExcluirRegistro(QStringLiteral("RELATORIO_XML"), id, QString());
}

void fiscal::TContabilidadeNF::EnviarEmailNF() {
    fiscal::TEmailDocumento documento;
    documento.anexoPdf = QStringLiteral("NFE");
    documento.tipoEmail = TTipoEmail::tpNF;
    documento.codigos = &nfe::TMcNFe::CodigosStatus();
    documento.gravar = [&](const QString& pasta, fiscal::TDocumentoGravado& nota) {
        QBuffer xml;
        xml.open(QIODevice::ReadWrite);
        if (!m_f.CarregarXML(xml))
            return false;
        fiscal::GravarNotaA4(m_f, xml.data(), 0, pasta, nota);
        m_f.CHAVE = nota.chave;
        return true;
    };
    documento.situacao = [&] {
        int cstat = 0;
        executar(m_f, QStringLiteral("Erro ao buscar a situação da NF!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = :ID"));
            p(q, "ID").SetAsInteger(m_f.ID_NF);
            q.Open();
            cstat = q.Eof() ? 0 : c(q, "CSTAT").AsInteger();
            q.Close();
        });
        return cstat;
    };
    documento.email = [&] {
        QString email;
        executar(m_f, QStringLiteral("Erro ao buscar o email do destinatário!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(QStringLiteral("SELECT EMAIL FROM CLIENTES WHERE ID = :ID"));
            p(q, "ID").SetAsInteger(m_f.ID_Cliente);
            q.Open();
            if (!q.Eof())
                email = c(q, "EMAIL").AsString().trimmed();
            q.Close();
        });
        return email;
    };
    fiscal::EnviarEmailDocumento(documento);
}

void fiscal::TContabilidadeNF::ExportarNFsMes(int modelo, int idCliente, TDateTime data,
                                              const QString& pasta) {
    const QString destino = QDir(pasta).absolutePath() + u'/';
    fiscal::ExportarMes(m_f, notasDoMes(modelo), idCliente, data, [&](int id, QString& chave) {
        m_f.ID_NF = id;
        QBuffer xml;
        xml.open(QIODevice::ReadWrite);
        fiscal::TNotaGravada nota;
        if (!m_f.CarregarXML(xml))
            return false;
        fiscal::GravarNotaA4(m_f, xml.data(), modelo, destino, nota);
        m_f.CHAVE = chave = nota.chave;
        return true;
    });
}

// TFiscal's members of this part.

QString TFiscal::PastaTemporariaXML(int modelo) {
    return fiscal::TContabilidadeNF::PastaTemporariaXML(modelo);
}

QString TFiscal::ArquivoRelatorioXML(int modelo, TDateTime data) {
    return fiscal::TContabilidadeNF::ArquivoRelatorioXML(modelo, data);
}

QString TFiscal::ArquivoZipXML(int modelo, TDateTime data) {
    return fiscal::TContabilidadeNF::ArquivoZipXML(modelo, data);
}

int TFiscal::EnviarXMLsContabilidade(int modelo, TDateTime data) {
    return fiscal::TContabilidadeNF(*this).EnviarXMLsContabilidade(modelo, data);
}

void TFiscal::GerarRelatorioXMLsMes(int modelo, TDateTime data) {
    fiscal::TContabilidadeNF(*this).GerarRelatorioXMLsMes(modelo, data);
}

void TFiscal::ListarRelatorioXML(TMemDataset& dados, TDateTime inicio, TDateTime fim) {
    fiscal::TContabilidadeNF(*this).ListarRelatorioXML(dados, inicio, fim);
}

void TFiscal::ExcluirRelatorioXML(int id) {
    fiscal::TContabilidadeNF(*this).ExcluirRelatorioXML(id);
}

void TFiscal::EnviarEmailNF() {
    fiscal::TContabilidadeNF(*this).EnviarEmailNF();
}

void TFiscal::ExportarNFsMes(int modelo, int idCliente, TDateTime data, const QString& pasta) {
    fiscal::TContabilidadeNF(*this).ExportarNFsMes(modelo, idCliente, data, pasta);
}
