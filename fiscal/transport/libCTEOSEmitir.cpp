// The CT-e OS engine: configuration, transmission, stored-document operations, printing and cloning.
#include "app/config/libConfig.h"
#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/transport/ComponenteCTe.h"
#include "fiscal/transport/DocumentoGuardadoCTe.h"
#include "fiscal/transport/MontagemCTeOS.h"
#include "fiscal/transport/libCTEOS.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"

#include <QBuffer>
#include <QFileInfo>

using namespace cte;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

const QString kSemXML = QStringLiteral("XML da CTEOS não encontrado!");

} // namespace

void TCTEOS::MontarCTeOS(TCTe& doc) {
    transporte::TMontagemCTeOS(*this).Montar(doc);
}

bool TCTEOS::ConfigurarMc(TMcCTe& mc) {
    return transporte::ConfigurarMc(mc, TModeloCTe::moCTeOS, QStringLiteral("CTeOS"), true);
}

void TCTEOS::ConfigurarDACTE(TMcCTeDACTeRL& dacte) {
    transporte::ConfigurarDACTE(dacte);
}

void TCTEOS::GerarCTeOS(TMcCTe& mc, bool validar) {
    const int id = ID_CTEOS;
    Conhecimento& d = mc.Conhecimentos().Add();
    MontarCTeOS(d.CTe());
    ID_CTEOS = id;
    ConfigurarMc(mc);
    mc.Conhecimentos().Assinar();
    if (validar)
        mc.Conhecimentos().Validar();
}

bool TCTEOS::SalvarRetorno(TMcCTe& mc, int modo, const QString& chave) {
    return transporte::SalvarRetorno(*this, mc, modo, chave, QStringLiteral("CTEOS"), ID_CTEOS);
}

void TCTEOS::Transmitir(int id) {
    ID_CTEOS = id;
    transporte::TEmissaoCTe e;
    e.tabela = QStringLiteral("CTEOS");
    e.id = id;
    e.configurar = [this](TMcCTe& mc) { ConfigurarMc(mc); };
    e.gerar = [this, id](TMcCTe& mc) {
        ID_CTEOS = id;
        GerarCTeOS(mc, true);
    };
    e.salvar = [this, id](TMcCTe& mc, int modo) {
        ID_CTEOS = id;
        SalvarRetorno(mc, modo, QString());
        return CSTAT;
    };
    transporte::Transmitir(*this, e);
}

void TCTEOS::CarregarXML(QIODevice& destino) {
    CHAVE = transporte::CarregarXML(*this, QStringLiteral("CTEOS"), ID_CTEOS, destino);
}

void TCTEOS::Imprimir() {
    transporte::TDocumentoGuardadoCTe(*this, kSemXML).Imprimir();
}

void TCTEOS::Consultar() {
    transporte::TDocumentoGuardadoCTe(*this, kSemXML).Consultar();
}

QString TCTEOS::Exportar() {
    const QString pdf = transporte::TDocumentoGuardadoCTe(*this, kSemXML).Gravar(Local, true);
    return QFileInfo(pdf).absolutePath() + u'/' + CHAVE + QStringLiteral(".xml");
}

bool TCTEOS::Clonar() {
    const int origem = ID_CTEOS;
    int novo = 0;
    int numero = 0;
    try {
        // One transaction: a failure leaves no copy behind and gives the number back.
        executar(*this, QStringLiteral("Erro ao clonar CTEOS!\r"), [&](TOperacaoFiscal& op) {
            numero = Config->ReservarNumero(TDocumentoNumerado::CTeOS);
            const QString colunas = QStringLiteral(
                "CFOP, TPCTE, TPSERV, VTPREST, VREC, NATOP, CST, CMUNINI, CMUNFIM, UFINI, UFFIM, XMUNINI, "
                "XMUNFIM, TAF, VEIC_PLACA, VEIC_UF, VEIC_RENAVAM, XDESCRSERV, CPLXOBX, NROREGESTADUAL");
            TSQLQuery& q = op.sql(
                QStringLiteral("INSERT INTO CTEOS (CRT, ID_TOMADOR, SERIE, NCT, DHEMI, DHVIAGEM, ") +
                colunas + QStringLiteral(") SELECT CRT, ID_TOMADOR, :SERIE, :NCT, :DHEMI, :DHVIAGEM, ") +
                colunas + QStringLiteral(" FROM CTEOS WHERE ID = :ID RETURNING ID"));
            const TDateTime agora = QDateTimeToDateTime(Relogio::atual().agora());
            p(q, "SERIE").SetAsInteger(Config->SerieCTEOS());
            p(q, "NCT").SetAsInteger(numero);
            p(q, "DHEMI").SetAsDateTime(agora);
            p(q, "DHVIAGEM").SetAsDateTime(agora);
            p(q, "ID").SetAsInteger(origem);
            q.Open();
            if (q.IsEmpty())
                throw EDatabaseError(QStringLiteral("CTEOS %1 não encontrada.").arg(origem));
            novo = c(q, "ID").AsInteger();
        });
    } catch (...) {
        // The setting went back with the rollback; its cache follows it.
        if (numero > 0)
            Config->SetCTEOSNumero(numero);
        throw;
    }
    Limpar();
    ID_CTEOS = novo;
    return true;
}
