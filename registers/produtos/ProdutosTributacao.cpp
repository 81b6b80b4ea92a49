// Tax rule and fuel group of an NCM and CEST pair, the fiscal code tables and the combo-box fillers the
// product, NF-e, client and supplier windows share.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/dataset/MemDataset.h"
#include "registers/produtos/ProdutosInterno.h"
#include "registers/produtos/libProdutos.h"

#include <vector>

namespace {

// Passes the entries on to the box and remembers them, so an entry can be selected by its integer
// through the box's text.
class TComboLembrado : public TComboItens {
  public:
    // The box is taken by reference, so the wrapper must not outlive it; the callers here keep it
    // as a local for the length of one fill.
    explicit TComboLembrado(TComboItens& combo) : m_combo(combo) {}
    // The remembered entries and the box are emptied together, otherwise SelecionarCodigo could
    // pick the text of an entry the box no longer has.
    void Limpar() override {
        m_itens.clear();
        m_combo.Limpar();
    }
    void Adicionar(const QString& texto, int codigo) override {
        m_itens.push_back({texto, codigo});
        m_combo.Adicionar(texto, codigo);
    }
    QString Texto() const override { return m_combo.Texto(); }
    void DefinirTexto(const QString& texto) override { m_combo.DefinirTexto(texto); }
    void SelecionarPrimeiro() override { m_combo.SelecionarPrimeiro(); }
    void SelecionarNenhum() override { m_combo.SelecionarNenhum(); }
    // Nothing is selected when no entry carries the code (an editable box would keep its first).
    void SelecionarCodigo(int codigo) {
        // The first entry with the code wins if several share it, and the selection is then made
        // by that entry's text.
        for (const auto& [texto, c] : m_itens)
            if (c == codigo) {
                m_combo.DefinirTexto(texto);
                return;
            }
        m_combo.SelecionarNenhum();
    }

  private:
    TComboItens& m_combo;
    std::vector<std::pair<QString, int>> m_itens;
};

// Each text is padded with zeros to at least `digitos` characters while the entry keeps the plain
// integer: with 2 digits, 5 is listed as "05" and 49 as "49". Entries are appended without
// clearing, so one box can take several lists; callers clear it first.
void preencherCodigos(TComboItens& combo, std::initializer_list<int> codigos, int digitos) {
    for (int c : codigos)
        combo.Adicionar(QStringLiteral("%1").arg(c, digitos, 10, QLatin1Char('0')), c);
}

// The 33 CST codes of PIS and COFINS.
void preencherCSTPisCofins(TComboItens& combo) {
    combo.Limpar();
    // The ranges add up to 9 + 8 + 8 + 6 + 2 = 33 entries; numbers between them, such as 10 to 48,
    // are left out on purpose of the loops' bounds.
    for (int c = 1; c <= 9; ++c)
        preencherCodigos(combo, {c}, 2);
    for (int c = 49; c <= 56; ++c)
        preencherCodigos(combo, {c}, 2);
    for (int c = 60; c <= 67; ++c)
        preencherCodigos(combo, {c}, 2);
    for (int c = 70; c <= 75; ++c)
        preencherCodigos(combo, {c}, 2);
    preencherCodigos(combo, {98, 99}, 2);
    // The default is given as text, so it must have the same two-digit form as the entries and
    // comes after they are added.
    combo.DefinirTexto(QStringLiteral("49"));
}

} // namespace

// Uses the NCM and CEST already in the object as the key and replaces only the tax fields. When
// the pair has no rule the result is false and the fields are emptied or zeroed, so values of a
// previously loaded pair never linger.
bool TProduto::CarregarTributacaoPorNCM() {
    bool achou = false;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro carregar tributações!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(QStringLiteral("SELECT CBENEF, CFOP, ICMS_CST, ICMS_PORCENT, IPI_CST, "
                                               "IPI_PORCENT, PIS_CST, PIS_PORCENT, COFINS_CST, "
                                               "COFINS_PORCENT, ADREMICMSRET, ICMS_PRED, PIS_COFINS_PRED "
                                               "FROM PRODUTOS_TRIB WHERE NCM = :NCM AND "
                                               "CEST = :CEST"));
        q.ParamByName(QStringLiteral("NCM")).SetAsString(NCM);
        q.ParamByName(QStringLiteral("CEST")).SetAsString(CEST);
        q.Open();
        // Taken once, right after opening; the three helpers below test it so that no field is
        // read from an empty result.
        achou = !q.Eof();
        auto texto = [&](const char* n) {
            return achou ? q.FieldByName(QString::fromLatin1(n)).AsString() : QString();
        };
        auto inteiro = [&](const char* n) {
            return achou ? q.FieldByName(QString::fromLatin1(n)).AsInteger() : 0;
        };
        auto moeda = [&](const char* n) {
            return achou ? q.FieldByName(QString::fromLatin1(n)).AsCurrency() : Currency();
        };
        CBENEF = texto("CBENEF");
        CFOP = texto("CFOP");
        ICMS_CST = inteiro("ICMS_CST");
        ICMS_PORCENT = moeda("ICMS_PORCENT");
        IPI_CST = inteiro("IPI_CST");
        IPI_PORCENT = moeda("IPI_PORCENT");
        PIS_CST = inteiro("PIS_CST");
        PIS_PORCENT = moeda("PIS_PORCENT");
        COFINS_CST = inteiro("COFINS_CST");
        COFINS_PORCENT = moeda("COFINS_PORCENT");
        ADREMICMSRET = moeda("ADREMICMSRET");
        ICMS_PRED = moeda("ICMS_PRED");
        PIS_COFINS_PRED = moeda("PIS_COFINS_PRED");
    });
    return achou;
}

