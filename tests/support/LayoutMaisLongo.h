#pragma once
// A report layout filled at the longest its data holds. The fields come from the layout itself: every data
// field of every band (headers, group heads and sums, details, summaries, sub-reports) and every label a
// layout fills from a field (named RLDBText followed by the field); each takes the longest value its source
// column holds, as the schema defines the column. A field added to a layout is filled without a word here;
// one whose source cannot be told is reported, never left empty.
#include "app/relatorios/ApoioRelatorios.h"
#include "database/schema/Esquema.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/report/Controles.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Secao.h"
#include "tests/support/TextosMaisLongos.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <memory>
#include <vector>

namespace testsupport {

// Where a layout's values come from: the tables its opener reads, in the order a field's name is looked up
// in them (a list of its own for a dataset read from other tables), and the fields its query names
// otherwise: a column ("USUARIO": "USUARIOS.NOME"), a computed value's type ("ATRAZO": "INTEGER",
// "ENDERECO": "VARCHAR(185)"), or the columns of a field printed from several
// ("TELEFONES": "TEL1=CLIENTES.TEL1 TEL2=CLIENTES.TEL2").
struct OrigemLayout {
    QStringList tabelas;
    QHash<QString, QString> apelidos;
    std::vector<std::pair<const TMemDataset*, QStringList>> tabelasDosDados = {};
};

// A party's document at its longest: a CNPJ with letters.
inline const QString kDocumentoMaisLongo = QStringLiteral("12ABC34501DE35");

struct LayoutPreenchido {
    QStringList textos;    // every text value, as it must read back
    QStringList semOrigem; // fields whose source column was not found
};

namespace detalhe_layout {

struct Secao {
    TMemDataset* dados = nullptr;
    QStringList campos;
};

inline void CamposDe(const std::vector<std::unique_ptr<relatorio::Controle>>& controles,
                     QStringList& campos) {
    for (const auto& c : controles) {
        if (const auto* d = dynamic_cast<const relatorio::CampoDados*>(c.get())) {
            if (!d->campo().isEmpty())
                campos << d->campo().toUpper();
        } else if (dynamic_cast<const relatorio::Rotulo*>(c.get()) &&
                   c->nome().startsWith(QStringLiteral("RLDBText"))) {
            campos << c->nome().mid(8).toUpper();
        }
        if (const auto* p = dynamic_cast<const relatorio::Painel*>(c.get()))
            CamposDe(p->controles(), campos);
    }
}

inline void Percorrer(const relatorio::Secao& s, std::vector<Secao>& saida) {
    Secao d;
    if (const auto* f = dynamic_cast<const kdrel::TFonteBuf*>(s.fonteDados()))
        // The layout owns its datasets; the fixture fills them as the layout's opener does.
        d.dados = const_cast<TMemDataset*>(&f->dados());
    for (const auto& b : s.bandas())
        CamposDe(b->controles(), d.campos);
    for (const auto& g : s.grupos()) {
        for (const auto& b : g->cabecalhos())
            CamposDe(b->controles(), d.campos);
        for (const auto& b : g->rodapes())
            CamposDe(b->controles(), d.campos);
    }
    const size_t aqui = saida.size();
    saida.push_back(d);
    for (const auto& item : s.corpo()) {
        if (item.banda)
            CamposDe(item.banda->controles(), saida[aqui].campos);
        if (item.subDetalhe)
            Percorrer(*item.subDetalhe, saida);
    }
    saida[aqui].campos.removeDuplicates();
    // A report without data of its own heads its page with the first row of its first list.
    if (!saida[aqui].dados && saida.size() > aqui + 1) {
        saida[aqui + 1].campos += saida[aqui].campos;
        saida[aqui + 1].campos.removeDuplicates();
        saida[aqui].campos.clear();
    }
}

inline const esquema::TColunaTabela* Coluna(const QString& tabela, const QString& nome) {
    for (const esquema::TColunaTabela& c : esquema::ColunasTabelas())
        if (c.tabela == tabela.toUpper() && c.nome == nome.toUpper())
            return &c;
    return nullptr;
}

// A computed value's column: "TYPE" or "TYPE(n)" or "TYPE(n,m)".
inline const esquema::TColunaTabela* Calculada(const QString& nome, const QString& tipo) {
    static std::vector<std::unique_ptr<esquema::TColunaTabela>> feitas;
    static const QRegularExpression forma(QStringLiteral("^(\\w+)(?:\\((\\d+)(?:,(\\d+))?\\))?$"));
    const auto m = forma.match(tipo);
    if (!m.hasMatch())
        return nullptr;
    feitas.push_back(std::make_unique<esquema::TColunaTabela>(
        esquema::TColunaTabela{{}, nome, m.captured(1), m.captured(2).toInt(), m.captured(3).toInt()}));
    return feitas.back().get();
}

inline bool EhDocumento(const QString& nome) {
    static const QStringList nomes = {QStringLiteral("CNPJ"), QStringLiteral("CPF"), QStringLiteral("DOC"),
                                      QStringLiteral("CNPJCPF"), QStringLiteral("CNPJ_CPF")};
    return nomes.contains(nome);
}

// The longest value of a column; `semente` tells the texts of different fields apart.
inline TValorSQL ValorMaisLongo(const esquema::TColunaTabela& c, int semente, QStringList& textos) {
    using T = TValorSQL::Tipo;
    TValorSQL v;
    const QString tipo = c.tipo;
    if (tipo == u"VARCHAR" || tipo == u"CHAR") {
        v.tipo = T::Texto;
        if (EhDocumento(c.nome) && c.tamanho >= kDocumentoMaisLongo.size()) {
            v.texto = kDocumentoMaisLongo;
        } else {
            v.texto = TextoNumerado(QStringLiteral("W"), c.tamanho, semente);
            textos << v.texto;
        }
    } else if (tipo == u"NUMERIC" || tipo == u"DECIMAL") {
        v.tipo = T::Inteiro;
        v.escala = c.escala;
        int64_t n = 0;
        for (int i = 0; i < c.tamanho; ++i)
            n = n * 10 + 9;
        v.inteiro = n;
    } else if (tipo == u"INTEGER") {
        v.tipo = T::Inteiro;
        v.inteiro = 2147483647;
    } else if (tipo == u"SMALLINT") {
        v.tipo = T::Inteiro;
        v.inteiro = 32767;
    } else if (tipo == u"BIGINT") {
        v.tipo = T::Inteiro;
        v.inteiro = 999999999999999999LL;
    } else if (tipo == u"DATE") {
        v.tipo = T::Data;
        v.real = QDateToDateTime(QDate(2026, 12, 28));
    } else if (tipo == u"TIME") {
        v.tipo = T::Hora;
        v.real = QTimeToDateTime(QTime(23, 58, 58));
    } else if (tipo == u"TIMESTAMP") {
        v.tipo = T::DataHora;
        v.real = QDateTimeToDateTime(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)));
    } else if (tipo == u"BOOLEAN") {
        v.tipo = T::Booleano;
        v.booleano = true;
    } else {
        v.tipo = T::Texto;
        v.texto = TextoNumerado(QStringLiteral("W"), 200, semente);
        textos << v.texto;
    }
    return v;
}

} // namespace detalhe_layout

