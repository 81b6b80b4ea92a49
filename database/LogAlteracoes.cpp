// The action log: who changed which field of which record, from which value to which, and where.
#include "database/GuardaTransacao.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "database/TextoBanco.h"

#include <cmath>

// Keeps the change log in RELATORIO_ALTERACOES and reads it back, all on the data module's shared
// Consulta and Transacao. RegistrarAlteracao is where a row is inserted; AtivarDesativar and
// ExcluirRegistro first change the record and then call it to describe what they did.
// ConsultarAlteracoes reads the rows of the current NCAIXA into a destination supplied by the
// caller. User and NCAIXA come from function hooks that the rest of the program may assign.
std::function<int()> TDataModulo::UsuarioAtual;
std::function<int()> TDataModulo::NumeroCaixa;
std::function<QString()> TDataModulo::PastaDados;
std::function<QString(const QString&)> TDataModulo::CifrarSenha;

namespace {

using textobanco::aparar;
using textobanco::cortar;

// An empty std::function throws when called, so both helpers test the hook first: without one,
// rows carry user 0 and NCAIXA 1.
int usuario() {
    return TDataModulo::UsuarioAtual ? TDataModulo::UsuarioAtual() : 0;
}
int caixa() {
    return TDataModulo::NumeroCaixa ? TDataModulo::NumeroCaixa() : 1;
}

} // namespace

void TDataModulo::RegistrarAlteracao(const QString& identificacao, const QString& tabela,
                                     const QString& campo, const QString& valorAntigo,
                                     const QString& valorNovo, bool confirmar) {
    // The full values are compared, before any cut, so texts that differ only after byte 1024
    // still produce a row. Equal values return before the operation exists: nothing is committed
    // then, even with confirmar true.
    if (valorAntigo == valorNovo)
        return;
    // Inside an operation the row is committed with the change it records, at the operation's end.
    TOperacaoBanco op(*Transacao, confirmar ? TFimTransacao::Commit : TFimTransacao::Manter);
    // op lives outside the try, so it is still open while the handler builds its message; the
    // exception then destroys it without Concluir.
    try {
        Consulta->Close();
        Consulta->SetSQL(QStringLiteral("INSERT INTO RELATORIO_ALTERACOES (ID_USUARIO, IDENTIFICACAO, "
                                        "TABELA, CAMPO, NCAIXA, VAL_ANTIGO, VAL_NOVO, "
                                        "DATA, HORA) VALUES (:ID_USUARIO, :IDENTIFICACAO, :TABELA, :CAMPO, "
                                        ":NCAIXA, :VAL_ANTIGO, :VAL_NOVO, "
                                        "CURRENT_DATE, CURRENT_TIME)"));
        Consulta->ParamByName(QStringLiteral("ID_USUARIO")).SetAsInteger(usuario());
        Consulta->ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(caixa());
        Consulta->ParamByName(QStringLiteral("IDENTIFICACAO"))
            .SetAsString(aparar(cortar(identificacao, 256)));
        // The limit counts UTF-8 bytes. With 29 plain letters followed by Ç (two bytes), a cut at
        // 30 falls inside the Ç and backs up to 29, dropping it whole. Trimming comes after the
        // cut, so a blank left at the new end goes too.
        Consulta->ParamByName(QStringLiteral("TABELA")).SetAsString(aparar(cortar(tabela, 30)));
        Consulta->ParamByName(QStringLiteral("CAMPO")).SetAsString(aparar(cortar(campo, 30)));
        Consulta->ParamByName(QStringLiteral("VAL_ANTIGO")).SetAsString(aparar(cortar(valorAntigo, 1024)));
        Consulta->ParamByName(QStringLiteral("VAL_NOVO")).SetAsString(aparar(cortar(valorNovo, 1024)));
        Consulta->ExecSQL();
        // With an enclosing operation this only passes the commit request outwards; otherwise it
        // commits, or keeps the transaction open when confirmar is false.
        op.Concluir();
    } catch (const std::exception& e) {
        throw EDatabaseError(QStringLiteral("Erro ao salvar relatorio de alteração com o valor ") +
                             valorNovo + QStringLiteral(" do campo ") + campo + QStringLiteral("!\r") +
                             MensagemDe(e));
    }
}