// Fuel counterpart of CarregarTributacaoPorNCM, with the same key and the same reset when
// PRODUTOS_COMB has no row for the pair.
bool TProduto::CarregarCombustivelPorNCM() {
    bool achou = false;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro carregar combustível!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(QStringLiteral("SELECT CPRODANP, DESCANP, PGLP, PGNN, PGNI, VPART, CODIF, "
                                               "QTEMP, QBCPROD, VALIQPROD, VCIDE, UFCONS "
                                               "FROM PRODUTOS_COMB WHERE NCM = :NCM AND CEST = :CEST"));
        q.ParamByName(QStringLiteral("NCM")).SetAsString(NCM);
        q.ParamByName(QStringLiteral("CEST")).SetAsString(CEST);
        q.Open();
        achou = !q.Eof();
        auto texto = [&](const char* n) {
            return achou ? q.FieldByName(QString::fromLatin1(n)).AsString() : QString();
        };
        auto moeda = [&](const char* n) {
            return achou ? q.FieldByName(QString::fromLatin1(n)).AsCurrency() : Currency();
        };
        // The only integer column of the group, so the test for a missing row is written out here
        // instead of in a helper.
        CPRODANP = achou ? q.FieldByName(QStringLiteral("CPRODANP")).AsInteger() : 0;
        DESCANP = texto("DESCANP");
        PGLP = moeda("PGLP");
        PGNN = moeda("PGNN");
        PGNI = moeda("PGNI");
        VPART = moeda("VPART");
        CODIF = texto("CODIF");
        QTEMP = moeda("QTEMP");
        QBCPROD = moeda("QBCPROD");
        VALIQPROD = moeda("VALIQPROD");
        VCIDE = moeda("VCIDE");
        UFCONS = texto("UFCONS");
    });
    return achou;
}

namespace {
// Only the digits; a code without any (or "0") is empty, and so is one too long for the table's column.
QString codigoNCM(const QString& codigo) {
    const QString c = TKdBase::ExtrairNumeros(codigo, false);
    // "2710.12.59" becomes "27101259", while "0" and a nine-digit code become empty. "00000000"
    // passes through unchanged, which is why NCMValido tests for it separately.
    return c == QLatin1String("0") || c.size() > 8 ? QString() : c;
}
} // namespace

bool TProduto::NCMValido(const QString& codigo) {
    // One query brings two counts: Q for the code itself and TOTAL for the whole table. Counting
    // without grouping yields exactly one row, so the fields are read without testing Eof.
    TSQLQuery& q =
        consulta(QStringLiteral("SELECT COUNT(*) AS Q, (SELECT COUNT(*) FROM NCM) AS TOTAL FROM NCM "
                                "WHERE COD = :COD"));
    q.ParamByName(QStringLiteral("COD")).SetAsString(codigoNCM(codigo));
    TDataModulo::AbrirComando(q);
    if (q.FieldByName(QStringLiteral("Q")).AsInteger() > 0)
        return true;
    // No NCM table is carried: until the online update brings one, a code of eight digits is accepted.
    const QString c = codigoNCM(codigo);
    // With an empty table "2710.12.59" is accepted and "2710" is not; once the table has a single
    // row, only codes found in it pass.
    return q.FieldByName(QStringLiteral("TOTAL")).AsInteger() == 0 && c.size() == 8 &&
           c != QLatin1String("00000000");
}

// The code is normalised by codigoNCM first, so the dotted and the plain form find the same row;
// an unknown code gives an empty text.
QString TProduto::ObterDescricaoNCM(const QString& codigo) {
    TSQLQuery& q = consulta(QStringLiteral("SELECT DESCR FROM NCM WHERE COD = :COD"));
    q.ParamByName(QStringLiteral("COD")).SetAsString(codigoNCM(codigo));
    TDataModulo::AbrirComando(q);
    return q.Eof() ? QString() : q.FieldByName(QStringLiteral("DESCR")).AsString();
}

