#include "app/usuarios/libUsuarios.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/core/Excecao.h"
#include "platform/dataset/MemDataset.h"

#include <crypt.h>

#include <array>
#include <memory>

namespace {

// bcrypt work factor: about 50 ms a hash on a workstation, paid once per login or save.
constexpr unsigned long kCustoBcrypt = 10;

const std::array<const char*, TUsuarios::kQtdLocais> kDescricoes = {"CADASTRO_USUARIOS",
                                                                    "RELATORIO_ACOES",
                                                                    "ALTERA_ESTOQUE",
                                                                    "EXCLUI_VENDA",
                                                                    "ALTERA_VALOR_VENDA",
                                                                    "ALTERA_PRODUTO",
                                                                    "ALTERA_VALOR_UNITARIO_CAIXA",
                                                                    "DESCONTO_CAIXA",
                                                                    "ACRESCIMO_CAIXA",
                                                                    "VER_ESTOQUE",
                                                                    "VER_VENDAS",
                                                                    "VER_BALANCO",
                                                                    "VER_DESPESAS"};

TDataModulo& dm() {
    if (!DataModulo)
        throw EDatabaseError(QStringLiteral("Banco de dados não conectado!"));
    return *DataModulo;
}

TSQLQuery& prepararConsulta(const QString& sql) {
    TSQLQuery& q = *dm().Consulta;
    q.Close();
    q.SetSQL(sql);
    return q;
}

bool iguaisTempoConstante(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diferenca = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diferenca |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diferenca == 0;
}

} // namespace

void TUsuarios::SetNome(const QString& nome) {
    const QString t = nome.trimmed();
    if (TKdBase::ContarCaracteres(t) == 0)
        throw Exception(QStringLiteral("O nome não pode ser em branco!"));
    m_nome = t;
}

void TUsuarios::SetSenha(const QString& senha) {
    const QString t = senha.trimmed();
    if (TKdBase::ContarCaracteres(t) == 0)
        throw Exception(QStringLiteral("A senha não pode ser em branco!"));
    m_senha = t;
}

void TUsuarios::SetSenhaDigitada(const QString& senha) {
    SetSenha(CifrarSenha(senha));
    m_senhaDigitada = senha;
}

void TUsuarios::SetAcao(TAcao acao) {
    if (acao == TAcao::acNulo)
        throw Exception(QStringLiteral("A ação não pode ser nula!"));
    m_acao = acao;
}

bool TUsuarios::ExisteNome(const QString& campo, const QString& valor, int id, int modo) {
    return dm().ExisteRegistro(QStringLiteral("USUARIOS"), campo, valor, id, modo);
}

void TUsuarios::AtivarDesativar(int id, bool ativo) {
    dm().AtivarDesativar(QStringLiteral("USUARIOS"), id, ativo);
}

void TUsuarios::ListarUsuarios(TMemDataset& dados, bool ativo, int id) {
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao listar Usuários!"), TFimTransacao::Manter, [&] {
        // The password hash stays out of every list.
        TSQLQuery& q =
            prepararConsulta(QStringLiteral("SELECT u.ID, u.NOME FROM USUARIOS u WHERE u.ATIVO = :ATIVO"));
        q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativo);
        q.Open();
        q.CopiarPara(dados);
    });
    for (dados.First(); !dados.Eof(); dados.Next())
        if (dados.FieldByName(QStringLiteral("ID")).AsInteger() == id)
            return;
    dados.First();
}

