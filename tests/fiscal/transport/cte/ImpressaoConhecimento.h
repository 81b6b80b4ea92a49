#pragma once
// The CT-e and CT-e OS fixtures as the print suite (tests/support/fiscal/ImpressaoComoAssinado.h) takes
// them: the recovery suite's family (FamiliaConhecimento) with its DACTEs rendered to PDF, a record whose
// nature of operation and description carry accents, and the list's "Imprimir" of the row `campoId`
// (ID_CTE, ID_CTEOS).
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "tests/fiscal/transport/cte/FamiliaConhecimento.h"

#include <QDir>

#include <functional>

namespace testecte {

template <class Base, class Motor, class Envio, int Motor::*campoId>
class ImpressaoConhecimento : public FamiliaConhecimento<Base, Motor, Envio> {
  protected:
    static QString natOp() { return QStringLiteral("Prestação de serviço à vista, não é?"); }

    void aoImprimir(std::function<void(const QString& pdf, const QByteArray& xml)> impresso) {
        TCTE::ImprimirCTe = [this, impresso](cte::TMcCTe& mc) {
            auto* dacte = dynamic_cast<cte::TMcCTeDACTeRL*>(mc.DACTE());
            ASSERT_NE(dacte, nullptr);
            const QString destino = this->pasta.filePath(QStringLiteral("impresso%1/").arg(++m_impressos));
            QDir().mkpath(destino);
            dacte->MostraPreview = false;
            dacte->SetPathPDF(destino);
            cte::Conhecimento& c = mc.Conhecimentos().GetItem(0);
            dacte->ImprimirDACTEPDF(&c.CTe());
            impresso(dacte->ArquivoPDF(), c.XMLOriginal().toUtf8());
        };
    }
    int documentoComTextos() {
        const int id = this->novoDocumento();
        this->natureza(id, u'\'' + natOp() + u'\'');
        this->sql(QStringLiteral("UPDATE") +
                  this->onde(id).mid(5).replace(QStringLiteral(" WHERE"),
                                                QStringLiteral(" SET ") + Envio::colunaDescricao() +
                                                    QStringLiteral(" = '") + Envio::descricao() +
                                                    QStringLiteral("' WHERE")));
        return id;
    }
    QStringList textosGuardados() const { return {natOp(), natOp().toUpper(), Envio::descricao()}; }
    void emitir(int id) { this->transmitir(id); }
    static int statusEmitido() { return 100; }
    void imprimir(int id) {
        Motor e;
        e.*campoId = id;
        e.Imprimir();
    }
    static QString pastaArtefatos() { return QStringLiteral("dacte"); }
    // The DACTE of a homologation CT-e shows the homologation notice in place of any status (its layout's
    // rule); the cancelled row's print is checked by ImpressaoCTe.CanceladoPeloEventoImpressoCancelado.
    static QString marcaCancelada() { return {}; }
    // onde(id) is " FROM <table> WHERE ID = <id>".
    QString tabela() { return this->onde(0).section(u' ', 2, 2); }

  private:
    int m_impressos = 0;
};

} // namespace testecte
