#pragma once
// The MDF-e event batch: the events the program fills, the eventoMDFe request of the first one, and the
// loading of stored events (request, answer or procEventoMDFe) back into new items.
#include "dfe/eventos/McDFeEventoEscrita.h"
#include "dfe/xml/mcnSignature.h"
#include "mdfe/services/eventos/McMDFeEventoClass.h"
#include "mdfe/services/eventos/McMDFeRetEnvEvento.h"

#include <QString>
#include <cstdint>

namespace mdfe {

class TInfEventoCollectionItem {
  public:
    TInfEvento InfEvento;
    TSignature signature;
    TRetInfEvento RetInfEvento;
    QString XML;
};
class TInfEventoCollection : public TListaEventoMDFe<TInfEventoCollectionItem> {};

class TEventoMDFe : public dfe::eventos::TEscritorEvento {
  public:
    int64_t idLote = 0; // given by the event service; not part of the request
    TInfEventoCollection Evento;
    QString Versao;
    QString XML;

    // Writes the first event only; bad data becomes alerts (ListaDeAlertas), never a refusal.
    bool GerarXml() override;
    // The file's lines joined; an unreadable file raises before anything is appended.
    bool LerXMLDeArquivo(const QString& caminho);
    // Appends one item whatever the reading gives; its XML is the text.
    bool LerXMLDeString(const QString& xml);

  private:
    static void copiarLido(const TRetEventoMDFe& leitor, TInfEventoCollectionItem& item);
    void gerarDetalhe(TMcXmlNode& det, const TInfEvento& ev);
    void gerarPagamentos(TMcXmlNode& g, const TDetEvento& d);
    void gerarPagamento(TMcXmlNode& n, const TinfPagCollectionItem& p);
};

// The detail fields the batch writes, value by value and list item by item (the lists are appended to).
void CopiarDetalheEvento(const TDetEvento& de, TDetEvento& para);

// procEventoMDFe: the signed request as it stands followed by the authority's answer (its infEvento).
QString MontarProcEventoMDFe(const QString& versao, const QString& eventoAssinado,
                             const QString& infEventoRetorno);

} // namespace mdfe