int TUsuarios::Salvar() {
    QString nomeAntigo, senhaAntiga;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao pegar dados antigos do usuário!"),
               TFimTransacao::Manter, [&] {
                   TSQLQuery& q =
                       prepararConsulta(QStringLiteral("SELECT NOME, SENHA FROM USUARIOS WHERE ID = :ID"));
                   q.ParamByName(QStringLiteral("ID")).SetAsInteger(m_id);
                   q.Open();
                   if (!q.Eof()) {
                       nomeAntigo = q.Fields(0).AsString();
                       senhaAntiga = q.Fields(1).AsString();
                   }
               });

    const bool manter =
        m_acao == TAcao::acEditar &&
        (m_manterSenha || (!m_senhaDigitada.isEmpty() && ConferirSenha(m_senhaDigitada, senhaAntiga)));
    const QString senha = manter ? senhaAntiga : m_senha;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao salvar usuário!"), TFimTransacao::Commit, [&] {
        if (senha.trimmed().isEmpty())
            throw Exception(QStringLiteral("A senha não pode ser em branco!"));
        if (m_acao == TAcao::acNovo) {
            TSQLQuery& q = prepararConsulta(QStringLiteral(
                "INSERT INTO USUARIOS (NOME, SENHA, ATIVO) VALUES (:NOME, :SENHA, True) RETURNING(ID)"));
            q.ParamByName(QStringLiteral("NOME")).SetAsString(m_nome);
            q.ParamByName(QStringLiteral("SENHA")).SetAsString(senha);
            q.Open();
            m_id = q.Fields(0).AsInteger();
        } else if (m_acao == TAcao::acEditar) {
            TSQLQuery& q = prepararConsulta(
                QStringLiteral("UPDATE USUARIOS SET NOME = :NOME, SENHA = :SENHA WHERE ID = :ID"));
            q.ParamByName(QStringLiteral("NOME")).SetAsString(m_nome);
            q.ParamByName(QStringLiteral("SENHA")).SetAsString(senha);
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(m_id);
            q.ExecSQL();
        } else {
            throw Exception(QStringLiteral("Nenhum comando para a ação informada."));
        }
    });

    if (m_acao == TAcao::acEditar) {
        const QString ident = QStringLiteral("Usuário: ") + m_nome;
        dm().RegistrarAlteracao(ident, QStringLiteral("USUARIOS"), QStringLiteral("NOME"), nomeAntigo,
                                m_nome);
        // The log records that the password changed, never either hash.
        if (senhaAntiga != senha)
            dm().RegistrarAlteracao(ident, QStringLiteral("USUARIOS"), QStringLiteral("SENHA"), QString(),
                                    QStringLiteral("ALTERADA"));
    } else {
        for (int local = IdLocalAcesso(TLocalAcesso::ALTERA_ESTOQUE);
             local <= IdLocalAcesso(TLocalAcesso::VER_ESTOQUE); ++local)
            dm().ExecutarSQL(
                QStringLiteral("INSERT INTO PERMISSOES (ID_USUARIO, ID_LOCAL, ATIVO) VALUES (%1, %2, TRUE)")
                    .arg(m_id)
                    .arg(local));
    }
    return m_id;
}

void TUsuarios::CarregarUsuarios(TComboItens& combo) {
    TSQLQuery* q = nullptr;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao listar usuários!"), TFimTransacao::Manter, [&] {
        q = &prepararConsulta(QStringLiteral("select id, nome from usuarios where ativo = true"));
        q->Open();
    });
    for (q->First(); !q->Eof(); q->Next())
        combo.Adicionar(q->Fields(1).AsString(), q->Fields(0).AsInteger());
    combo.SelecionarPrimeiro();
}

void TUsuarios::CarregarLocaisAcesso(TComboItens& combo) {
    TSQLQuery* q = nullptr;
    EmOperacao(
        *dm().Transacao, QStringLiteral("Erro ao listar Locais de acesso!"), TFimTransacao::Manter, [&] {
            q = &prepararConsulta(QStringLiteral("select id, descr from locais_acesso order by descr"));
            q->Open();
        });
    for (q->First(); !q->Eof(); q->Next())
        combo.Adicionar(q->Fields(1).AsString(), q->Fields(0).AsInteger());
    combo.SelecionarPrimeiro();
}

bool TUsuarios::Logar(int id, const QString& senha) {
    bool aceito = false;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro logar usuário!"), TFimTransacao::Commit, [&] {
        // A blocked user stays out whatever the window offers.
        TSQLQuery& q =
            prepararConsulta(QStringLiteral("SELECT u.SENHA, u.ATIVO FROM USUARIOS u WHERE u.ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.Open();
        if (!q.Eof() && q.Fields(1).AsBoolean())
            aceito = ConferirSenha(senha, q.Fields(0).AsString());
    });
    if (aceito)
        dm().ExecutarSQL(
            QStringLiteral("UPDATE USUARIOS SET DATA = CURRENT_DATE, HORA = CURRENT_TIME WHERE ID = ") +
            QString::number(id));
    return aceito;
}