// Fills every dataset of the layout's report with `linhas` rows, each field at the longest its source holds.
inline LayoutPreenchido PreencherMaisLongo(const relatorio::Relatorio& relatorio, const OrigemLayout& origem,
                                           int linhas = 3) {
    using namespace detalhe_layout;
    std::vector<Secao> secoes;
    Percorrer(relatorio, secoes);
    LayoutPreenchido r;
    int semente = 1;
    for (const Secao& s : secoes) {
        if (!s.dados || s.campos.isEmpty())
            continue;
        std::vector<TMemDataset::TFieldDef> defs;
        std::vector<TValorSQL> valores;
        for (const QString& campo : s.campos) {
            // The columns the field is printed from.
            QList<std::pair<QString, const esquema::TColunaTabela*>> colunas;
            if (origem.apelidos.contains(campo)) {
                for (const QString& parte : origem.apelidos.value(campo).split(u' ', Qt::SkipEmptyParts)) {
                    const QString nome = parte.contains(u'=') ? parte.section(u'=', 0, 0) : campo;
                    const QString fonte = parte.section(u'=', -1);
                    colunas << std::make_pair(
                        nome, fonte.contains(u'.') ? Coluna(fonte.section(u'.', 0, 0), fonte.section(u'.', 1))
                                                   : Calculada(nome, fonte));
                }
            } else {
                QStringList tabelas = origem.tabelas;
                for (const auto& [dados, proprias] : origem.tabelasDosDados)
                    if (dados == s.dados)
                        tabelas = proprias;
                const esquema::TColunaTabela* achada = nullptr;
                for (const QString& t : tabelas)
                    if ((achada = Coluna(t, campo)))
                        break;
                colunas << std::make_pair(campo, achada);
            }
            for (const auto& [nome, coluna] : colunas) {
                if (!coluna) {
                    r.semOrigem << campo;
                    continue;
                }
                TValorSQL v = ValorMaisLongo(*coluna, semente, r.textos);
                semente += 1000;
                defs.push_back({nome, v.tipo == TValorSQL::Tipo::Texto ? TValorSQL::Tipo::Texto : v.tipo,
                                v.tipo == TValorSQL::Tipo::Texto ? int(v.texto.size()) : 0});
                valores.push_back(v);
            }
        }
        s.dados->DefinirCampos(defs);
        for (int i = 0; i < linhas; ++i)
            s.dados->AdicionarRegistro(valores);
        s.dados->First();
    }
    r.semOrigem.removeDuplicates();
    return r;
}

} // namespace testsupport