QString TProduto::ObterDescricaoCEST(const QString& codigo) {
    QString descr;
    // Only outer blanks are removed here, not punctuation: "06.001.00" has nine characters and
    // returns empty without a query, while "0600100" is looked up.
    if (codigo.trimmed().size() > 7)
        return descr; // longer than any CEST code
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao buscar descrição do CEST!"), TFimTransacao::Manter,
               [&] {
                   TSQLQuery& q = consulta(QStringLiteral("SELECT DESCR FROM CEST_ST WHERE COD = :COD"));
                   q.ParamByName(QStringLiteral("COD")).SetAsString(codigo.trimmed());
                   q.Open();
                   descr = q.Eof() ? QString() : q.FieldByName(QStringLiteral("DESCR")).AsString();
               });
    return descr;
}

// An unknown code and an empty description both come back as an empty text, so the result alone
// does not tell them apart.
QString TProduto::ObterDescricaoANP(int codigo) {
    QString descr;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao buscar descrição do ANP!"), TFimTransacao::Manter,
               [&] {
                   TSQLQuery& q = consulta(QStringLiteral("SELECT DESCR FROM ANP WHERE COD = :COD"));
                   q.ParamByName(QStringLiteral("COD")).SetAsInteger(codigo);
                   q.Open();
                   descr = q.Eof() ? QString() : q.FieldByName(QStringLiteral("DESCR")).AsString();
               });
    return descr;
}

// Takes the code as an integer, unlike the text CFOP field of the tax rule.
QString TProduto::ObterDescricaoCFOP(int codigo) {
    TSQLQuery& q = consulta(QStringLiteral("SELECT DESCR FROM CFOP WHERE COD = :COD"));
    q.ParamByName(QStringLiteral("COD")).SetAsInteger(codigo);
    TDataModulo::AbrirComando(q);
    return q.Eof() ? QString() : q.FieldByName(QStringLiteral("DESCR")).AsString();
}

void TProduto::ListarNCM(TMemDataset& dados) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao listar NCMs!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(QStringLiteral("SELECT COD, DESCR FROM NCM"));
        q.Open();
        // The rows must be copied before the operation ends its use of the query, because the next
        // call of consulta closes the same shared object.
        copiar(q, dados);
    });
}

void TProduto::ListarNCMCEST(TMemDataset& dados) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao listar CESTs!"), TFimTransacao::Manter, [&] {
        // The pairs come from the registered products, not from a CEST table; grouping lists a
        // pair once even when many products share it.
        TSQLQuery& q = consulta(QStringLiteral("SELECT NCM, CEST FROM PRODUTOS GROUP BY NCM, CEST"));
        q.Open();
        copiar(q, dados);
    });
}

void TProduto::ListarCBENEF(TMemDataset& dados) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao listar CBENEFs!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(QStringLiteral("SELECT COD, CSTS FROM CBENEF"));
        q.Open();
        copiar(q, dados);
    });
}

void TProduto::ListarANP(TMemDataset& dados) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao listar ANPs!"), TFimTransacao::Manter, [&] {
        // COD is numeric in the table and is cast so that the dataset receives it as text.
        TSQLQuery& q = consulta(QStringLiteral("SELECT CAST(COD AS VARCHAR(9)) AS COD, DESCR FROM ANP"));
        q.Open();
        copiar(q, dados);
    });
}

void TProduto::PreencherComboGrupos(TComboItens& combo, bool todos) {
    combo.Limpar();
    if (todos)
        combo.Adicionar(QStringLiteral("TODOS"), 0);
    m_dm.AbrirSQL(QStringLiteral("SELECT ID, DESCR FROM PRODUTOS_GRUPOS ORDER BY DESCR"));
    // The loop walks the shared query that AbrirSQL has just opened, so nothing inside it may run
    // another statement through m_dm.Consulta.
    for (TSQLQuery& q = *m_dm.Consulta; !q.Eof(); q.Next())
        combo.Adicionar(q.FieldByName(QStringLiteral("DESCR")).AsString(),
                        q.FieldByName(QStringLiteral("ID")).AsInteger());
    combo.SelecionarPrimeiro();
}

