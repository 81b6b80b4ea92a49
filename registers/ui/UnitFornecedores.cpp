#include "registers/ui/UnitFornecedores.h"

#include "app/ui/ApoioJanelas.h"
#include "registers/pessoas/libFornecedores.h"
#include "registers/ui/UnitFornecedores2.h"
#include "registers/ui/UnitReportPessoas.h"

#include <QPushButton>

TFormFornecedores* FormFornecedores = nullptr;

TFormFornecedores::TFormFornecedores(QWidget* parent)
    : TFormListaPessoas(QStringLiteral("FormFornecedores"), QStringLiteral("Razão"), parent) {
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    Iniciar(QStringLiteral("Fornecedores"));
}

int TFormFornecedores::Buscar(TMemDataset& destino, const QString& texto, bool ativos) {
    return TFornecedor().Buscar(destino, texto, ativos);
}

void TFormFornecedores::AtivarDesativar(int id, bool ativo) {
    TFornecedor().AtivarDesativar(id, ativo);
}

int TFormFornecedores::Editar(int acao, int id) {
    TFormFornecedores2 f;
    f.SetDono(this);
    f.Acao = acao;
    f.ID_Fornecedor = id;
    f.exec();
    return f.ID_Fornecedor;
}

void TFormFornecedores::BtnImprimirClick() {
    TFormReportFornecedores r;
    CopiarDados(BufDados, r.Buf);
    r.RLLabelTitulo->setTexto(QStringLiteral("Fornecedores"));
    r.RLLabelRAZAO->setTexto(QStringLiteral("Razão / Nome"));
    kdrel::Visualizar(r.RLReportFornecedores, this);
}
