#include "dfe/xml/McXmlLeitura.h"

#include "dfe/xml/McXmlCampos.h"
#include "platform/core/Texto.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"

namespace dfe::xml {

const TMcXmlNode* Filho(const TMcXmlNode* no, const QString& nome) {
    return no ? no->Children().FindByLocalName(nome) : nullptr;
}

const TMcXmlNode* Filho(const TMcXmlNode* no, const char* nome) {
    return Filho(no, QString::fromLatin1(nome));
}

QString Texto(const TMcXmlNode* no, const QString& nome) {
    const TMcXmlNode* f = Filho(no, nome);
    return f ? TrimMc(f->GetContent()) : QString();
}

QString Texto(const TMcXmlNode* no, const char* nome) {
    return Texto(no, QString::fromLatin1(nome));
}

QString Atributo(const TMcXmlNode* no, const char* nome) {
    const TMcXmlAttribute* a = no ? no->Attributes().Find(QString::fromLatin1(nome)) : nullptr;
    return a ? TrimMc(a->GetContent()) : QString();
}

TDateTime DataHora(const QString& texto) {
    TDateTime d = 0;
    return ParseDataHora(texto.trimmed(), OrdemData::AMD, d) == ResultadoData::Ok ? d : 0;
}

int Inteiro(const TMcXmlNode* no, const char* nome) {
    return int(LerInteiroCampo(Texto(no, nome), false));
}

const TMcXmlNode* AbrirResposta(TMcXmlDocument& doc, const QString& texto, TTipoXmlExterno tipo) {
    doc.LoadFromXml(texto, tipo);
    return doc.Root();
}

TCabecalhoResposta LerCabecalho(const TMcXmlNode* no) {
    TCabecalhoResposta c;
    c.versao = Atributo(no, "versao");
    c.tpAmb = Texto(no, "tpAmb");
    c.verAplic = Texto(no, "verAplic");
    c.cStat = Inteiro(no, "cStat");
    c.xMotivo = Texto(no, "xMotivo");
    c.cUF = Inteiro(no, "cUF");
    return c;
}

} // namespace dfe::xml

QString TextoDoElemento(const QString& xml, const QString& tag) {
    const QString abre = u'<' + tag;
    qsizetype i = 0;
    while ((i = xml.indexOf(abre, i)) >= 0) {
        const qsizetype depois = i + abre.size();
        if (depois < xml.size() && (xml[depois] == u'>' || xml[depois] == u' ')) {
            const qsizetype fimAbertura = xml.indexOf(u'>', depois);
            if (fimAbertura < 0)
                return {};
            if (xml[fimAbertura - 1] == u'/')
                return {};
            const qsizetype fecha = xml.indexOf(QStringLiteral("</") + tag + u'>', fimAbertura);
            return fecha < 0 ? QString() : xml.mid(fimAbertura + 1, fecha - fimAbertura - 1);
        }
        i = depois;
    }
    return {};
}

QString ElementoDoTexto(const QString& xml, const QString& tag) {
    const QString abre = u'<' + tag;
    qsizetype i = 0;
    while ((i = xml.indexOf(abre, i)) >= 0) {
        const qsizetype depois = i + abre.size();
        if (depois < xml.size() && (xml[depois] == u'>' || xml[depois] == u' ')) {
            const qsizetype fimAbertura = xml.indexOf(u'>', depois);
            if (fimAbertura < 0)
                return {};
            if (xml[fimAbertura - 1] == u'/')
                return xml.mid(i, fimAbertura + 1 - i);
            const QString fecha = QStringLiteral("</") + tag + u'>';
            const qsizetype f = xml.indexOf(fecha, fimAbertura);
            return f < 0 ? QString() : xml.mid(i, f + fecha.size() - i);
        }
        i = depois;
    }
    return {};
}
