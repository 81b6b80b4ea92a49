#pragma once
// The register lookup's answer as the state services write it, one suite for every family that asks it
// (NF-e, CT-e: the same NF-e layout): the genuine answer with several registrations of the taxpayer (one
// with every group at its longest, one closed with its optional groups and address absent and a CNPJ
// written without its leading zero, one of a person by CPF with part of an address), and that answer
// rewritten as its layout never writes it, each rewriting one a reader taking an element by its local
// name alone, or trimming it, would still take (and one naming a version whose layout is not carried). The
// genuine answer is read whole, every field compared with its element; a rewritten one is refused before
// anything is read: the user told, nothing taken.
#include "dfe/McDFeException.h"
#include "dfe/mensagens/McDFeConsCad.h"
#include "platform/dfeutil/McDateTime.h"
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include <QByteArray>
#include <QDate>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace testsupport::sefaz {

namespace cadastro {

// A registration as the authority writes it; an empty value leaves its element out.
struct InfCad {
    QString IE, CNPJ, CPF, UF, cSit, indCredNFe, indCredCTe, xNome, xFant, xRegApur, CNAE, dIniAtiv, dUltSit,
        dBaixa, IEUnica, IEAtual;
    bool ender = false;
    QString xLgr, nro, xCpl, xBairro, cMun, xMun, CEP;
};

inline QString Longo(const QString& inicio, int tamanho) {
    QString r = inicio;
    while (r.size() < tamanho)
        r += QStringLiteral(" ÁÇÃO&");
    return r.left(tamanho).trimmed();
}

// The asked taxpayer's registrations (its CNPJ first); the layout's CNPJ is digits only (no letters).
inline std::vector<InfCad> Registros(const QString& cnpj) {
    InfCad completo;
    completo.IE = QStringLiteral("12345678901234");
    completo.CNPJ = cnpj;
    completo.UF = QStringLiteral("SP");
    completo.cSit = QStringLiteral("1");
    completo.indCredNFe = QStringLiteral("2");
    completo.indCredCTe = QStringLiteral("3");
    completo.xNome = Longo(QStringLiteral("COMÉRCIO DE ALIMENTOS & BEBIDAS SÃO JOÃO"), 60);
    completo.xFant = Longo(QStringLiteral("EMPÓRIO SÃO JOÃO"), 60);
    completo.xRegApur = Longo(QStringLiteral("NORMAL - REGIME PERIÓDICO DE APURAÇÃO"), 60);
    completo.CNAE = QStringLiteral("4711302");
    completo.dIniAtiv = QStringLiteral("2005-06-13");
    completo.dUltSit = QStringLiteral("2019-03-01");
    completo.IEUnica = QStringLiteral("12345678901299");
    completo.IEAtual = QStringLiteral("12345678901288");
    completo.ender = true;
    completo.xLgr = Longo(QStringLiteral("AVENIDA DOUTOR JOSÉ BONIFÁCIO DE ANDRADA E SILVA"), 255);
    completo.nro = Longo(QStringLiteral("1500 BLOCO B"), 60);
    completo.xCpl = Longo(QStringLiteral("SALA 1203 - EDIFÍCIO CENTRAL"), 60);
    completo.xBairro = Longo(QStringLiteral("JARDIM PAULISTA"), 60);
    completo.cMun = QStringLiteral("3550308");
    completo.xMun = Longo(QStringLiteral("SÃO PAULO"), 60);
    completo.CEP = QStringLiteral("01310100");

    InfCad baixado;
    baixado.IE = QStringLiteral("123456789");
    baixado.CNPJ = QStringLiteral("4252011000110");
    baixado.UF = QStringLiteral("SP");
    baixado.cSit = QStringLiteral("0");
    baixado.indCredNFe = QStringLiteral("0");
    baixado.indCredCTe = QStringLiteral("4");
    baixado.xNome = QStringLiteral("FILIAL ENCERRADA LTDA");
    baixado.dBaixa = QStringLiteral("2021-12-31");

    InfCad pessoa;
    pessoa.IE = QStringLiteral("ISENTO");
    pessoa.CPF = QStringLiteral("123456789");
    pessoa.UF = QStringLiteral("MG");
    pessoa.cSit = QStringLiteral("1");
    pessoa.indCredNFe = QStringLiteral("1");
    pessoa.indCredCTe = QStringLiteral("0");
    pessoa.xNome = QStringLiteral("JOSÉ DA SILVA");
    pessoa.ender = true;
    pessoa.cMun = QStringLiteral("3106200");
    pessoa.xMun = QStringLiteral("BELO HORIZONTE");
    return {completo, baixado, pessoa};
}

inline QByteArray Escrever(const InfCad& c) {
    QByteArray x = "<infCad>";
    const auto campo = [&x](const char* nome, const QString& valor) {
        if (!valor.isEmpty())
            x += xml::Tag(nome, valor);
    };
    campo("IE", c.IE);
    campo("CNPJ", c.CNPJ);
    campo("CPF", c.CPF);
    campo("UF", c.UF);
    campo("cSit", c.cSit);
    campo("indCredNFe", c.indCredNFe);
    campo("indCredCTe", c.indCredCTe);
    campo("xNome", c.xNome);
    campo("xFant", c.xFant);
    campo("xRegApur", c.xRegApur);
    campo("CNAE", c.CNAE);
    campo("dIniAtiv", c.dIniAtiv);
    campo("dUltSit", c.dUltSit);
    campo("dBaixa", c.dBaixa);
    campo("IEUnica", c.IEUnica);
    campo("IEAtual", c.IEAtual);
    if (c.ender) {
        x += "<ender>";
        campo("xLgr", c.xLgr);
        campo("nro", c.nro);
        campo("xCpl", c.xCpl);
        campo("xBairro", c.xBairro);
        campo("cMun", c.cMun);
        campo("xMun", c.xMun);
        campo("CEP", c.CEP);
        x += "</ender>";
    }
    return x + "</infCad>";
}

// The answer's registrations taken out (they close its infCons).
inline QByteArray SemRegistros(const QByteArray& infCons) {
    const qsizetype i = infCons.indexOf("<infCad>");
    return i < 0 ? infCons : infCons.left(i) + infCons.mid(infCons.indexOf("</infCons>"));
}

// The authority's answer with these registrations in place of its own.
inline QByteArray ComRegistros(const QByteArray& retorno, const QString& cnpj) {
    QByteArray r = xml::TrocarTexto(SemRegistros(retorno), QStringLiteral("cStat"), QStringLiteral("112"));
    r = xml::TrocarTexto(r, QStringLiteral("xMotivo"),
                         QStringLiteral("Consulta cadastro com mais de uma ocorrência"));
    QByteArray todos;
    for (const InfCad& c : Registros(cnpj))
        todos += Escrever(c);
    return r.replace("</infCons>", todos + "</infCons>");
}

inline TDateTime Data(const QString& texto) {
    return texto.isEmpty() ? 0 : CodificarDataHora(QDate::fromString(texto, Qt::ISODate), QTime(0, 0));
}
inline QString Preenchido(const QString& doc, int tamanho) {
    return doc.isEmpty() ? doc : doc.rightJustified(tamanho, u'0');
}

// Every field the reader takes, against the element it was written in.
inline void ConferirRegistros(const TRetConsCad& r, const QString& cnpj) {
    const std::vector<InfCad> esperados = Registros(cnpj);
    ASSERT_EQ(r.InfCad.Count(), int(esperados.size()));
    for (int n = 0; n < r.InfCad.Count(); ++n) {
        SCOPED_TRACE(n);
        const InfCad& e = esperados[std::size_t(n)];
        const TInfCadCollectionItem& i = *r.InfCad[n];
        EXPECT_EQ(i.IE, e.IE);
        EXPECT_EQ(i.CNPJ, Preenchido(e.CNPJ, 14));
        EXPECT_EQ(i.CPF, Preenchido(e.CPF, 11));
        EXPECT_EQ(i.UF, e.UF);
        EXPECT_EQ(i.cSit, e.cSit.toInt());
        EXPECT_EQ(i.indCredNFe, e.indCredNFe.toInt());
        EXPECT_EQ(i.indCredCTe, e.indCredCTe.toInt());
        EXPECT_EQ(i.xNome, e.xNome);
        EXPECT_EQ(i.xFant, e.xFant);
        EXPECT_EQ(i.xRegApur, e.xRegApur);
        EXPECT_EQ(i.CNAE, e.CNAE.toInt());
        EXPECT_EQ(i.dIniAtiv, Data(e.dIniAtiv));
        EXPECT_EQ(i.dUltSit, Data(e.dUltSit));
        EXPECT_EQ(i.dBaixa, Data(e.dBaixa));
        EXPECT_EQ(i.IEUnica, e.IEUnica);
        EXPECT_EQ(i.IEAtual, e.IEAtual);
        EXPECT_EQ(i.xLgr, e.xLgr);
        EXPECT_EQ(i.nro, e.nro);
        EXPECT_EQ(i.xCpl, e.xCpl);
        EXPECT_EQ(i.xBairro, e.xBairro);
        EXPECT_EQ(i.cMun, e.cMun.toInt());
        EXPECT_EQ(i.xMun, e.xMun);
        EXPECT_EQ(i.CEP, e.CEP);
    }
}

} // namespace cadastro

