#include "registers/pessoas/libVendedores.h"

#include "app/base/KdBase.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "database/TextoBanco.h"
#include "platform/dataset/MemDataset.h"
#include "registers/pessoas/ApoioPessoas.h"

using namespace pessoas;

namespace {

const char* const kDuplicado = "Já existe um vendedor com esse nome!";
const char* const kEmBranco = "Informe o nome do vendedor!";

// A blank name would list as an empty row nobody can pick by name.
bool nomeValido(const QString& nome, int id, int modo) {
    if (textobanco::aparar(nome).isEmpty()) {
        TKdBase::MostrarAviso(QString::fromUtf8(kEmBranco));
        return false;
    }
    if (dm().ExisteRegistro(QStringLiteral("VENDEDORES"), QStringLiteral("NOME"), nome, id, modo)) {
        TKdBase::MostrarAviso(QString::fromUtf8(kDuplicado));
        return false;
    }
    return true;
}

} // namespace

QString TVendedor::ObterNome(int id) {
    QString nome;
    // A failure reports as the data module's lookups do.
    EmOperacao(*dm().Transacao, QString(), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT NOME FROM VENDEDORES WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        TDataModulo::AbrirComando(q);
        if (!q.Eof())
            nome = q.Fields(0).AsString();
    });
    return nome;
}

int TVendedor::Listar(TMemDataset& destino, int idSelecionado, bool ativos) {
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao listar vendedores!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q =
            Preparar(QStringLiteral("SELECT ID, NOME FROM VENDEDORES WHERE ATIVO = :ATIVO ORDER BY NOME"));
        q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativos);
        q.Open();
        CopiarConsulta(q, destino);
    });
    if (!destino.Locate(QStringLiteral("ID"), QString::number(idSelecionado)))
        destino.First();
    return destino.RecordCount();
}

int TVendedor::Inserir(const QString& nome) {
    if (!nomeValido(nome, 0, 1))
        return 0;
    int id = 0;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao cadastrar vendedor!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q = Preparar(
            QStringLiteral("INSERT INTO VENDEDORES (NOME, ATIVO) VALUES (:NOME, TRUE) RETURNING ID"));
        q.ParamByName(QStringLiteral("NOME")).SetAsString(textobanco::aparar(nome));
        q.Open();
        id = q.Fields(0).AsInteger();
    });
    return id;
}

void TVendedor::Alterar(const QString& nome, int id) {
    if (!nomeValido(nome, id, 3))
        return;
    QString antigo;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao pegar nome antigo!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT NOME FROM VENDEDORES WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.Open();
        if (!q.Eof())
            antigo = q.Fields(0).AsString();
    });
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao altera vendedor!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("UPDATE VENDEDORES SET NOME = :NOME WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("NOME")).SetAsString(textobanco::aparar(nome));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.ExecSQL();
    });
    dm().RegistrarAlteracao(QStringLiteral("VENDEDORES"), QStringLiteral("VENDEDORES"),
                            QStringLiteral("NOME"), antigo, nome);
}

void TVendedor::AtivarDesativar(int id, bool ativo) {
    dm().AtivarDesativar(QStringLiteral("VENDEDORES"), id, ativo);
}
