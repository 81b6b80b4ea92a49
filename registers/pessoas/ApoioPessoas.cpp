#include "registers/pessoas/ApoioPessoas.h"

#include "app/base/KdBase.h"
#include "database/Operacao.h"
#include "database/TextoBanco.h"
#include "platform/dataset/MemDataset.h"
#include "platform/util/DocumentosBR.h"

#include <limits>

namespace pessoas {

QString NomeTabela(TTabela tabela) {
    return tabela == TTabela::Clientes ? QStringLiteral("CLIENTES") : QStringLiteral("FORNECEDORES");
}

bool ColunaVerificavel(const QString& campo) {
    static const QStringList colunas = {QStringLiteral("CNPJ"), QStringLiteral("CPF"), QStringLiteral("IE"),
                                        QStringLiteral("RAZAO"), QStringLiteral("FANTASIA")};
    return colunas.contains(campo);
}

QString Digitos(const QString& texto, int n) {
    QString d = TKdBase::ExtrairNumeros(texto, false);
    if (d == QStringLiteral("0"))
        d.clear();
    return d.left(n);
}

QString CNPJCompacto(const QString& texto) {
    const QString c = util::CNPJouCPFCompacto(texto);
    return c == QStringLiteral("0") ? QString() : c.left(14);
}

QString AparaCorta(const QString& texto, int n) {
    return textobanco::cortar(textobanco::aparar(texto), n);
}

void CarregarUFs(TComboItens& combo) {
    EmOperacao(*dm().Transacao, QString(), TFimTransacao::Commit, [&] { dm().CarregarUFs(combo); });
}

void CarregarMunicipios(TComboItens& combo, const QString& uf) {
    EmOperacao(*dm().Transacao, QString(), TFimTransacao::Commit,
               [&] { dm().CarregarMunicipios(combo, uf); });
}

TAlternativas AlternativasBusca(const QString& texto) {
    TAlternativas a;
    a.digitos = TKdBase::ExtrairNumeros(texto, true);
    const auto n = a.digitos.size();
    if (n >= 1 && n <= 10) {
        // Ten digits may pass the range of the ID: then that alternative is left out.
        bool ok = false;
        const qlonglong v = a.digitos.toLongLong(&ok);
        if (ok && v <= std::numeric_limits<int>::max()) {
            a.id = true;
            a.valorId = int(v);
        }
    }
    a.cpf = n >= 1 && n <= 11;
    a.cnpjFone = n >= 1 && n <= 14;
    return a;
}

int Buscar(TTabela tabela, TMemDataset& destino, const QString& texto, bool ativos, const QString& mensagem) {
    const TAlternativas a = AlternativasBusca(texto);
    // Built from fixed pieces only: what was typed travels as parameters.
    QString sql =
        QStringLiteral("SELECT ID, CASE WHEN CHAR_LENGTH(COALESCE(CNPJ, '')) > 0 THEN CNPJ ELSE CPF "
                       "END AS DOC, RAZAO, FANTASIA FROM ") +
        NomeTabela(tabela) +
        QStringLiteral(" WHERE ATIVO = :ATIVO AND (RAZAO CONTAINING :NOME OR FANTASIA CONTAINING :NOME");
    if (a.id)
        sql += QStringLiteral(" OR ID = :ID");
    if (a.cpf)
        sql += QStringLiteral(" OR CPF STARTING WITH :CPF");
    if (a.cnpjFone)
        sql += QStringLiteral(" OR CNPJ STARTING WITH :CNPJ OR TEL1 CONTAINING :TEL OR TEL2 CONTAINING :TEL");
    sql += QStringLiteral(") ORDER BY RAZAO");
    EmOperacao(*dm().Transacao, mensagem, TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(sql);
        q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativos);
        // Cut to the size of RAZAO and FANTASIA: a longer text cannot fail the query.
        q.ParamByName(QStringLiteral("NOME")).SetAsString(textobanco::aparar(texto).left(60));
        if (a.id)
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(a.valorId);
        if (a.cpf)
            q.ParamByName(QStringLiteral("CPF")).SetAsString(a.digitos);
        if (a.cnpjFone) {
            q.ParamByName(QStringLiteral("CNPJ")).SetAsString(a.digitos);
            q.ParamByName(QStringLiteral("TEL")).SetAsString(a.digitos);
        }
        q.Open();
        CopiarConsulta(q, destino);
    });
    return destino.RecordCount();
}

int ObterIDPorDocumento(TTabela tabela, const QString& documento, const QString& ie) {
    const QString doc = util::CNPJouCPFCompacto(documento);
    const QString ieDoc = TKdBase::ExtrairNumeros(ie, true);
    int id = 0;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao buscar ID!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(
            QStringLiteral("SELECT FIRST 1 ID FROM ") + NomeTabela(tabela) +
            QStringLiteral(" WHERE (CNPJ = :DOC AND IE = :IEDOC) OR (CPF = :CPFDOC AND IE = :IEDOC) OR "
                           "(CNPJ IS NULL AND IE = :IEDOC) OR (CPF IS NULL AND IE = :IEDOC) OR "
                           "(CNPJ = :DOC AND IE IS NULL) OR (CPF = :CPFDOC AND IE IS NULL)"));
        q.ParamByName(QStringLiteral("DOC")).SetAsString(doc);
        q.ParamByName(QStringLiteral("CPFDOC")).SetAsString(doc.left(11));
        q.ParamByName(QStringLiteral("IEDOC")).SetAsString(ieDoc);
        q.Open();
        if (!q.Eof())
            id = q.Fields(0).AsInteger();
    });
    return id;
}

QString ObterPorCEP(TTabela tabela, const QString& coluna, const QString& cep, const QString& mensagem) {
    const QString col = coluna == QStringLiteral("UF") ? QStringLiteral("UF") : QStringLiteral("MUNICIPIO");
    QString r;
    EmOperacao(*dm().Transacao, mensagem, TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT FIRST 1 ") + col + QStringLiteral(" FROM ") +
                                NomeTabela(tabela) + QStringLiteral(" WHERE CEP = :CEP ORDER BY ID DESC"));
        q.ParamByName(QStringLiteral("CEP")).SetAsString(util::CEPTexto(cep));
        q.Open();
        if (!q.Eof())
            r = q.Fields(0).AsString();
    });
    return r;
}

bool Existe(TTabela tabela, const QString& campo, const QString& valor, int id, int modo) {
    // The data module builds its statement with the column name: only known columns reach it.
    if (!ColunaVerificavel(campo))
        throw Exception(QStringLiteral("Campo não verificável: ") + campo);
    return dm().ExisteRegistro(NomeTabela(tabela), campo, valor, id, modo);
}

} // namespace pessoas
