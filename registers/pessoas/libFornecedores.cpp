#include "registers/pessoas/libFornecedores.h"

#include "app/base/KdBase.h"
#include "database/Operacao.h"
#include "database/TextoBanco.h"
#include "platform/dataset/MemDataset.h"
#include "platform/util/DocumentosBR.h"
#include "registers/pessoas/ApoioPessoas.h"

using namespace pessoas;

namespace {

const QStringList kColunas = {
    QStringLiteral("INDIEDEST"),   QStringLiteral("CNPJ"),      QStringLiteral("CPF"),
    QStringLiteral("IE"),          QStringLiteral("RAZAO"),     QStringLiteral("FANTASIA"),
    QStringLiteral("LOGRADOURO"),  QStringLiteral("NUMERO"),    QStringLiteral("BAIRRO"),
    QStringLiteral("COMPLEMENTO"), QStringLiteral("COD_MUNIC"), QStringLiteral("MUNICIPIO"),
    QStringLiteral("UF"),          QStringLiteral("CEP"),       QStringLiteral("TEL1"),
    QStringLiteral("TEL2"),        QStringLiteral("EMAIL"),     QStringLiteral("OBS")};

} // namespace

void TFornecedor::SetIndIEDest(int valor) {
    if (valor == 1 || valor == 2 || valor == 9)
        m_indIEDest = valor;
}
void TFornecedor::SetCNPJ(const QString& v) {
    m_cnpj = CNPJCompacto(v);
}
void TFornecedor::SetCPF(const QString& v) {
    m_cpf = Digitos(v, 11);
}
void TFornecedor::SetIE(const QString& v) {
    m_ie = Digitos(v, 14);
}
void TFornecedor::SetRazao(const QString& v) {
    m_razao = AparaCorta(v, 60);
}
void TFornecedor::SetFantasia(const QString& v) {
    m_fantasia = AparaCorta(v, 60);
}
void TFornecedor::SetLogradouro(const QString& v) {
    m_logradouro = AparaCorta(v, 60);
}
void TFornecedor::SetNumero(const QString& v) {
    m_numero = AparaCorta(v, 60);
    if (m_numero.isEmpty())
        m_numero = QStringLiteral("S/N");
}
void TFornecedor::SetComplemento(const QString& v) {
    m_complemento = AparaCorta(v, 60);
}
void TFornecedor::SetUF(const QString& v) {
    if (v.size() == 2)
        m_uf = v;
}
void TFornecedor::SetFone1(const QString& v) {
    m_fone1 = Digitos(v, 14);
}
void TFornecedor::SetFone2(const QString& v) {
    m_fone2 = Digitos(v, 14);
}
void TFornecedor::SetEmail(const QString& v) {
    m_email = AparaCorta(v, 60);
}
void TFornecedor::SetObs(const QString& v) {
    m_obs = textobanco::aparar(v);
}

void TFornecedor::Carregar() {
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao carregar dados do Fornecedor!"),
               TFimTransacao::Commit, [&] {
                   TSQLQuery& q = Preparar(QStringLiteral("SELECT ") + kColunas.join(QStringLiteral(", ")) +
                                           QStringLiteral(" FROM FORNECEDORES WHERE ID = :ID"));
                   q.ParamByName(QStringLiteral("ID")).SetAsInteger(m_id);
                   q.Open();
                   const bool tem = !q.Eof();
                   auto texto = [&](const char* c) {
                       return tem ? q.FieldByName(QLatin1String(c)).AsString() : QString();
                   };
                   auto inteiro = [&](const char* c) {
                       return tem ? q.FieldByName(QLatin1String(c)).AsInteger() : 0;
                   };
                   SetIndIEDest(inteiro("INDIEDEST"));
                   SetCNPJ(texto("CNPJ"));
                   SetCPF(texto("CPF"));
                   SetIE(texto("IE"));
                   SetRazao(texto("RAZAO"));
                   SetFantasia(texto("FANTASIA"));
                   SetLogradouro(texto("LOGRADOURO"));
                   SetNumero(texto("NUMERO"));
                   SetBairro(texto("BAIRRO"));
                   SetComplemento(texto("COMPLEMENTO"));
                   m_codMunic = inteiro("COD_MUNIC");
                   m_municipio = texto("MUNICIPIO");
                   SetUF(texto("UF"));
                   SetCEP(texto("CEP"));
                   SetFone1(texto("TEL1"));
                   SetFone2(texto("TEL2"));
                   SetEmail(texto("EMAIL"));
                   SetObs(texto("OBS"));
               });
}