// A rewriting of the genuine answer; `aceita`: the answer is read.
struct CasoCadastro {
    const char* nome;
    std::function<QByteArray(const QByteArray&)> reescrever;
    bool aceita;
};

inline const CasoCadastro kRespostasCadastro[] = {
    {"genuína, três registros", [](const QByteArray& r) { return r; }, true},
    // xs:token values: the schema reads them without the blanks and line breaks around them.
    {"valores xs:token entre brancos",
     [](const QByteArray& r) {
         static const QRegularExpression token(QStringLiteral("<(cSit|xRegApur|CNAE|CEP)>([^<]*)</\\1>"));
         const QString uf = xml::Texto(r, QStringLiteral("UF"));
         return QString::fromUtf8(xml::TrocarTexto(r, QStringLiteral("UF"), u' ' + uf + u'\n', true))
             .replace(token, QStringLiteral("<\\1>\n \\2\t </\\1>"))
             .toUtf8();
     },
     true},
    {"cStat escondido entre comentários antes do verdadeiro",
     [](QByteArray r) {
         return r.replace("<cStat>", "<!--<infCad>--><cStat>259</cStat><!--</infCad>--><cStat>");
     },
     false},
    {"espaços em volta de cStat",
     [](const QByteArray& r) {
         return xml::TrocarTexto(r, QStringLiteral("cStat"),
                                 u' ' + xml::Texto(r, QStringLiteral("cStat")) + u' ');
     },
     false},
    {"espaços em volta do CNPJ",
     [](const QByteArray& r) {
         return xml::TrocarTexto(r, QStringLiteral("CNPJ"),
                                 u' ' + xml::Texto(r, QStringLiteral("CNPJ")) + u' ', true);
     },
     false},
    {"xNome em outro namespace",
     [](QByteArray r) {
         const qsizetype i = r.indexOf("<xNome>");
         const qsizetype f = r.indexOf("</xNome>", i);
         return r.replace(f, 8, "</z:xNome>").replace(i, 7, "<z:xNome xmlns:z=\"urn:outro\">");
     },
     false},
    {"versão que o leiaute não tem",
     [](QByteArray r) { return r.replace("versao=\"2.00\"", "versao=\"3.00\""); }, false},
    {"segundo infCons",
     [](QByteArray r) {
         const qsizetype i = r.indexOf("<infCons>");
         const qsizetype f = r.indexOf("</infCons>") + 10;
         const QByteArray outro = cadastro::SemRegistros(
             xml::TrocarTexto(r.mid(i, f - i), QStringLiteral("cStat"), QStringLiteral("259")));
         return r.insert(f, outro);
     },
     false},
};

