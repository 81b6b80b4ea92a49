#pragma once
// The event request envEvento of the NF-e layout: a batch of up to 20 events, each an evento with its
// infEvento and the detail group of its type. Also reads a stored event back into a new item.
#include "dfe/xml/McXmlWriter.h"
#include "dfe/xml/mcnSignature.h"
#include "nfe/services/eventos/McNFeEventoClass.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace nfe {

class TInfEventoCollectionItem {
  public:
    TInfEvento infEvento;
    TSignature signature;
    TRetInfEvento RetInfEvento;
    QString XML;
};
class TInfEventoCollection : public TListaEvento<TInfEventoCollectionItem> {};

class TEventoNFe : public TMcXmlWriter {
  public:
    TEventoNFe();

    int64_t idLote = 0;
    TInfEventoCollection Evento;
    QString Versao;
    // The whole message of the last GerarXml, without line breaks.
    QString Xml;

    // Never refuses incomplete data: findings go to ListaDeAlertas.
    bool GerarXml() override;
    // The file's lines joined; an unreadable file raises.
    bool LerXMLDeArquivo(const QString& caminho);
    // Appends one item whatever the reading gives; its XML is the text.
    bool LerXMLDeString(const QString& xml);

  protected:
    std::unique_ptr<TMcXmlWriterOptions> CreateOptions() override;

  private:
    using TNo = std::unique_ptr<TMcXmlNode>;
    TNo campo(TTipoCampoXml tipo, const char* id, const char* tag, int minimo, int maximo, int ocorrencia,
              const TMcVariant& valor, const QString& descricao = {});
    QString dataHora(TDateTime valor, const QString& uf) const;
    void alertaOcorrencias(const char* tag, int maximo);
    void alertaConteudo(const char* id, const char* tag, const QString& descricao);
    // CNPJ of 14 digits or CPF otherwise, with the document test.
    TNo documento(const QString& digitos, const char* idCNPJ, const char* idCPF);

    TNo gerarInfEvento(TInfEvento& ev);
    TNo gerarDetEvento(const TInfEvento& ev);
    void gerarEPEC(TMcXmlNode& det, const TInfEvento& ev);
    void gerarAutor(TMcXmlNode& det, const TDetEvento& d, const char* idOrgao, const char* idAutor,
                    const char* idVerAplic, bool autorFixo);
    void gerarItensPedido(TMcXmlNode& det, const TDetEvento& d);
    void gerarDetPag(TMcXmlNode& det, const TDetEvento& d);
    void gerarGruposReforma(TMcXmlNode& det, const TInfEvento& ev);
};

// An envEvento as written: the part before the first evento, and each evento element whole, in order
// (each is signed by itself).
struct TPartesEnvEvento {
    QString cabecalho;
    QStringList eventos;
};
TPartesEnvEvento SepararEventos(const QString& envEvento);
// Header, the signed events and the closing tag; a declaration the signer put in front goes first.
QString MontarEnvEvento(const QString& cabecalho, const QString& eventosAssinados);

} // namespace nfe
