#pragma once
// What the CT-e and the CT-e OS engines share to send their documents out: the mail to the taker and the
// family hooks of the monthly accountant package (the flows themselves are in fiscal/comum/PacoteContabil.h,
// the DACTE and XML files in ComponenteCTe.h). The two differ in their table, their model and where their
// XML names the taker.
#include "fiscal/comum/PacoteContabil.h"
#include "fiscal/transport/ComponenteCTe.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace cte {
class TMcCTe;
}

namespace fiscal {

class TMotorFiscal;

struct TFamiliaConhecimento {
    int modelo = 57;
    // The record table ("CTE", "CTEOS"), and the short name in folders, files, progress and messages
    // ("CTE", "CTEOS").
    QString tabela, sigla;
    TTipoEmail tipoEmail = TTipoEmail::tpCTE, tipoPacote = TTipoEmail::tpXML_CTE;
    // What a stored XML that holds no document of the family is reported as.
    QString semXml;
};
const TFamiliaConhecimento& FamiliaCTe();
const TFamiliaConhecimento& FamiliaCTeOS();

// The summary reader of both families: the taker is the one ide names (toma3: a party of the document;
// toma4: its own group) for model 57, the top-level taker group otherwise. A text the component cannot
// read raises the component's error.
class TLeitorResumoCTe : public TLeitorResumo {
  public:
    TLeitorResumoCTe();
    ~TLeitorResumoCTe() override;
    bool Ler(const QByteArray& xml, TResumoDocumento& resumo) override;

  private:
    std::unique_ptr<cte::TMcCTe> m_mc;
};

// The monthly package of the family for the month of `data`, recorded through the NF-e engine's
// register of months (unattended when `automatico`).
TPacoteContabil PacoteConhecimentos(const TFamiliaConhecimento& familia, TDateTime data, bool automatico);

// Mails the authorised record `id` as DACTE (through the family's DACTE set-up) and XML to the shop and
// the taker (the stored address confirmed or changed by the user; none stored: the shop alone). `chave`
// ends as the document's key.
void EnviarEmailTomador(TMotorFiscal& motor, const TFamiliaConhecimento& familia, int id, QString& chave,
                        transporte::TConfigurarDACTE configurarDACTE);

// Mails the correction letter `id` of the family (event PDF and XML, exported through `exportar` into
// NF_Local_Arquivos + "/Temp") to the shop and the taker; `chave` and `sequencia` are the letter's before
// `exportar` runs.
void EnviarEmailCartaCorrecao(
    TMotorFiscal& motor, const TFamiliaConhecimento& familia, int id, QString& chave, int& sequencia,
    const std::function<void(const QByteArray& xml, const QString& pasta)>& exportar);

} // namespace fiscal