// Each row through a family's register lookup `s` (a TDFeConsultaCadastro) asking `cnpj`, the answers of
// `sefaz` rewritten on their way.
template <class Servico>
void ConferirRespostasCadastro(Servico& s, AutoridadeFalsa& sefaz, const QString& cnpj) {
    const QString servico = QStringLiteral("CadConsultaCadastro4");
    for (const CasoCadastro& caso : kRespostasCadastro) {
        SCOPED_TRACE(caso.nome);
        sefaz.reescrever(servico, [&caso, cnpj](const Pedido&, const QByteArray& r) {
            return caso.reescrever(cadastro::ComRegistros(r, cnpj));
        });
        s.CNPJ = cnpj;
        if (caso.aceita) {
            ASSERT_TRUE(s.Executar()) << s.Msg.toStdString();
            EXPECT_EQ(s.cStat, 112);
            EXPECT_EQ(s.versao, QStringLiteral("2.00"));
            EXPECT_EQ(s.RetConsCad->CNPJ, cnpj);
            EXPECT_EQ(s.RetConsCad->UF, QStringLiteral("SP"));
            EXPECT_EQ(s.xMotivo, QStringLiteral("Consulta cadastro com mais de uma ocorrência"));
            EXPECT_GT(s.dhCons, 0);
            EXPECT_EQ(s.cUF, 35);
            cadastro::ConferirRegistros(*s.RetConsCad, cnpj);
            continue;
        }
        QString erro;
        try {
            s.Executar();
        } catch (const EMcDFeException& e) {
            erro = e.Message();
        }
        EXPECT_TRUE(
            erro.startsWith(QStringLiteral("A resposta da SEFAZ não segue o leiaute e foi descartada; "
                                           "nada foi alterado.")))
            << erro.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("retConsCad"))) << erro.toStdString();
        EXPECT_EQ(s.cStat, 0);
        EXPECT_TRUE(s.xMotivo.isEmpty());
        EXPECT_TRUE(s.versao.isEmpty());
        EXPECT_EQ(s.RetConsCad->cStat, 0);
        EXPECT_EQ(s.RetConsCad->InfCad.Count(), 0);
    }
    sefaz.reescrever(servico, nullptr);
}

} // namespace testsupport::sefaz