bool TFornecedor::Salvar() {
    const QStringList novos = {QString::number(m_indIEDest),
                               m_cnpj,
                               m_cpf,
                               m_ie,
                               m_razao,
                               m_fantasia,
                               m_logradouro,
                               m_numero,
                               m_bairro,
                               m_complemento,
                               QString::number(m_codMunic),
                               m_municipio,
                               m_uf,
                               m_cep,
                               m_fone1,
                               m_fone2,
                               m_email,
                               m_obs};
    QStringList antigos;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao salvar Fornecedor!"), TFimTransacao::Commit, [&] {
        QStringList marcadores, atribuicoes, velhos;
        for (const QString& c : kColunas) {
            marcadores << QLatin1Char(':') + c;
            atribuicoes << c + QStringLiteral(" = :") + c;
            velhos << QStringLiteral("OLD.") + c;
        }
        QString sql;
        if (m_acao == kAcaoInserir)
            sql = QStringLiteral("INSERT INTO FORNECEDORES (") + kColunas.join(QStringLiteral(", ")) +
                  QStringLiteral(", ATIVO) VALUES (") + marcadores.join(QStringLiteral(", ")) +
                  QStringLiteral(", TRUE) RETURNING ID");
        else if (m_acao == kAcaoAlterar)
            sql = QStringLiteral("UPDATE FORNECEDORES SET ") + atribuicoes.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE ID = :ID RETURNING ") + velhos.join(QStringLiteral(", ")) +
                  QStringLiteral(", OLD.ID");
        else
            throw Exception(QStringLiteral("Nenhum comando para a ação informada."));
        TSQLQuery& q = Preparar(sql);
        for (int i = 0; i < kColunas.size(); ++i) {
            TParam& p = q.ParamByName(kColunas[i]);
            if (i == 0)
                p.SetAsInteger(m_indIEDest);
            else if (i == 10)
                p.SetAsInteger(m_codMunic);
            // An empty document is NULL, so rows without one never meet on the unique key; no CEP is NULL.
            else if ((i <= 3 || i == 13) && novos[i].isEmpty())
                p.Clear();
            else
                p.SetAsString(novos[i]);
        }
        if (m_acao == kAcaoAlterar)
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(m_id);
        q.Open();
        // An update that meets no row answers with NULLs: no silent success.
        if (q.Eof() || q.Fields(q.FieldCount() - 1).IsNull())
            throw Exception(QStringLiteral("Fornecedor %1 não encontrado.").arg(m_id));
        if (m_acao == kAcaoInserir) {
            m_id = q.Fields(0).AsInteger();
            return;
        }
        for (int i = 0; i < q.FieldCount() - 1; ++i)
            antigos << q.Fields(i).AsString();
    });
    if (m_acao != kAcaoAlterar)
        return true;
    // Named by what the record now holds; the CNPJ part is there even without a CNPJ.
    const QString ident = QStringLiteral("ID: ") + QString::number(m_id) + QStringLiteral(", ") + m_razao +
                          QStringLiteral(", CNPJ: ") + TKdBase::FormatarCNPJ_CPF(m_cnpj);
    for (int i = 0; i < kColunas.size(); ++i)
        dm().RegistrarAlteracao(ident, QStringLiteral("FORNECEDORES"), kColunas[i], antigos.value(i),
                                novos[i]);
    return true;
}

int TFornecedor::Buscar(TMemDataset& destino, const QString& texto, bool ativos) {
    return pessoas::Buscar(TTabela::Fornecedores, destino, texto, ativos,
                           QStringLiteral("Erro ao listar Fornecedores!"));
}

void TFornecedor::AtivarDesativar(int id, bool ativo) {
    dm().AtivarDesativar(QStringLiteral("FORNECEDORES"), id, ativo);
}

bool TFornecedor::Existe(const QString& campo, const QString& valor, int id, int modo) {
    return pessoas::Existe(TTabela::Fornecedores, campo, valor, id, modo);
}

void TFornecedor::SetCEP(const QString& v) {
    m_cep = util::CEPTexto(v);
}

QString TFornecedor::ObterUFPorCEP(const QString& cep) {
    return ObterPorCEP(TTabela::Fornecedores, QStringLiteral("UF"), cep,
                       QStringLiteral("Erro ao buscar UF por CEP!"));
}

QString TFornecedor::ObterMunicipioPorCEP(const QString& cep) {
    return ObterPorCEP(TTabela::Fornecedores, QStringLiteral("MUNICIPIO"), cep,
                       QStringLiteral("Erro ao buscar MUNICIPIO por CEP!"));
}

int TFornecedor::ObterIDPorDocumento(const QString& documento, const QString& ie) {
    return pessoas::ObterIDPorDocumento(TTabela::Fornecedores, documento, ie);
}
