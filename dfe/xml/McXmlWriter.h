#pragma once
// Base of every fiscal XML writer: how a field value becomes element text, how the layout's size and
// occurrence rules are checked, which alerts are recorded, and when an optional element is left out.
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlHelpers.h"
#include "platform/dfeutil/McVariant.h"

#include <QStringList>
#include <cstdint>
#include <memory>

class TSignature;

class TMcXmlWriterOptions {
  public:
    TMcXmlWriterOptions() = default;
    virtual ~TMcXmlWriterOptions() = default;

    QChar DecimalChar = u'.';
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    bool IdentarXML = false; // carried from the configuration; the output is never indented
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QString QuebraLinha = QStringLiteral(";");
};

class TMcXmlWriter {
  public:
    // The options are made by CreateOptions on first use (a constructor cannot reach the
    // descendant's override).
    TMcXmlWriter();
    virtual ~TMcXmlWriter();
    TMcXmlWriter(const TMcXmlWriter&) = delete;
    TMcXmlWriter& operator=(const TMcXmlWriter&) = delete;

    QStringList ListaDeAlertas;
    // True once a field's text was written otherwise than the model holds it (accents, doubled blanks or
    // line breaks the options take out): the model then does not read as the text written.
    bool TextosAlterados = false;
    // True when the last GerarXml wrote the document's signature with its values: the text is then
    // signed, and nobody needs to parse it to find out.
    bool AssinaturaEscrita = false;
    TMcXmlDocument& Document() { return *m_documento; }
    const TMcXmlDocument& Document() const { return *m_documento; }
    TMcXmlWriterOptions& Opcoes();
    // Written before every element name with ':' when not empty.
    QString Prefixo;

    virtual std::unique_ptr<TMcXmlNode> CreateElement(const QString& nome, const QString& ns = {},
                                                      const QString& prefixo = {});
    // One layout field: the new element (not attached), or nullptr when the field is empty and optional,
    // or the occurrence is negative. An empty mandatory field is written empty, with "Nenhum valor
    // informado" when its minimum size is above zero. Size and content problems become alerts, never
    // exceptions.
    virtual std::unique_ptr<TMcXmlNode>
    AdicionarCampo(TTipoCampoXml Tipo, const QString& ID, const QString& TAG, int16_t Minimo, int16_t Maximo,
                   int16_t Ocorrencias, const TMcVariant& Valor, const QString& Descricao = {},
                   bool ParseTextoXML = true, const QString& Atributo = {});
    // The same field linked as pai's last child straight into the tree, with no wrapper of its own
    // until someone walks pai's children: the form for bulk writers.
    void AdicionarCampoEm(TMcXmlNode& pai, TTipoCampoXml Tipo, const QString& ID, const QString& TAG,
                          int16_t Minimo, int16_t Maximo, int16_t Ocorrencias, const TMcVariant& Valor,
                          const QString& Descricao = {}, bool ParseTextoXML = true,
                          const QString& Atributo = {});
    // The bulk form with names as they stand in the code: ID and TAG in ASCII, the description in
    // UTF-8; turned into text only for an alert.
    void AdicionarCampoEm(TMcXmlNode& pai, TTipoCampoXml Tipo, const char* ID, const char* TAG,
                          int16_t Minimo, int16_t Maximo, int16_t Ocorrencias, const TMcVariant& Valor,
                          const char* Descricao);
    virtual bool GerarXml() = 0;

    std::unique_ptr<TMcXmlNode> AddNodeCNPJCPF(const QString& IDCNPJ, const QString& IDCPF,
                                               const QString& valor, bool obrigatorio = true,
                                               bool preencherZeros = true);
    std::unique_ptr<TMcXmlNode> AddNodeCNPJ(const QString& ID, const QString& CNPJ, int codigoPais,
                                            bool obrigatorio = true);
    void RegistrarAlerta(const QString& ID, const QString& TAG, const QString& Descricao,
                         const QString& alerta);
    // "Número de ocorrências maior que o máximo permitido - Máximo " and the limit: one alert for a list
    // that holds more items than its layout allows (the items are written all the same).
    void RegistrarAlertaOcorrencias(const QString& ID, const QString& TAG, const QString& Descricao,
                                    int maximo);
    // The same with the limit as the layout writes it ("02").
    void RegistrarAlertaOcorrencias(const QString& ID, const QString& TAG, const QString& Descricao,
                                    const QString& maximo);
    std::unique_ptr<TMcXmlNode> GerarAssinaturaVazia(const TSignature& assinatura);

    // The document as text, starting at the root element.
    QString GetXml() const { return m_documento->SaveToString(); }
    // The same text as the UTF-8 bytes the serialiser writes: for whoever stores or signs bytes, with
    // no round trip through UTF-16.
    QByteArray GetXmlUtf8() const { return m_documento->SaveToUtf8(); }

  protected:
    virtual std::unique_ptr<TMcXmlWriterOptions> CreateOptions() = 0;

  private:
    enum class TFormaSaida { Nenhuma, Vazio, ComTexto };
    struct TCampoPreparado {
        TFormaSaida forma = TFormaSaida::Nenhuma;
        QString texto; // the final content
        bool digitosInvalidos = false;
        QString alertaTamanho;
    };
    // Formats the field and says what to write; the caller registers the alerts, so the field's names
    // become text only when there is one.
    TCampoPreparado prepararCampo(TTipoCampoXml Tipo, int16_t Minimo, int16_t Maximo, int16_t Ocorrencias,
                                  const TMcVariant& Valor, bool ParseTextoXML);
    void registrarAlertas(const TCampoPreparado& p, const QString& ID, const QString& TAG,
                          const QString& Descricao);

    std::unique_ptr<TMcXmlDocument> m_documento;
    std::unique_ptr<TMcXmlWriterOptions> m_opcoes;
};
