#pragma once
// The CT-e and CT-e OS fixtures as the recovery suite (tests/support/fiscal/RecuperacaoEmissao.h) takes
// them: the fixture `Base` gives the fake (sefaz), the fiscal folder (pasta), registro() and the row
// readers; `Motor` is the engine (TCTE, TCTEOS); `Envio` names its reception service, its answer root and
// the schema of its processed document.
#include "cte/services/McCTe.h"
#include "fiscal/transport/libCTE.h"
#include "tests/support/fiscal/RecuperacaoEmissao.h"
#include "tests/support/sefaz/PerfilCTe.h"

namespace testecte {

// Each model's reception service, its answer root and the schema of its processed document; and the
// record's column of the text that describes what is carried (the cargo, the service), with a stored text
// the writer changes.
struct EnvioCTe {
    static QString servico() { return QStringLiteral("CTeRecepcaoSincV4"); }
    static QString retorno() { return QStringLiteral("retCTe"); }
    static QString esquema() { return QStringLiteral("procCTe_v4.00.xsd"); }
    static QString colunaDescricao() { return QStringLiteral("PROPRED"); }
    static QString descricao() { return QStringLiteral("ÁGUA MINERAL"); }
};
struct EnvioCTeOS {
    static QString servico() { return QStringLiteral("CTeRecepcaoOSV4"); }
    static QString retorno() { return QStringLiteral("retCTeOS"); }
    static QString esquema() { return QStringLiteral("procCTeOS_v4.00.xsd"); }
    static QString colunaDescricao() { return QStringLiteral("XDESCRSERV"); }
    static QString descricao() { return QStringLiteral("FRETAMENTO EVENTUAL DE ÔNIBUS"); }
};

template <class Base, class Motor, class Envio> class FamiliaConhecimento : public Base {
  protected:
    testsupport::sefaz::AutoridadeFalsa& autoridade() { return this->sefaz; }
    QString servicoEnvio() const { return Envio::servico(); }
    static QString servicoConsulta() { return QStringLiteral("CTeConsultaV4"); }
    static QString tagProtocolo() { return QStringLiteral("protCTe"); }
    QString chaveDoPedido(const testsupport::sefaz::Pedido& p) const {
        return testsupport::sefaz::PerfilCTe::instancia().ChaveDoDocumento(p.dados);
    }
    testsupport::sefaz::Resposta duplicidade(const testsupport::sefaz::Pedido& p, int cStat) {
        const auto& perfil = testsupport::sefaz::PerfilCTe::instancia();
        const QString motivo = QStringLiteral("Rejeição: Duplicidade de CT-e");
        const QByteArray prot = perfil.Prot(chaveDoPedido(p), cStat, motivo, {}, {}, this->sefaz.contexto());
        testsupport::sefaz::Resposta r;
        r.retorno = perfil.RetRecepcao(Envio::retorno(), cStat, motivo, prot, this->sefaz.contexto());
        return r;
    }
    int novoDocumento() { return this->registro(); }
    // The record's nature of operation set to an SQL expression.
    void natureza(int id, const QString& expressao) {
        // onde(id) is " FROM <table> WHERE ID = <id>".
        this->sql(QStringLiteral("UPDATE") +
                  this->onde(id).mid(5).replace(QStringLiteral(" WHERE"), QStringLiteral(" SET NATOP = ") +
                                                                              expressao +
                                                                              QStringLiteral(" WHERE")));
    }
    void alterar(int id) { natureza(id, QStringLiteral("'PRESTACAO DE SERVICO ' || ID")); }
    static QString esquemaProcessado() { return Envio::esquema(); }
    int status(int id) { return this->inteiro("SELECT CSTAT" + this->onde(id)); }
    QString chave(int id) { return this->texto("SELECT CHAVE" + this->onde(id)); }
    QByteArray xml(int id) {
        return this->valorComo("SELECT XML" + this->onde(id), [](const TField& f) { return f.AsBytes(); });
    }
    QString pastaArquivos() const { return this->pasta.path(); }
    QString tabela() { return this->onde(0).section(u' ', 2, 2); }
    void transmitir(int id) {
        Motor e;
        e.Transmitir(id);
    }
    void reenviar(int id) { transmitir(id); }
    void configurar(cte::TMcCTe& mc) {
        Motor e;
        e.ConfigurarMc(mc);
    }
    void mostrarRespostas() { testsupport::recuperacao::MostrarRespostas(TCTE::AjustarComponente); }
    QStringList caixas() { return this->banco.dialogos().avisos; }
};

} // namespace testecte
