#include "app/api/KdConsultaCNPJ.h"

#include "app/api/KdAPI.h"
#include "app/base/Instalacao.h"
#include "app/base/KdBase.h"
#include "platform/core/Excecao.h"
#include "platform/util/DocumentosBR.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// A member's value as text. A record fills what it has: a member it lacks (or null) reads as empty; one
// that is not a plain value (an object, a list) means the answer is no registry record.
QString Membro(const QJsonObject& obj, const char* nome) {
    const QJsonValue v = obj.value(QLatin1String(nome));
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return v.toVariant().toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    default:
        throw Exception(QStringLiteral("Campo \"%1\" inválido").arg(QLatin1String(nome)));
    }
}

QString Aparado(const QJsonObject& obj, const char* nome) {
    return Membro(obj, nome).trimmed();
}

// Brazilian short date: day/month/year; a text that is no such date gives no date.
TDateTime LerData(const QString& texto) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const auto m = re.match(texto);
    if (!m.hasMatch())
        return 0;
    int ano = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        ano += ano < 50 ? 2000 : 1900;
    const QDate d(ano, m.captured(2).toInt(), m.captured(1).toInt());
    return d.isValid() ? QDateToDateTime(d) : 0;
}

void Preencher(const QString& digitos, TDadosEmpresa& dados) {
    net::RequisicaoHttp r =
        KdRede::Requisicao("GET", KdConsultaCNPJ::EnderecoServico() + QStringLiteral("v1/cnpj/") + digitos);
    r.seguirRedirecionamentos = true;
    const net::RespostaHttp resp = KdRede::Executar(r);
    if (resp.codigoHttp != 200)
        throw Exception(QStringLiteral("Status HTTP %1").arg(resp.codigoHttp));
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(resp.corpo, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        throw Exception(pe.errorString());
    const QJsonObject o = doc.object();
    // The registry's refusals come with status 200 too: an answer without a name is no company's record.
    if (!o.value(QLatin1String("nome")).isString())
        throw Exception(QStringLiteral("Campo \"nome\" ausente"));
    // Assigned one by one as read: a failure keeps what was already filled.
    dados.Nome = Aparado(o, "nome");
    dados.Fantasia = Aparado(o, "fantasia");
    dados.Logradouro = Aparado(o, "logradouro");
    dados.Numero = Aparado(o, "numero");
    dados.Complemento = Aparado(o, "complemento");
    dados.Bairro = Aparado(o, "bairro");
    dados.CEP = TKdBase::ConverterInteiro(TKdBase::ExtrairNumeros(Membro(o, "cep"), false));
    dados.UF = Aparado(o, "uf");
    dados.Municipio = Aparado(o, "municipio");
    dados.Telefone = Aparado(o, "telefone");
    dados.Telefone2.clear();
    dados.Abertura = LerData(Membro(o, "abertura"));
    dados.Email = Aparado(o, "email");
}

} // namespace

namespace KdConsultaCNPJ {

QString EnderecoServico() {
    QString e = Instalacao::valor(QStringLiteral("CONSULTA CNPJ ENDERECO"),
                                  QStringLiteral("https://receitaws.com.br/"))
                    .trimmed();
    if (!e.endsWith(u'/'))
        e += u'/';
    return e;
}

QString PaginaReceita() {
    return Instalacao::valor(
        QStringLiteral("CONSULTA CNPJ PAGINA"),
        QStringLiteral("https://solucoes.receita.fazenda.gov.br/Servicos/cnpjreva/cnpjreva_solicitacao.asp"));
}

} // namespace KdConsultaCNPJ

bool ConsultarCNPJ(const QString& cnpj, TDadosEmpresa& dados) {
    // A valid alphanumeric CNPJ is asked for with its letters.
    QString d = util::CNPJouCPFCompacto(cnpj);
    if (d == u"0")
        d.clear();
    try {
        Preencher(d, dados);
        return true;
    } catch (const std::exception&) {
        TKdBase::MostrarAviso(QStringLiteral("Não foi possivel o carregamento de dados automático!\r"
                                             "Você será direcionado para o site da receita!"));
        TKdBase::AbrirURL(KdConsultaCNPJ::PaginaReceita());
    }
    return false;
}