// Updates the flag and leaves the commit to the log call that follows. SQL takes no parameter for
// a table name, so tabela is joined into the text and must be a plain identifier.
void TDataModulo::AtivarDesativar(const QString& tabela, int id, bool ativo) {
    {
        TGuardaTransacao guarda(*Transacao);
        try {
            Consulta->Close();
            Consulta->SetSQL(QStringLiteral("UPDATE ") + tabela +
                             QStringLiteral(" SET ATIVO = :ATIVO WHERE ID = :ID"));
            Consulta->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
            Consulta->ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativo);
            Consulta->ExecSQL();
        } catch (const std::exception& e) {
            throw EDatabaseError(MensagemDe(e));
        }
        guarda.Manter(); // committed below, together with its log row
    }
    // The former state is not read but taken as the opposite of the new one: ativo true logs
    // DESATIVADO to ATIVADO. The two values therefore always differ, which matters because equal
    // ones would make RegistrarAlteracao return without committing the update.
    const QString ativado = QStringLiteral("ATIVADO"), desativado = QStringLiteral("DESATIVADO");
    // Its commit makes the update permanent together with the log row.
    RegistrarAlteracao(QStringLiteral("ATIVAÇÃO/DESATIVAÇÃO REGISTRO: ") + QString::number(id), tabela,
                       QStringLiteral("ATIVO"), ativo ? desativado : ativado, ativo ? ativado : desativado);
}

// Deletes first and logs second, so a DELETE that raises leaves no log row. The deletion is
// written as a change of ID: record 15 goes from "15" to "0".
void TDataModulo::ExcluirRegistro(const QString& tabela, int id, const QString& identificacao) {
    const QString ident = identificacao.isEmpty() ? QStringLiteral("REGISTRO EXCLUÍDO") : identificacao;
    ExecutarSQL(QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE ID = ") +
                QString::number(id));
    RegistrarAlteracao(ident, tabela, QStringLiteral("ID"), QString::number(id), QStringLiteral("0"));
}

void TDataModulo::ConsultarAlteracoes(TDestinoDados& destino, const QString& busca, TDateTime inicio,
                                      TDateTime fim) {
    TGuardaTransacao guarda(*Transacao);
    // Tells the handler whether the destination has been touched; an error before that point
    // leaves its present contents alone.
    bool preenchendo = false;
    QStringList campos;
    try {
        Consulta->Close();
        // The LEFT JOIN keeps rows whose user has no match in USUARIOS, with NOME null.
        Consulta->SetSQL(QStringLiteral("SELECT RA.DATA, RA.HORA, RA.IDENTIFICACAO, RA.TABELA, RA.CAMPO, "
                                        "RA.VAL_ANTIGO, RA.VAL_NOVO, U.NOME FROM "
                                        "RELATORIO_ALTERACOES RA LEFT JOIN USUARIOS U ON RA.ID_USUARIO = "
                                        "U.ID WHERE RA.NCAIXA = :NCAIXA AND "
                                        "RA.DATA BETWEEN :INICIO AND :FIM AND (RA.IDENTIFICACAO CONTAINING "
                                        ":BUSCA OR RA.VAL_ANTIGO CONTAINING "
                                        ":BUSCA OR RA.VAL_NOVO CONTAINING :BUSCA) ORDER BY RA.ID DESC"));
        Consulta->ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(caixa());
        // The whole part of the value is the day, so floor drops the time: 45000.75 becomes 45000.
        // BETWEEN includes both ends, so the same day given twice covers that full day.
        Consulta->ParamByName(QStringLiteral("INICIO")).SetAsDate(std::floor(inicio));
        Consulta->ParamByName(QStringLiteral("FIM")).SetAsDate(std::floor(fim));
        Consulta->ParamByName(QStringLiteral("BUSCA")).SetAsString(aparar(busca));
        Consulta->Open();
        campos = Consulta->FieldNames();
        preenchendo = true;
        destino.DefinirCampos(campos);
        std::vector<TValorSQL> linha;
        for (Consulta->First(); !Consulta->Eof(); Consulta->Next()) {
            linha.clear();
            for (int i = 0; i < Consulta->FieldCount(); ++i)
                linha.push_back(Consulta->Fields(i).Valor());
            destino.AdicionarRegistro(linha);
        }
        guarda.Manter();
    } catch (const std::exception& e) {
        // A destination that refused a row part-way is left empty, never half filled.
        if (preenchendo) {
            // Defining the fields again is what empties the destination. A second failure here is
            // swallowed so that the first error is the one reported.
            try {
                destino.DefinirCampos(campos);
            } catch (const std::exception&) {
            }
        }
        guarda.Desfazer();
        throw EDatabaseError(QStringLiteral("Erro ao carregar ralatório de alterações!\r") + MensagemDe(e));
    }
}