void TProduto::PreencherComboFornecedores(TComboItens& combo, bool todos) {
    combo.Limpar();
    if (todos)
        combo.Adicionar(QStringLiteral("TODOS"), 0);
    // Inactive suppliers are left out, so the box may lack the supplier of an older product.
    m_dm.AbrirSQL(QStringLiteral("SELECT ID, RAZAO FROM FORNECEDORES WHERE ATIVO = TRUE ORDER BY RAZAO"));
    for (TSQLQuery& q = *m_dm.Consulta; !q.Eof(); q.Next())
        combo.Adicionar(q.FieldByName(QStringLiteral("RAZAO")).AsString(),
                        q.FieldByName(QStringLiteral("ID")).AsInteger());
    combo.SelecionarPrimeiro();
}

void TProduto::PreencherComboUF(TComboItens& combo) {
    // CarregarUFs fills the box through the wrapper, which is what lets the state be chosen by its
    // integer afterwards; the entries must therefore carry the same codes that GetEmissorCUF
    // returns.
    TComboLembrado lembrado(combo);
    m_dm.CarregarUFs(lembrado);
    // The shop's own state (from the issuer's municipality); none while no issuer is set.
    lembrado.SelecionarCodigo(Config ? Config->GetEmissorCUF() : 0);
}

void TProduto::PreencherComboMunicipios(TComboItens& combo, const QString& uf) {
    m_dm.CarregarMunicipios(combo, uf);
}

void TProduto::PreencherComboOrigem(TComboItens& combo) {
    combo.Limpar();
    static const char* const textos[] = {"0 - Nacional",
                                         "1 - Estrangeira",
                                         "2 - Estrangeira",
                                         "3 - Nacional - Entre 40% à 70%",
                                         "4 - Nacional",
                                         "5 - Nacional - Menor que 40%",
                                         "6 - Estrangeira",
                                         "7 - Estrangeira",
                                         "8 - Nacional - Maior que 70%"};
    // The position in the array is the entry's code, 0 to 8, and matches the digit at the start of
    // the text; reordering the texts would change the codes.
    int i = 0;
    for (const char* t : textos)
        combo.Adicionar(QString::fromUtf8(t), i++);
    combo.SelecionarPrimeiro();
}

void TProduto::PreencherComboCFOP(TComboItens& combo) {
    TComboLembrado lembrado(combo);
    m_dm.CarregarCFOPs(lembrado);
    // 5102 is the proposed code; if the loaded list lacks it, the box is left with nothing
    // selected.
    lembrado.SelecionarCodigo(5102);
}

void TProduto::PreencherComboCSTICMS(TComboItens& combo) {
    combo.Limpar();
    // Both code families share one box: two-digit codes, where 0 is listed as "00", then
    // three-digit ones. No entry is selected here, so the choice is left to the caller.
    preencherCodigos(combo, {0, 10, 20, 30, 40, 41, 50, 51, 60, 61, 70, 90}, 2);
    preencherCodigos(combo, {101, 102, 103, 201, 202, 203, 300, 400, 500, 900}, 3);
}

void TProduto::PreencherComboCBENEF(TComboItens& combo) {
    combo.Limpar();
    // The blank first entry stands for no code and is the one selected at the end. The entries all
    // carry 0, so a choice can only be read back through the box's text.
    combo.Adicionar(QString(), 0);
    m_dm.AbrirSQL(QStringLiteral("SELECT COD FROM CBENEF"));
    for (TSQLQuery& q = *m_dm.Consulta; !q.Eof(); q.Next())
        combo.Adicionar(q.FieldByName(QStringLiteral("COD")).AsString(), 0);
    combo.SelecionarPrimeiro();
}

void TProduto::PreencherComboCSTIPI(TComboItens& combo) {
    combo.Limpar();
    // The blank entry and "00" both carry the integer 0; only the text tells "no code" from code
    // 00.
    combo.Adicionar(QString(), 0);
    preencherCodigos(combo, {0, 1, 2, 3, 4, 5, 49, 50, 51, 52, 53, 54, 55, 99}, 2);
    combo.SelecionarPrimeiro();
}

void TProduto::PreencherComboCSTPIS(TComboItens& combo) {
    // PIS and COFINS use one list, so a change in preencherCSTPisCofins reaches both boxes.
    preencherCSTPisCofins(combo);
}

void TProduto::PreencherComboCSTCOFINS(TComboItens& combo) {
    preencherCSTPisCofins(combo);
}

void TProduto::PreencherComboANP(TComboItens& combo) {
    combo.Limpar();
    combo.Adicionar(QString(), 0);
    m_dm.AbrirSQL(QStringLiteral("SELECT COD FROM ANP"));
    for (TSQLQuery& q = *m_dm.Consulta; !q.Eof(); q.Next()) {
        const int cod = q.FieldByName(QStringLiteral("COD")).AsInteger();
        // The text is the plain number without padding, and the blank entry above, with code 0,
        // means no ANP code.
        combo.Adicionar(QString::number(cod), cod);
    }
    combo.SelecionarPrimeiro();
}
