#include "nfe/services/eventos/McNFeEnvEvento.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/util/DFeUtil.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "nfe/services/eventos/McNFeRetEnvEvento.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

#include <QFile>

namespace nfe {

namespace {

using T = TTipoCampoXml;
using E = TMcTipoEvento;

const QString kMaximo = QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ");
const QString kCondicaoUsoAtor = QStringLiteral(
    "O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo CNPJ/CPF "
    "deste evento a autorizar os transportadores subcontratados ou redespachados a terem acesso ao download "
    "da NF-e");

QString s(const char* texto) {
    return QString::fromLatin1(texto);
}

bool entre(E tipo, E primeiro, E ultimo) {
    return static_cast<int>(tipo) >= static_cast<int>(primeiro) &&
           static_cast<int>(tipo) <= static_cast<int>(ultimo);
}

bool ehManifestacao(E tipo) {
    return tipo == E::teManifDestConfirmacao || tipo == E::teManifDestCiencia ||
           tipo == E::teManifDestDesconhecimento || tipo == E::teManifDestOperNaoRealizada;
}

// The types written with their accents (interested party, the reconciliation's cancellation and the
// reform's events).
bool mantemAcentos(E tipo) {
    return tipo == E::teAtorInteressadoNFe || tipo == E::teCancConcFinanceira ||
           entre(tipo, E::tePagIntegLibCredPresAdq, E::teAtualizacaoDataPrevisaoEntrega);
}

template <typename Lista> int quantos(const Lista& l) {
    return l.Count();
}

} // namespace

TEventoNFe::TEventoNFe() {
    Opcoes();
}

std::unique_ptr<TMcXmlWriterOptions> TEventoNFe::CreateOptions() {
    return std::make_unique<TMcXmlWriterOptions>();
}

TEventoNFe::TNo TEventoNFe::campo(TTipoCampoXml tipo, const char* id, const char* tag, int minimo, int maximo,
                                  int ocorrencia, const TMcVariant& valor, const QString& descricao) {
    return AdicionarCampo(tipo, s(id), s(tag), static_cast<int16_t>(minimo), static_cast<int16_t>(maximo),
                          static_cast<int16_t>(ocorrencia), valor, descricao);
}

QString TEventoNFe::dataHora(TDateTime valor, const QString& uf) const {
    return DateTimeWithTimeZone(valor, uf);
}

void TEventoNFe::alertaOcorrencias(const char* tag, int maximo) {
    RegistrarAlerta(QStringLiteral("#1"), s(tag), {}, kMaximo + QString::number(maximo));
}

void TEventoNFe::alertaConteudo(const char* id, const char* tag, const QString& descricao) {
    RegistrarAlerta(s(id), s(tag), descricao, QStringLiteral("Conteúdo inválido"));
}

TEventoNFe::TNo TEventoNFe::documento(const QString& digitos, const char* idCNPJ, const char* idCPF) {
    if (util::DocumentoEscritoComoCNPJ(digitos)) {
        const QString d = QStringLiteral("CNPJ(MF)");
        auto no = campo(T::tcxTexto, idCNPJ, "CNPJ", 14, 14, 1, digitos, d);
        if (!CNPJEhValido(digitos))
            alertaConteudo(idCNPJ, "CNPJ", d);
        return no;
    }
    const QString d = QStringLiteral("CPF");
    auto no = campo(T::tcxTexto, idCPF, "CPF", 11, 11, 1, digitos, d);
    if (!CPFEhValido(digitos))
        alertaConteudo(idCPF, "CPF", d);
    return no;
}

bool TEventoNFe::GerarXml() {
    ListaDeAlertas.clear();
    Document().Clear();
    const QString ns = QString::fromLatin1(kNFeNamespace);
    auto raiz = CreateElement(QStringLiteral("envEvento"), ns);
    raiz->SetAttribute(QStringLiteral("versao"), Versao);
    TMcXmlNode* env = raiz.get();
    Document().SetRoot(std::move(raiz));

    env->AppendChild(campo(T::tcxInteiro64, "#1", "idLote", 1, 15, 1, static_cast<long long>(idLote),
                           QStringLiteral("Numero do Lote")));
    for (int i = 0; i < Evento.Count(); ++i) {
        TInfEventoCollectionItem& item = *Evento.Items(i);
        TInfEvento& ev = item.infEvento;
        ev.Id = dfe::eventos::IdEvento(ev.ObterTipoEventoTexto(), ev.chNFe, ev.nSeqEvento,
                                       FamiliaEvento().digitosSequencia);
        if (ev.Id.size() < 54)
            RegistrarAlerta(QStringLiteral("HP07"), QStringLiteral("ID"), {},
                            QStringLiteral("ID de Evento inválido"));
        auto evento = CreateElement(QStringLiteral("evento"), ns);
        evento->SetAttribute(QStringLiteral("versao"), Versao);
        evento->AppendChild(gerarInfEvento(ev));
        if (!item.signature.URI.isEmpty())
            evento->AppendChild(GerarAssinaturaVazia(item.signature));
        env->AppendChild(std::move(evento));
    }
    if (Evento.Count() > 20)
        alertaOcorrencias("evento", 20);

    QString texto = GetXml();
    texto.remove(u'\r');
    texto.remove(u'\n');
    Xml = texto;
    return true;
}

TEventoNFe::TNo TEventoNFe::gerarInfEvento(TInfEvento& ev) {
    auto inf = CreateElement(QStringLiteral("infEvento"));
    inf->SetAttribute(QStringLiteral("Id"), ev.Id);
    const int cOrgao = ev.ObterCOrgao();
    inf->AppendChild(campo(T::tcxInteiro, "HP08", "cOrgao", 1, 2, 1, cOrgao));
    inf->AppendChild(campo(T::tcxTexto, "HP09", "tpAmb", 1, 1, 1, TpAmbToStr(ev.tpAmb),
                           QStringLiteral("Identificação do Ambiente")));

    // A CPF issuer's key holds the CPF zero-padded into the CNPJ's place (séries 910 to 969).
    QString doc = util::CNPJouCPFCompacto(ev.CNPJ);
    if (doc.isEmpty())
        doc = ExtrairCNPJouCPFChave(ev.chNFe);
    const int serie = ExtrairSerieChave(ev.chNFe);
    if (doc.size() == 14 && serie >= 910 && serie <= 969 && !ehManifestacao(ev.tpEvento))
        doc = doc.mid(3);
    inf->AppendChild(documento(doc, "HP10", "HP11"));

    inf->AppendChild(
        campo(T::tcxTexto, "HP12", "chNFe", 44, 44, 1, ev.chNFe, QStringLiteral("Chave do DFe")));
    if (!ValidarChaveAcesso(ev.chNFe))
        RegistrarAlerta(QStringLiteral("HP12"), QStringLiteral("chNFe"), {},
                        QStringLiteral("Chave de NF-e inválida"));
    inf->AppendChild(
        campo(T::tcxTexto, "HP13", "dhEvento", 1, 50, 1, dataHora(ev.dhEvento, CUFtoUF(cOrgao))));
    inf->AppendChild(campo(T::tcxInteiro, "HP14", "tpEvento", 6, 6, 1, ev.ObterTipoEventoTexto()));
    inf->AppendChild(campo(T::tcxInteiro, "HP15", "nSeqEvento", 1, 2, 1, ev.nSeqEvento));
    inf->AppendChild(campo(T::tcxTexto, "HP16", "verEvento", 1, 4, 1, Versao));

    // Once switched off, accent removal stays off for this writer.
    if (mantemAcentos(ev.tpEvento))
        Opcoes().RetirarAcentos = false;
    inf->AppendChild(gerarDetEvento(ev));
    return inf;
}

void TEventoNFe::gerarAutor(TMcXmlNode& det, const TDetEvento& d, const char* idOrgao, const char* idAutor,
                            const char* idVerAplic, bool autorFixo) {
    det.AppendChild(campo(T::tcxInteiro, idOrgao, "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
    if (idAutor)
        det.AppendChild(campo(T::tcxTexto, idAutor, "tpAutor", 1, 1, 1,
                              autorFixo ? QStringLiteral("1") : TpAutorToStr(d.tpAutor)));
    det.AppendChild(campo(T::tcxTexto, idVerAplic, "verAplic", 1, 20, 1, d.verAplic));
}

TEventoNFe::TNo TEventoNFe::gerarDetEvento(const TInfEvento& ev) {
    const E tipo = ev.tpEvento;
    const TDetEvento& d = ev.detEvento;
    const bool p19 = tipo == E::teConcFinanceira || tipo == E::teCancConcFinanceira ||
                     entre(tipo, E::tePagIntegLibCredPresAdq, E::teAtualizacaoDataPrevisaoEntrega);
    static const E comDetalhe[] = {E::teCCe,
                                   E::teCancelamento,
                                   E::teManifDestConfirmacao,
                                   E::teManifDestCiencia,
                                   E::teManifDestDesconhecimento,
                                   E::teManifDestOperNaoRealizada,
                                   E::teEPECNFe,
                                   E::tePedProrrog1,
                                   E::tePedProrrog2,
                                   E::teCanPedProrrog1,
                                   E::teCanPedProrrog2,
                                   E::teCancSubst,
                                   E::teComprEntregaNFe,
                                   E::teCancComprEntregaNFe,
                                   E::teAtorInteressadoNFe,
                                   E::teInsucessoEntregaNFe,
                                   E::teCancInsucessoEntregaNFe,
                                   E::teConcFinanceira,
                                   E::teCancConcFinanceira};
    if (std::find(std::begin(comDetalhe), std::end(comDetalhe), tipo) == std::end(comDetalhe) &&
        !entre(tipo, E::teCancGenerico, E::teAtualizacaoDataPrevisaoEntrega))
        return nullptr;

    auto det = CreateElement(QStringLiteral("detEvento"));
    det->SetAttribute(QStringLiteral("versao"), Versao);
    det->AppendChild(campo(T::tcxTexto, p19 ? "P19" : "HP19", "descEvento", 4, 60, 1, ev.ObterDescEvento()));
    const QString ufAutor = CUFtoUF(d.cOrgaoAutor);
    const QString dEmissao = QStringLiteral("Data de emissão");

    switch (tipo) {
    case E::teCCe:
        det->AppendChild(campo(T::tcxTexto, "HP20", "xCorrecao", 15, 1000, 1, d.xCorrecao));
        det->AppendChild(campo(T::tcxTexto, "HP20a", "xCondUso", 1, 5000, 1, d.xCondUso()));
        break;
    case E::teCancelamento:
        det->AppendChild(campo(T::tcxTexto, "HP20", "nProt", 15, 15, 1, d.nProt));
        det->AppendChild(campo(T::tcxTexto, "HP21", "xJust", 15, 255, 1, d.xJust));
        break;
    case E::teManifDestConfirmacao:
    case E::teManifDestCiencia:
        break;
    case E::teManifDestDesconhecimento:
    case E::teManifDestOperNaoRealizada:
        det->AppendChild(campo(T::tcxTexto, "HP20", "xJust", 15, 255,
                               tipo == E::teManifDestDesconhecimento ? 0 : 1, d.xJust));
        break;
    case E::teEPECNFe:
        gerarAutor(*det, d, "HP20", "HP21", "HP22", true);
        det->AppendChild(campo(T::tcxTexto, "HP23", "dhEmi", 1, 50, 1, dataHora(d.dhEmi, ufAutor)));
        det->AppendChild(campo(T::tcxTexto, "HP24", "tpNF", 1, 1, 1, TpNFToStr(d.tpNF)));
        det->AppendChild(campo(T::tcxTexto, "HP25", "IE", 2, 14, 1, d.IE));
        gerarEPEC(*det, ev);
        break;
    case E::tePedProrrog1:
    case E::tePedProrrog2:
        det->AppendChild(campo(T::tcxTexto, "HP20", "nProt", 15, 15, 1, d.nProt));
        gerarItensPedido(*det, d);
        break;
    case E::teCanPedProrrog1:
    case E::teCanPedProrrog2:
        det->AppendChild(campo(T::tcxTexto, "HP20", "idPedidoCancelado", 54, 54, 1, d.idPedidoCancelado));
        det->AppendChild(campo(T::tcxTexto, "HP21", "nProt", 15, 15, 1, d.nProt));
        break;
    case E::teCancSubst:
        gerarAutor(*det, d, "HP20", "HP21", "HP22", true);
        det->AppendChild(campo(T::tcxTexto, "HP23", "nProt", 15, 15, 1, d.nProt));
        det->AppendChild(campo(T::tcxTexto, "HP24", "xJust", 15, 255, 1, d.xJust));
        det->AppendChild(
            campo(T::tcxTexto, "HP25", "chNFeRef", 44, 44, 1, d.chNFeRef, QStringLiteral("Chave do DFe")));
        if (!ValidarChaveAcesso(d.chNFeRef))
            RegistrarAlerta(QStringLiteral("HP31"), QStringLiteral("chNFeRef"), {},
                            QStringLiteral("Chave de NF-e Refenciada inválida"));
        break;
    case E::teComprEntregaNFe:
        gerarAutor(*det, d, "HP20", "HP21", "HP22", true);
        det->AppendChild(
            campo(T::tcxTexto, "HP23", "dhEntrega", 25, 25, 1, dataHora(d.dhEntrega, ufAutor), dEmissao));
        det->AppendChild(campo(T::tcxTexto, "HP24", "nDoc", 2, 20, 1, d.nDoc));
        det->AppendChild(campo(T::tcxTexto, "HP25", "xNome", 2, 60, 1, d.xNome));
        det->AppendChild(campo(T::tcxDecimal6, "HP26", "latGPS", 1, 10, 0, d.latGPS));
        det->AppendChild(campo(T::tcxDecimal6, "HP27", "longGPS", 1, 11, 0, d.longGPS));
        det->AppendChild(campo(T::tcxTexto, "HP28", "hashComprovante", 28, 28, 1, d.hashComprovante));
        det->AppendChild(campo(T::tcxTexto, "HP29", "dhHashComprovante", 25, 25, 1,
                               dataHora(d.dhHashComprovante, ufAutor), dEmissao));
        break;
    case E::teCancComprEntregaNFe:
        gerarAutor(*det, d, "HP20", "HP21", "HP22", true);
        det->AppendChild(campo(T::tcxTexto, "HP23", "nProtEvento", 15, 15, 1, d.nProtEvento));
        break;
    case E::teAtorInteressadoNFe:
        gerarAutor(*det, d, "HP20", "HP21", "HP22", false);
        for (const auto& aut : d.autXML) {
            auto no = CreateElement(QStringLiteral("autXML"));
            no->AppendChild(AddNodeCNPJCPF(QStringLiteral("HP24"), QStringLiteral("HP25"), aut->CNPJCPF));
            det->AppendChild(std::move(no));
        }
        if (d.autXML.Count() > 1)
            alertaOcorrencias("autXML", 1);
        det->AppendChild(
            campo(T::tcxTexto, "HP27", "tpAutorizacao", 1, 1, 0, TpAutorizacaoToStr(d.tpAutorizacao)));
        if (d.tpAutorizacao == TAutorizacao::taPermite)
            det->AppendChild(campo(T::tcxTexto, "HP28", "xCondUso", 1, 255, 1, kCondicaoUsoAtor));
        break;
    case E::teInsucessoEntregaNFe:
        gerarAutor(*det, d, "P20", nullptr, "P21", false);
        det->AppendChild(
            campo(T::tcxTexto, "P30", "dhTentativaEntrega", 1, 50, 1, dataHora(d.dhTentativaEntrega, d.UF)));
        det->AppendChild(campo(T::tcxInteiro, "P31", "nTentativa", 3, 3, 0, d.nTentativa));
        det->AppendChild(campo(T::tcxTexto, "P32", "tpMotivo", 1, 1, 1, TpMotivoToStr(d.tpMotivo)));
        if (d.tpMotivo == TtpMotivo::tmOutro)
            det->AppendChild(campo(T::tcxTexto, "P33", "xJustMotivo", 25, 250, 0, d.xJustMotivo));
        det->AppendChild(campo(T::tcxDecimal6, "P34", "latGPS", 1, 10, 0, d.latGPS));
        det->AppendChild(campo(T::tcxDecimal6, "P35", "longGPS", 1, 11, 0, d.longGPS));
        // 20 bytes of SHA-1 in Base64 are 28 characters, as the official schema counts them.
        det->AppendChild(
            campo(T::tcxTexto, "P36", "hashTentativaEntrega", 28, 28, 1, d.hashTentativaEntrega));
        det->AppendChild(campo(T::tcxTexto, "P37", "dhHashTentativaEntrega", 25, 25, 0,
                               dataHora(d.dhHashTentativaEntrega, d.UF)));
        break;
    case E::teCancInsucessoEntregaNFe:
        gerarAutor(*det, d, "P20", nullptr, "P21", false);
        det->AppendChild(campo(T::tcxTexto, "HP23", "nProtEvento", 15, 15, 1, d.nProtEvento));
        break;
    case E::teConcFinanceira:
        det->AppendChild(campo(T::tcxTexto, "P20", "verAplic", 1, 20, 1, d.verAplic));
        gerarDetPag(*det, d);
        break;
    case E::teCancConcFinanceira:
        det->AppendChild(campo(T::tcxTexto, "P22", "verAplic", 1, 20, 1, d.verAplic));
        det->AppendChild(campo(T::tcxTexto, "P23", "nProtEvento", 15, 15, 1, d.nProtEvento));
        break;
    case E::teCancGenerico:
        gerarAutor(*det, d, "HP20", nullptr, "P21", false);
        det->AppendChild(campo(T::tcxTexto, "HP22", "tpEventoAut", 6, 6, 1, d.tpEventoAut));
        det->AppendChild(campo(T::tcxTexto, "HP23", "nProtEvento", 15, 255, 1, d.nProtEvento));
        break;
    default:
        gerarGruposReforma(*det, ev);
        break;
    }
    return det;
}

void TEventoNFe::gerarEPEC(TMcXmlNode& det, const TInfEvento& ev) {
    const TDetEvento& d = ev.detEvento;
    const TDestinatario& dest = d.dest;
    // The recipient's state is the layout's dest/UF; an event that gives it only as its own UF (the
    // detEvento's) writes that one there.
    const QString uf = dest.UF.isEmpty() ? d.UF : dest.UF;
    const QString modelo = util::TextoChave(ev.chNFe).mid(20, 2);
    auto documentoDest = [&](TMcXmlNode& no) {
        if (!dest.idEstrangeiro.isEmpty() || uf == u"EX")
            no.AppendChild(campo(T::tcxTexto, "HP30", "idEstrangeiro", 5, 20, 1, dest.idEstrangeiro));
        else
            // A CNPJ with letters stays whole, as the author's does.
            no.AppendChild(documento(util::CNPJouCPFCompacto(dest.CNPJCPF), "HP28", "HP29"));
    };
    const QString dvNF = QStringLiteral("Valor Total do DF-e");
    const QString dvICMS = QStringLiteral("Valor do ICMS");
    if (modelo == u"55") {
        TMcXmlNode* no = det.AddChild(QStringLiteral("dest"));
        no->AppendChild(campo(T::tcxTexto, "HP27", "UF", 2, 2, 1, uf));
        documentoDest(*no);
        no->AppendChild(campo(T::tcxTexto, "HP31", "IE", 2, 14, 0, dest.IE));
        no->AppendChild(campo(T::tcxDecimal2, "HP32", "vNF", 1, 15, 1, d.vNF, dvNF));
        no->AppendChild(campo(T::tcxDecimal2, "HP33", "vICMS", 1, 15, 1, d.vICMS, dvICMS));
        no->AppendChild(campo(T::tcxDecimal2, "HP34", "vST", 1, 15, 1, d.vST,
                              QStringLiteral("Valor TOTAL Icms substituição Tributária")));
        return;
    }
    if (!uf.isEmpty() && (!dest.CNPJCPF.isEmpty() || !dest.idEstrangeiro.isEmpty())) {
        TMcXmlNode* no = det.AddChild(QStringLiteral("dest"));
        no->AppendChild(campo(T::tcxTexto, "HP27", "UF", 2, 2, 1, uf));
        documentoDest(*no);
    }
    det.AppendChild(campo(T::tcxDecimal2, "HP32", "vNF", 1, 15, 1, d.vNF, dvNF));
    det.AppendChild(campo(T::tcxDecimal2, "HP33", "vICMS", 1, 15, 1, d.vICMS, dvICMS));
}

void TEventoNFe::gerarItensPedido(TMcXmlNode& det, const TDetEvento& d) {
    for (const auto& item : d.itemPedido) {
        TMcXmlNode* no = det.AddChild(QStringLiteral("itemPedido"));
        no->SetAttribute(QStringLiteral("numItem"), QString::number(item->numItem));
        no->AppendChild(campo(T::tcxDecimal2, "HP22", "qtdeItem", 1, 15, 1, item->qtdeItem));
    }
    if (quantos(d.itemPedido) > 990)
        alertaOcorrencias("itemPedido", 990);
}

void TEventoNFe::gerarDetPag(TMcXmlNode& det, const TDetEvento& d) {
    for (const auto& p : d.detPag) {
        TMcXmlNode* no = det.AddChild(QStringLiteral("detPag"));
        no->AppendChild(campo(T::tcxTexto, "P22", "indPag", 1, 1, 0, IndPagToStr(p->indPag),
                              QStringLiteral("Indicador da forma de pagamento")));
        no->AppendChild(campo(T::tcxTexto, "P23", "tPag", 2, 2, 1, TPagToStr(p->tPag),
                              QStringLiteral("Forma de Pagamento")));
        no->AppendChild(campo(T::tcxTexto, "P24", "xPag", 2, 60, 0, p->xPag,
                              QStringLiteral("Descrição da forma de Pagamento")));
        no->AppendChild(
            campo(T::tcxDecimal2, "P25", "vPag", 1, 15, 1, p->vPag, QStringLiteral("Valor do Pagamento")));
        no->AppendChild(campo(T::tcxData, "P26", "dPag", 10, 10, 1, TMcVariant::DataHora(p->dPag),
                              QStringLiteral("Data de pagamento do Documento de Arrecadação")));
        if (!p->CNPJPag.isEmpty() || !p->UFPag.isEmpty()) {
            no->AppendChild(campo(T::tcxTexto, "P28", "CNPJPag", 14, 14, 1, p->CNPJPag,
                                  QStringLiteral("CNPJ Transacional do Pagamento")));
            no->AppendChild(campo(
                T::tcxTexto, "P29", "UFPag", 2, 2, 1, p->UFPag,
                QStringLiteral(
                    "UF do CNPJ do estabelecimento onde o pagamento foi processado/transacionado/recebido")));
            no->AppendChild(
                campo(T::tcxTexto, "P30", "CNPJIF", 14, 14, 0, p->CNPJIF,
                      QStringLiteral(
                          "CNPJ da instituição financeira, de pagamento, adquirente ou subadquirente.")));
            no->AppendChild(campo(T::tcxTexto, "P31", "tBand", 2, 2, 0, TBandToStr(p->tBand),
                                  QStringLiteral("Bandeira da Operadora de Cartão")));
            no->AppendChild(campo(T::tcxTexto, "P32", "cAut", 1, 128, 0, p->cAut,
                                  QStringLiteral("Número da Autorização")));
        }
        if (!p->CNPJReceb.isEmpty() || !p->UFReceb.isEmpty()) {
            no->AppendChild(campo(T::tcxTexto, "P28", "CNPJReceb", 14, 14, 1, p->CNPJReceb,
                                  QStringLiteral("CNPJ do beneficiário do pagamento")));
            no->AppendChild(
                campo(T::tcxTexto, "P29", "UFReceb", 2, 2, 1, p->UFReceb,
                      QStringLiteral("UF do CNPJ do estabelecimento beneficiário do pagamento.")));
        }
    }
    if (quantos(d.detPag) > 100)
        alertaOcorrencias("detPag", 100);
}

namespace {

// vIBS, vCBS, then gControleEstoque with its values, of one stock-control item.
struct TLeiauteEstoque {
    const char* tag;
    const char* idIBS;
    const char* idCBS;
    const char* idQtde;
    const char* tagQtde;
    const char* idUnid;
    const char* tagUnid;
    int maximoQtde;
};

} // namespace

void TEventoNFe::gerarGruposReforma(TMcXmlNode& det, const TInfEvento& ev) {
    const E tipo = ev.tpEvento;
    const TDetEvento& d = ev.detEvento;
    const bool p = tipo == E::teImporALCZFM || tipo == E::tePerecPerdaRouboFurtoTranspContratFornec ||
                   tipo == E::teFornecNaoRealizPagAntec || tipo == E::teManifPedTransfCredIBSSucessao ||
                   tipo == E::teManifPedTransfCredCBSSucessao || tipo == E::teAtualizacaoDataPrevisaoEntrega;
    gerarAutor(det, d, p ? "P20" : "HP20", p ? "P21" : "HP21", "P22", false);

    // One group per item, nItem as attribute; then the stock values and what the caller adds.
    auto estoque = [&](const auto& lista, const TLeiauteEstoque& l, auto&& extra) {
        for (const auto& item : lista) {
            TMcXmlNode* g = det.AddChild(s(l.tag));
            g->SetAttribute(QStringLiteral("nItem"), QString::number(item->nItem));
            g->AppendChild(campo(T::tcxDecimal2, l.idIBS, "vIBS", 1, 15, 1, item->vIBS));
            g->AppendChild(campo(T::tcxDecimal2, l.idCBS, "vCBS", 1, 15, 1, item->vCBS));
            TMcXmlNode* ce = g->AddChild(QStringLiteral("gControleEstoque"));
            extra(*g, *ce, *item, l);
        }
        if (lista.Count() > 990)
            alertaOcorrencias(l.tag, 990);
    };
    auto qtde = [&](TMcXmlNode& ce, const TLeiauteEstoque& l, double q, const QString& u) {
        ce.AppendChild(campo(T::tcxDecimal4, l.idQtde, l.tagQtde, 1, l.maximoQtde, 1, q));
        ce.AppendChild(campo(T::tcxTexto, l.idUnid, l.tagUnid, 1, 6, 1, u));
    };

    switch (tipo) {
    case E::tePagIntegLibCredPresAdq:
        det.AppendChild(campo(T::tcxTexto, "P23", "indQuitacao", 1, 1, 1, QStringLiteral("1")));
        break;
    case E::teImporALCZFM:
        estoque(d.gConsumoZFM, {"gConsumo", "P25", "P26", "P28", "qtde", "P29", "unidade", 15},
                [&](TMcXmlNode&, TMcXmlNode& ce, const auto& i, const TLeiauteEstoque& l) {
                    qtde(ce, l, i.gControleEstoque.qtde, i.gControleEstoque.unidade);
                });
        break;
    case E::tePerecPerdaRouboFurtoTranspContratFornec:
        estoque(d.gPerecimentoForn,
                {"gPerecimento", "P25", "P26", "P28", "qPerecimento", "P29", "uPerecimento", 15},
                [&](TMcXmlNode&, TMcXmlNode& ce, const auto& i, const TLeiauteEstoque& l) {
                    const auto& c = i.gControleEstoque;
                    qtde(ce, l, c.qPerecimento, c.uPerecimento);
                    ce.AppendChild(campo(T::tcxDecimal2, "P31", "vIBS", 1, 15, 1, c.vIBS));
                    ce.AppendChild(campo(T::tcxDecimal2, "P32", "vCBS", 1, 15, 1, c.vCBS));
                });
        break;
    case E::teFornecNaoRealizPagAntec:
        estoque(d.gItemNaoFornecido,
                {"gItemNaoFornecido", "P24", "P25", "P28", "qNaoFornecida", "P29", "uNaoFornecida", 14},
                [&](TMcXmlNode&, TMcXmlNode& ce, const auto& i, const TLeiauteEstoque& l) {
                    qtde(ce, l, i.gControleEstoque.qNaoFornecida, i.gControleEstoque.uNaoFornecida);
                });
        break;
    case E::teSolicApropCredPres:
        for (const auto& item : d.gCredPres) {
            TMcXmlNode* g = det.AddChild(QStringLiteral("gCredPres"));
            g->SetAttribute(QStringLiteral("nItem"), QString::number(item->nItem));
            g->AppendChild(campo(T::tcxDecimal2, "HP22", "vBC", 1, 15, 1, item->vBC));
            const std::pair<const char*, const TgIBSgCBS*> grupos[] = {{"gIBS", &item->gIBS},
                                                                       {"gCBS", &item->gCBS}};
            for (const auto& [tag, gr] : grupos) {
                if (gr->cCredPres == TcCredPres::cpNenhum)
                    continue;
                TMcXmlNode* no = g->AddChild(s(tag));
                no->AppendChild(campo(T::tcxTexto, "HP27", "cCredPres", 2, 2, 1,
                                      cCredPresToString(gr->cCredPres),
                                      QStringLiteral("Código de Classificação do Crédito Presumido")));
                no->AppendChild(campo(T::tcxDecimal2, "HP28", "pCredPres", 1, 7, 1, gr->pCredPres));
                no->AppendChild(campo(T::tcxDecimal2, "HP29", "vCredPres", 1, 15, 1, gr->vCredPres));
            }
        }
        if (d.gCredPres.Count() > 990)
            alertaOcorrencias("gCredPres", 990);
        break;
    case E::teDestItemConsPessoal:
        estoque(d.gConsumo, {"gConsumo", "HP25", "HP26", "HP28", "qConsumo", "HP29", "uConsumo", 15},
                [&](TMcXmlNode& g, TMcXmlNode& ce, const auto& i, const TLeiauteEstoque& l) {
                    qtde(ce, l, i.gControleEstoque.qConsumo, i.gControleEstoque.uConsumo);
                    TMcXmlNode* ref = g.AddChild(QStringLiteral("DFeReferenciado"));
                    ref->AppendChild(
                        campo(T::tcxTexto, "HP31", "chaveAcesso", 1, 44, 1, i.DFeReferenciado.chaveAcesso));
                    ref->AppendChild(campo(T::tcxInteiro, "HP32", "nItem", 1, 3, 1, i.DFeReferenciado.nItem));
                });
        break;
    case E::tePerecPerdaRouboFurtoTranspContratAqu:
        estoque(d.gPerecimento,
                {"gPerecimento", "HP25", "HP26", "HP28", "qPerecimento", "HP29", "uPerecimento", 15},
                [&](TMcXmlNode&, TMcXmlNode& ce, const auto& i, const TLeiauteEstoque& l) {
                    qtde(ce, l, i.gControleEstoque.qPerecimento, i.gControleEstoque.uPerecimento);
                });
        break;
    case E::teAceiteDebitoApuracaoNotaCredito:
        det.AppendChild(
            campo(T::tcxInteiro, "P23", "indAceitacao", 1, 2, 1, static_cast<int>(d.indAceitacao())));
        break;
    case E::teImobilizacaoItem:
        estoque(d.gImobilizacao,
                {"gImobilizacao", "HP25", "HP26", "HP28", "qImobilizado", "HP29", "uImobilizado", 15},
                [&](TMcXmlNode&, TMcXmlNode& ce, const auto& i, const TLeiauteEstoque& l) {
                    qtde(ce, l, i.gControleEstoque.qImobilizado, i.gControleEstoque.uImobilizado);
                });
        break;
    case E::teSolicApropCredCombustivel:
        estoque(d.gConsumoComb, {"gConsumoComb", "HP25", "HP26", "HP28", "qComb", "HP29", "uComb", 15},
                [&](TMcXmlNode&, TMcXmlNode& ce, const auto& i, const TLeiauteEstoque& l) {
                    qtde(ce, l, i.gControleEstoque.qComb, i.gControleEstoque.uComb);
                });
        break;
    case E::teSolicApropCredBensServicos:
        for (const auto& item : d.gCredito) {
            TMcXmlNode* g = det.AddChild(QStringLiteral("gCredito"));
            g->SetAttribute(QStringLiteral("nItem"), QString::number(item->nItem));
            g->AppendChild(campo(T::tcxDecimal2, "HP25", "vCredIBS", 1, 15, 1, item->vCredIBS));
            g->AppendChild(campo(T::tcxDecimal2, "HP26", "vCredCBS", 1, 15, 1, item->vCredCBS));
        }
        if (d.gCredito.Count() > 990)
            alertaOcorrencias("gCredito", 990);
        break;
    case E::teManifPedTransfCredIBSSucessao:
    case E::teManifPedTransfCredCBSSucessao:
        det.AppendChild(
            campo(T::tcxTexto, "P23", "indAceitacao", 1, 1, 1, IndAceitacaoToString(d.indAceitacao())));
        break;
    case E::teAtualizacaoDataPrevisaoEntrega:
        det.AppendChild(
            campo(T::tcxData, "P23", "dPrevEntrega", 10, 10, 1, TMcVariant::DataHora(d.dPrevEntrega)));
        break;
    default:
        break;
    }
}

bool TEventoNFe::LerXMLDeArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EMcException(QStringLiteral("Não foi possível abrir o arquivo: ") + caminho);
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
    QStringList limpas;
    for (const QString& l : linhas)
        limpas.append(l.endsWith(u'\r') ? l.chopped(1) : l);
    return LerXMLDeString(limpas.join(QStringLiteral("\r\n")));
}

bool TEventoNFe::LerXMLDeString(const QString& xml) {
    TRetEventoNFe leitor;
    leitor.XmlRetorno = xml;
    const bool ok = leitor.LerXml();

    TInfEventoCollectionItem& item = *Evento.New();
    item.XML = xml;
    TInfEvento& ev = item.infEvento;
    const TInfEvento& lido = leitor.infEvento;
    ev.Id = lido.Id;
    ev.cOrgao = lido.ObterCOrgao();
    ev.tpAmb = lido.tpAmb;
    ev.CNPJ = lido.CNPJ;
    ev.chNFe = lido.chNFe;
    ev.dhEvento = lido.dhEvento;
    ev.dhEventoOffset = lido.dhEventoOffset;
    ev.tpEvento = lido.tpEvento;
    ev.nSeqEvento = lido.nSeqEvento;
    ev.versaoEvento = lido.versaoEvento;
    CopiarDetEvento(lido.detEvento, ev.detEvento);
    item.signature.Assign(leitor.signature);

    if (leitor.retEvento.Count() > 0) {
        const TRetInfEvento& r = leitor.retEvento.Items(0)->RetInfEvento;
        TRetInfEvento& d = item.RetInfEvento;
        d.Id = r.Id;
        d.tpAmb = r.tpAmb;
        d.verAplic = r.verAplic;
        d.cOrgao = r.cOrgao;
        d.cStat = r.cStat;
        d.xMotivo = r.xMotivo;
        d.chNFe = r.chNFe;
        d.tpEvento = r.tpEvento;
        d.xEvento = r.xEvento;
        d.nSeqEvento = r.nSeqEvento;
        d.cOrgaoAutor = r.cOrgaoAutor;
        d.CNPJDest = r.CNPJDest;
        d.emailDest = r.emailDest;
        d.dhRegEvento = r.dhRegEvento;
        d.dhRegEventoOffset = r.dhRegEventoOffset;
        d.nProt = r.nProt;
        d.XML = r.XML;
    }
    return ok;
}

TPartesEnvEvento SepararEventos(const QString& envEvento) {
    static const QString inicio = QStringLiteral("<evento ");
    static const QString fim = QStringLiteral("</evento>");
    TPartesEnvEvento r;
    qsizetype i = envEvento.indexOf(inicio);
    r.cabecalho = i < 0 ? envEvento : envEvento.left(i);
    while (i >= 0) {
        const qsizetype f = envEvento.indexOf(fim, i);
        if (f < 0)
            break;
        r.eventos.append(envEvento.mid(i, f + fim.size() - i));
        i = envEvento.indexOf(inicio, f);
    }
    return r;
}

QString MontarEnvEvento(const QString& cabecalho, const QString& eventosAssinados) {
    static const QString fecha = QStringLiteral("</envEvento>");
    const qsizetype decl = eventosAssinados.indexOf(QStringLiteral("?>"));
    if (decl < 0)
        return cabecalho + eventosAssinados + fecha;
    return eventosAssinados.left(decl + 2) + cabecalho + eventosAssinados.mid(decl + 2) + fecha;
}

} // namespace nfe
