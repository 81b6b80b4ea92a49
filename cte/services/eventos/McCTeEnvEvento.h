#pragma once
// The CT-e event batch: the events the program fills, the eventoCTe request of the first one, and the
// loading of stored events (request, answer or procEventoCTe) back into new items.
#include "cte/services/eventos/McCTeEventoClass.h"
#include "cte/services/eventos/McCTeRetEnvEvento.h"
#include "dfe/eventos/McDFeEventoEscrita.h"
#include "dfe/xml/mcnSignature.h"

#include <QString>

namespace cte {

class TInfEventoCollectionItem {
  public:
    TInfEvento InfEvento;
    TSignature signature;
    TRetInfEvento RetInfEvento;
    QString XML;
};
class TInfEventoCollection : public TListaEventoCTe<TInfEventoCollectionItem> {};

class TEventoCTe : public dfe::eventos::TEscritorEvento {
  public:
    TInfEventoCollection Evento;
    // The layout version of versao and versaoEvento ("4.00").
    QString Versao;
    // The request of the last GerarXml, one line.
    QString XML;
    TVersaoCTe VersaoDF = TVersaoCTe::ve400;
    // The batch number the event service sent it under; the eventoCTe layout has no field for it, so it
    // is never written into the request.
    qint64 idLote = 0;

    // Writes the first event only; bad data becomes alerts (ListaDeAlertas), never a refusal.
    bool GerarXml() override;
    // The file's lines joined; an unreadable file raises.
    bool LerXMLDeArquivo(const QString& caminho);
    // Appends one item whatever the reading gives; its XML is the text.
    bool LerXMLDeString(const QString& xml);

  private:
    static void copiarLido(const TRetEventoCTe& leitor, TInfEventoCollectionItem& item);
    QString dataHora(TDateTime valor, const QString& uf) const;
    void gerarDetalhe(TMcXmlNode& det, const TInfEvento& ev);
    void gerarCCe(TMcXmlNode& g, const TDetEvento& d);
    void gerarEPEC(TMcXmlNode& g, const TDetEvento& d);
    void gerarGTV(TMcXmlNode& g, const TDetEvento& d);
    void gerarParteGTV(TMcXmlNode& pai, const char* tag, const TInfRemDest& p, const char* ids[5]);
    void gerarEntregas(TMcXmlNode& g, const TDetEvento& d);
};

// The detail fields the batch writes, value by value and list item by item (the lists are appended to).
void CopiarDetalheEvento(const TDetEvento& de, TDetEvento& para);

// procEventoCTe: the signed request as it stands followed by the authority's answer (its infEvento).
QString MontarProcEventoCTe(const QString& versao, const QString& eventoAssinado,
                            const QString& infEventoRetorno);

} // namespace cte
