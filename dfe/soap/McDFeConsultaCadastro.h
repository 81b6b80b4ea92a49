#pragma once
// The taxpayer register lookup every family makes of the state services, written once over the family's
// own service base (the template parameter, a TDFeWebService descendant): the ConsCad request (inside a
// second nfeDadosMsg for Mato Grosso, whose body element is then "consultaCadastro"), the answer read
// into the results, the state header part and the log text. A family says where the service is, its
// namespace and action, when the Mato Grosso form applies, and which elements may hold the answer. The
// answer passes its schema before anything is read from it, and is read from that checked tree.
#include "dfe/base/McDFe.h"
#include "dfe/mensagens/McDFeConsCad.h"
#include "dfe/soap/McDFeWebService.h"
#include "dfe/xml/McXmlMensagem.h"
#include "platform/dfeutil/McDateTime.h"
#include "resources/Recursos.h"

#include <QStringList>

#include <memory>

template <class TBaseFamilia> class TDFeConsultaCadastro : public TBaseFamilia {
  public:
    using TBaseFamilia::TBaseFamilia;

    void Clear() override {
        TBaseFamilia::Clear();
        this->ArqEnv = QStringLiteral("ped-cad");
        this->ArqResp = QStringLiteral("cad");
        versao.clear();
        verAplic.clear();
        xMotivo.clear();
        cStat = 0;
        dhCons = 0;
        cUF = this->Configuracoes().WebServices().UFCodigo();
        RetConsCad = std::make_unique<TRetConsCad>();
    }

    // The query: it survives a Clear.
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;

    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TDateTime dhCons = 0;
    std::unique_ptr<TRetConsCad> RetConsCad = std::make_unique<TRetConsCad>();

  protected:
    // Whether the Mato Grosso form applies (the state compared in capitals, from the family's layout on).
    virtual bool CorpoMT() const = 0;
    // Elements that may hold the answer, tried in order.
    virtual QStringList ElementosResultado() const = 0;

    void InicializarServico() override {
        TBaseFamilia::InicializarServico();
        m_elementoCorpo = this->ElementoCorpo;
        if (CorpoMT())
            this->ElementoCorpo = QStringLiteral("consultaCadastro");
    }

    // The body element goes back also after an error: the template always finishes the run.
    void FinalizarServico() override {
        TBaseFamilia::FinalizarServico();
        if (!m_elementoCorpo.isEmpty())
            this->ElementoCorpo = m_elementoCorpo;
    }

    void DefinirDadosMsg() override {
        TConsCad cons;
        // The layout takes the abbreviation in capitals; "mt" typed is still Mato Grosso.
        cons.UF = UF.trimmed().toUpper();
        cons.IE = IE;
        cons.CNPJ = CNPJ;
        cons.CPF = CPF;
        cons.Versao = this->VersaoServico;
        QString xml = cons.GerarXML();
        if (CorpoMT())
            xml = dfe::xml::TMensagemXml().Abrir("nfeDadosMsg").Fragmento(xml).Texto();
        this->DadosMsg = xml.toUtf8();
    }

    QString GerarUFSoap() override {
        return dfe::xml::TMensagemXml().Inteiro("cUF", UFtoCUF(UF.trimmed().toUpper())).Texto();
    }

    // The answer is the NF-e layout's whichever family asks, so it is checked against the schema the
    // program carries in its NF-e folder (not a copy in each family's), as every answer is checked
    // before it is read. Without the carried schemas, the component's own folder is asked.
    QString PastaLeiauteResposta() const override {
        const QString carregados = Recursos::PastaSchemas();
        return carregados.isEmpty() ? QString() : carregados + QStringLiteral("/nfe");
    }
    QByteArray ExtrairResposta() override {
        return ConteudoDecodificado(this->RetornoWS, ElementosResultado());
    }

    bool TratarResposta() override {
        RetConsCad->XmlRetorno = QString::fromUtf8(this->RetWS);
        if (const TMcXmlNode* lida = this->RespostaLida())
            RetConsCad->Ler(*lida);
        versao = RetConsCad->versao;
        verAplic = RetConsCad->verAplic;
        cStat = RetConsCad->cStat;
        xMotivo = RetConsCad->xMotivo;
        dhCons = RetConsCad->dhCons;
        cUF = RetConsCad->cUF;
        this->Msg = xMotivo;
        return cStat == 111 || cStat == 112;
    }

    QString GerarMsgLog() override {
        return QStringLiteral("Versão Layout: %1 \r\nVersão Aplicativo: %2 \r\nStatus Código: %3 \r\n"
                              "Status Descrição: %4 \r\nUF: %5 \r\nConsulta: %6 \r\n")
            .arg(versao, verAplic, QString::number(cStat), xMotivo, CUFtoUF(cUF),
                 this->DataHoraDaResposta(dhCons, "dhCons"));
    }

  private:
    QString m_elementoCorpo;
};
