#pragma once
// The profile of the CT-e and the CT-e OS in the suite every family runs on the authority's answers:
// the same engine calls on either engine class, over a fixture that gives `registro()`, `onde(id)` and
// the fake `sefaz`.
#include "tests/fiscal/transport/cte/BaseCTe.h"
#include "tests/support/sefaz/RespostasAutoridade.h"

namespace testecte {

template <class Base, class Motor, int Motor::*Id> class PerfilRespostasCTe : public Base {
  protected:
    int autorizado() { return enviado(); }
    int enviado() {
        const int id = this->registro();
        Motor e;
        e.Transmitir(id);
        return id;
    }
    void consultar(int id) {
        Motor e;
        e.*Id = id;
        e.Consultar();
    }
    void cancelar(int id) {
        this->banco.dialogos().respostasEntrada = {QStringLiteral("Valor do frete digitado errado")};
        Motor e;
        e.*Id = id;
        e.Cancelar();
    }
    testsupport::sefaz::LinhaGuardada linha(int id) {
        return {this->inteiro("SELECT CSTAT" + this->onde(id)), this->texto("SELECT NPROT" + this->onde(id)),
                this->valorComo("SELECT XML" + this->onde(id), [](const TField& f) { return f.AsBytes(); })};
    }
    static bool encerrar(int) { return false; }
    // The CT-e OS layout takes a CNPJ issuer only; the CT-e's takes a CPF too, but the program writes its
    // issuer as a CNPJ.
    QString emissorCpf() const {
        return ehOS() ? QStringLiteral("o leiaute do CT-e OS só tem emitente com CNPJ")
                      : QStringLiteral("o CT-e do programa escreve o emitente só como CNPJ");
    }
    QStringList& avisos() { return this->banco.dialogos().avisos; }
    testsupport::sefaz::AutoridadeFalsa& autoridade() { return this->sefaz; }
    static QString servicoConsulta() { return QStringLiteral("CTeConsultaV4"); }
    static QString tagChave() { return QStringLiteral("chCTe"); }
    static QString outraChave() { return QStringLiteral("35261211222333000181670020000003001000000013"); }
    // The reception service and the schemas: the CT-e's or the CT-e OS's.
    QString servicoEnvio() const {
        return ehOS() ? QStringLiteral("CTeRecepcaoOSV4") : QStringLiteral("CTeRecepcaoSincV4");
    }
    QString esquema(bool processado) const {
        if (ehOS())
            return processado ? QStringLiteral("cte/procCTeOS_v4.00.xsd")
                              : QStringLiteral("cte/cteOS_v4.00.xsd");
        return processado ? QStringLiteral("cte/procCTe_v4.00.xsd") : QStringLiteral("cte/cte_v4.00.xsd");
    }

  private:
    bool ehOS() const { return this->onde(0).contains(QStringLiteral("CTEOS")); }
};

} // namespace testecte
