// The stored manifest on paper and out of the program: the DAMDFE printer for the shop, the print, the
// export as PDF and XML, and the mail of both to the drivers.
#include "fiscal/transport/ImpressaoMDFe.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/mail/KdMail.h"
#include "database/KdDB.h"
#include "dfe_reports/mdfe/McMDFeDAMDFeRLClass.h"
#include "fiscal/comum/ConsultaGuardada.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/PacoteContabil.h"
#include "fiscal/comum/SistemaRelatorio.h"
#include "fiscal/transport/EmissaoMDFe.h"
#include "fiscal/transport/libMDF.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using fiscal::c;
using fiscal::executar;
using fiscal::p;
using namespace mdfe;

namespace transporte {

void TImpressaoMDFe::ConfigurarDAMDFE(TMcMDFeDAMDFeRL& damdfe) {
    damdfe.TipoDAMDFe = TMcTipoImpressao::tiRetrato;
    damdfe.MargemSuperior = 7;
    damdfe.MargemDireita = 7;
    damdfe.MargemInferior = 7;
    damdfe.MargemEsquerda = 7;
    damdfe.Sistema = fiscal::SistemaRelatorio();
}

void TImpressaoMDFe::ImprimirManifestos(TMcMDFe& mc, TMcMDFeDAMDFeRL& damdfe) {
    if (TMDF::ImprimirDAMDFE)
        TMDF::ImprimirDAMDFE(mc, damdfe);
    else
        mc.Manifestos().Imprimir();
}

void TImpressaoMDFe::ImprimirEventos(TMcMDFe& mc, TMcMDFeDAMDFeRL& damdfe) {
    if (TMDF::ImprimirEventos)
        TMDF::ImprimirEventos(mc, damdfe);
    else
        mc.ImprimirEvento();
}

void TImpressaoMDFe::ImprimirManifesto(TMcMDFe& mc, TMcMDFeDAMDFeRL& damdfe) {
    mc.SetDAMDFE(&damdfe);
    ImprimirManifestos(mc, damdfe);
    mc.SetDAMDFE(nullptr);
}

bool TImpressaoMDFe::ImprimirGuardado(const QByteArray& xml, TMcMDFeDAMDFeRL& damdfe) {
    TMcMDFe mc;
    if (!mc.Manifestos().CarregarGuardado(QString::fromUtf8(xml)))
        return false;
    ImprimirManifesto(mc, damdfe);
    return true;
}

bool TImpressaoMDFe::Cancelado() {
    return Situacao().Cancelada;
}

fiscal::TSituacaoImpressa TImpressaoMDFe::Situacao() {
    return fiscal::SituacaoDaLinha(m, QStringLiteral("MDF"), m.ID_MDF, TMcMDFe::CodigosStatus());
}

void TImpressaoMDFe::Imprimir() {
    QByteArray xml;
    m.CarregarXML(xml);
    TMcMDFeDAMDFeRL damdfe;
    m.ConfigurarDAMDFE(damdfe);
    fiscal::MarcarSituacao(damdfe, Situacao());
    // The logo only on the print asked from the list.
    if (Config && QFileInfo(Config->NF_Local_LogoNFe()).isFile())
        damdfe.Logo = Config->NF_Local_LogoNFe();
    // A row without a manifest loads nothing and the printer would print nothing: the user is told, as
    // the consultation tells.
    if (!ImprimirGuardado(xml, damdfe))
        Dialogos::atual().MostrarAviso(QStringLiteral("XML não encotrado!"));
}

QString TImpressaoMDFe::Exportar() {
    QByteArray xml;
    m.CarregarXML(xml);
    TMcMDFe mc;
    mc.Manifestos().CarregarGuardado(QString::fromUtf8(xml));
    return GravarArquivos(mc);
}

QString TImpressaoMDFe::GravarArquivos(TMcMDFe& mc) {
    // A name from outside data: only a valid 44-digit key names the files.
    m.CHAVE = TEmissaoMDFe::ChaveValida(mc);
    if (m.CHAVE.isEmpty())
        throw EDatabaseError(QStringLiteral("Chave do MDF-e inválida!"));
    TMcMDFeDAMDFeRL damdfe;
    m.ConfigurarDAMDFE(damdfe);
    fiscal::MarcarSituacao(damdfe, Situacao());
    damdfe.MostraPreview = false;
    damdfe.SetPathPDF(m.Local);
    mc.SetDAMDFE(&damdfe);
    mc.Manifestos().ImprimirPDF();
    mc.SetDAMDFE(nullptr);
    const QString arquivo = m.Local + m.CHAVE + QStringLiteral(".xml");
    if (!mc.Manifestos().GravarXML(arquivo))
        throw EDatabaseError(QStringLiteral("Erro ao salvar XML!\r") + arquivo);
    return arquivo;
}

void TImpressaoMDFe::EnviarEmailMotoristas() {
    int passo = 1;
    auto relatar = [&](const QString& texto) {
        if (Base && Base->OnProgressoTexto)
            Base->OnProgressoTexto(6, passo, texto);
        ++passo;
    };
    auto pausa = [] { Relogio::atual().esperar(3000); };
    auto aviso = [](const QString& texto) { Dialogos::atual().MostrarAviso(texto); };

    relatar(QStringLiteral("Definindo Locais..."));
    const QString pasta = QDir(TKdBase::LerPastaSistema()).filePath(QStringLiteral("temp_MDF")) + u'/';
    // The program's own working folder: a link or a file in its place is removed, never followed.
    if (const QFileInfo fi(pasta.chopped(1)); fi.isSymLink() || (fi.exists() && !fi.isDir()))
        QFile::remove(pasta.chopped(1));
    if (!QDir().mkpath(pasta)) {
        aviso(QStringLiteral("Não foi possível criar a pasta ") + pasta);
        return;
    }
    pausa();

    relatar(QStringLiteral("Exportando MDF selecionada..."));
    // Written on every call: files left from an earlier call may hold the manifest before its
    // authorisation.
    m.Local = pasta;
    QByteArray dados;
    m.CarregarXML(dados);
    TMcMDFe mc;
    mc.Manifestos().CarregarGuardado(QString::fromUtf8(dados));
    const QString xml = GravarArquivos(mc);
    const QString pdf = pasta + m.CHAVE + QStringLiteral("-mdfe.pdf");
    const int cStat = mc.Manifestos()[0].cStat();
    // Authorised, late (150) too, and not cancelled since.
    if (!TMcMDFe::CodigosStatus().Autorizou(cStat) || Cancelado()) {
        aviso(QStringLiteral("Só é permitido o envio de MDFs autorizadas!"));
        return;
    }

    pausa();
    relatar(QStringLiteral("Pegando dados dos Motoristas..."));
    QStringList motoristas;
    executar(m, QStringLiteral("Erro ao buscar condutores do MDF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT EMAIL FROM MDF_CONDUTORES WHERE ID_MDF = :ID AND "
                                             "CHAR_LENGTH(EMAIL) > 0 ORDER BY ID"));
        p(q, "ID").SetAsInteger(m.ID_MDF);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            motoristas << c(q, "EMAIL").AsString();
        q.Close();
    });
    if (motoristas.isEmpty()) {
        QString digitado = Config->EmailEmissor().trimmed();
        if (!Dialogos::atual().PedirTexto(nullptr, QStringLiteral("Email do Motorista"),
                                          QStringLiteral("Digite o email do Motorista"), digitado, true))
            return;
        motoristas = {digitado};
    }

    relatar(QStringLiteral("Verificando arquivos..."));
    pausa();
    if (!QFileInfo::exists(xml) || !QFileInfo::exists(pdf)) {
        aviso(QStringLiteral("Falha ao gerar os arquivos!"));
        return;
    }

    relatar(QStringLiteral("Enviando Email..."));
    TKdMail mail;
    mail.TipoEmail = TTipoEmail::tpMDF;
    mail.RazaoEmissor = Config->RazaoEmissor();
    mail.EmailEmissor = Config->EmailEmissor();
    // The shop first, then each driver's address (or the one typed), by the rule of every fiscal mail: an
    // entry holding the shop's own address, the one the input box offers, adds no second copy and does not
    // keep the drivers listed after it from getting theirs.
    fiscal::AdicionarDestinatarios(mail, QStringList{Config->EmailEmissor()} + motoristas);
    mail.SetAddAnexos(pdf + QStringLiteral("|MDF"));
    mail.SetAddAnexos(xml + QStringLiteral("|XML"));
    if (!mail.Enviar())
        return;
    relatar(QStringLiteral("Email enviado com sucesso!!!"));
    aviso(QStringLiteral("Email enviado com sucesso!"));
}

} // namespace transporte