bool TUsuarios::VerificarPermissao(TLocalAcesso local, int idUsuario) {
    const int usuario = idUsuario >= 1 ? idUsuario : (Config ? Config->ID_Usuario : 0);
    bool permitido = false;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro buscar permissão do usuário!"), TFimTransacao::Commit,
               [&] {
                   // A blocked user holds no permission, whatever its rows say.
                   TSQLQuery& q = prepararConsulta(QStringLiteral(
                       "SELECT p.ATIVO FROM PERMISSOES p JOIN USUARIOS u ON u.ID = p.ID_USUARIO "
                       "WHERE p.ID_USUARIO = :ID_USUARIO AND p.ID_LOCAL = :ID_LOCAL AND u.ATIVO = TRUE"));
                   q.ParamByName(QStringLiteral("ID_USUARIO")).SetAsInteger(usuario);
                   q.ParamByName(QStringLiteral("ID_LOCAL")).SetAsInteger(IdLocalAcesso(local));
                   q.Open();
                   permitido = !q.Eof() && !q.Fields(0).IsNull() && q.Fields(0).AsBoolean();
               });
    return permitido;
}

void TUsuarios::GravarPermissao(int idUsuario, int idLocal, bool ativo) {
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao salvar permissão!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q =
            prepararConsulta(QStringLiteral("UPDATE OR INSERT INTO PERMISSOES (ID_USUARIO, ID_LOCAL, ATIVO) "
                                            "VALUES (:ID_USUARIO, :ID_LOCAL, :ATIVO) "
                                            "MATCHING (ID_USUARIO, ID_LOCAL)"));
        q.ParamByName(QStringLiteral("ID_USUARIO")).SetAsInteger(idUsuario);
        q.ParamByName(QStringLiteral("ID_LOCAL")).SetAsInteger(idLocal);
        q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativo);
        q.ExecSQL();
    });
}

void TUsuarios::ListarPermissoes(TMemDataset& dados, int idUsuario) {
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao Listar permissões!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = prepararConsulta(QStringLiteral(
            "SELECT U.NOME, L.DESCR, P.ATIVO FROM PERMISSOES P LEFT JOIN USUARIOS U ON P.ID_USUARIO = U.ID "
            "LEFT JOIN LOCAIS_ACESSO L ON L.ID = P.ID_LOCAL WHERE U.ID = :ID_USUARIO AND U.ATIVO = TRUE "
            "ORDER BY U.NOME, L.DESCR"));
        q.ParamByName(QStringLiteral("ID_USUARIO")).SetAsInteger(idUsuario);
        q.Open();
        q.CopiarPara(dados);
    });
}

TLocalAcesso TUsuarios::LocalAcessoDoId(int id) {
    if (id < 1 || id > kQtdLocais)
        throw Exception(QStringLiteral("Local de acesso inexistente: ") + QString::number(id) +
                        QStringLiteral("!"));
    return static_cast<TLocalAcesso>(id - 1);
}

QString TUsuarios::DescricaoLocal(TLocalAcesso local) {
    return QString::fromLatin1(kDescricoes.at(static_cast<size_t>(local)));
}

bool TUsuarios::LocalAcessoDaDescricao(const QString& descricao, TLocalAcesso& local) {
    for (size_t i = 0; i < kDescricoes.size(); ++i)
        if (descricao.trimmed() == QLatin1String(kDescricoes[i])) {
            local = static_cast<TLocalAcesso>(i);
            return true;
        }
    return false;
}

QString TUsuarios::CifrarSenha(const QString& senha) {
    const QByteArray texto = senha.trimmed().toUtf8();
    if (texto.isEmpty())
        return {};
    char sal[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$2b$", kCustoBcrypt, nullptr, 0, sal, sizeof sal))
        throw Exception(QStringLiteral("Erro ao gerar o sal da senha!"));
    auto dados = std::make_unique<crypt_data>();
    const char* hash = crypt_r(texto.constData(), sal, dados.get());
    if (!hash || hash[0] == '*')
        throw Exception(QStringLiteral("Erro ao cifrar a senha!"));
    return QString::fromLatin1(hash);
}

bool TUsuarios::ConferirSenha(const QString& senha, const QString& hash) {
    const QByteArray texto = senha.trimmed().toUtf8();
    const QByteArray guardado = hash.trimmed().toLatin1();
    if (texto.isEmpty() || !guardado.startsWith("$2"))
        return false;
    auto dados = std::make_unique<crypt_data>();
    const char* calculado = crypt_r(texto.constData(), guardado.constData(), dados.get());
    if (!calculado || calculado[0] == '*')
        return false;
    return iguaisTempoConstante(QByteArray(calculado), guardado);
}

QString TUsuarios::CifrarSenhaInicial(const QString& senha) {
    return CifrarSenha(senha.trimmed().toUpper());
}

void TUsuarios::InstalarCifraSenha() {
    TDataModulo::CifrarSenha = &TUsuarios::CifrarSenhaInicial;
}
