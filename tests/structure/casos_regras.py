#!/usr/bin/env python3
"""The structure checks catch what they are meant to: each case builds a small source tree with one
include (or one dialog use) and runs the check over it, expecting it to pass or to fail. A case may give
the check arguments before the tree (regras_include.py's --papel: a new top folder placed in its table
by its role alone)."""
import os
import subprocess
import sys
import tempfile

AQUI = os.path.dirname(os.path.abspath(__file__))

# A new family's folder placed in the include rules' table by its role, and nothing else.
NFCOM_FAMILIA = ["--papel", "nfcom=família de documentos"]

# (file, its text, the check, passes?[, the check's arguments])
CASOS = [
    # The shell on top.
    ("sales/ui/UnitCaixa.cpp", '#include "shell/LigacoesJanelas.h"\n', "regras_include.py", False),
    ("shell/LigacoesJanelas.cpp", '#include "sales/ui/UnitCaixa.h"\n', "regras_include.py", True),
    ("app/config/libConfig.cpp", '#include "registers/pessoas/libClientes.h"\n', "regras_include.py", False),
    ("app/usuarios/ui/UnitLogin.cpp", '#include "app/ui/KdPadrao.h"\n', "regras_include.py", True),
    # Windows reach another subsystem's windows only through the shell.
    ("fiscal/nfe_editor/ui/UnitNF.cpp", '#include "sales/vendas/ui/UnitVendas.h"\n', "regras_include.py", False),
    ("registers/ui/UnitReportPessoas.h", '#include "app/usuarios/ui/UnitReportAcoes.h"\n', "regras_include.py",
     False),
    ("fiscal/nfe/ui/UnitNSU.cpp", '#include "app/ui/ApoioJanelas.h"\n', "regras_include.py", True),
    ("sales/vendas/ui/UnitVendas.cpp", '#include "sales/financeiro/ui/UnitDespesas.h"\n', "regras_include.py",
     True),
    # Registers and sales reach the fiscal engine through the shell; the import reads the NF-e model.
    ("registers/importacao/ImportNFNota.cpp", '#include "fiscal/comum/OperacaoFiscal.h"\n', "regras_include.py",
     False),
    ("sales/ui/unitFinalizaVenda.cpp", '#include "fiscal/nfe/libFiscal.h"\n', "regras_include.py", False),
    ("registers/importacao/ImportNFLeitura.cpp", '#include "nfe/model/McNFeClasses.h"\n', "regras_include.py",
     True),
    # The fiscal windows' kit: shared by the fiscal windows only, knowing no family.
    ("fiscal/transport/ui/mdfe/UnitMDF2.cpp", '#include "fiscal/comum/ui/CamposJanela.h"\n', "regras_include.py",
     True),
    ("fiscal/transport/ui/mdfe/UnitMDF2.cpp", '#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"\n', "regras_include.py",
     False),
    ("fiscal/comum/ui/ListaDocumentos.cpp", '#include "fiscal/nfe/ui/UnitNSU.h"\n', "regras_include.py", False),
    ("fiscal/comum/ui/EventosDocumento.cpp", '#include "dfe_reports/mdfe/McMDFeDAMDFeRLClass.h"\n',
     "regras_include.py", False),
    ("fiscal/comum/ui/JanelaDocumentosMes.h", '#include "fiscal/transport/libCTE.h"\n', "regras_include.py", False),
    ("sales/ui/UnitCaixa.cpp", '#include "fiscal/comum/ui/ListaDocumentos.h"\n', "regras_include.py", False),
    # The fiscal stack order.
    ("cte/model/Cte.h", '#include "nfe/model/NFe.h"\n', "regras_include.py", False),
    ("nfe/services/McNFe.h", '#include "dfe_reports/transporte/TransporteRL.h"\n', "regras_include.py", False),
    # A family's printer stands with its family: it builds on the framework's printer base, never on the prints.
    ("nfe/danfe/McNFeDANFeRL.h", '#include "dfe/impressao/McDFeReport.h"\n', "regras_include.py", True),
    ("cte/dacte/McCTeDACTEClass.h", '#include "dfe_reports/transporte/TransporteRL.h"\n', "regras_include.py",
     False),
    ("dfe/impressao/McDFeReport.h", '#include "fiscal/nfe/libFiscal.h"\n', "regras_include.py", False),
    ("nfe/model/NFe.h", '#include "dfe/xml/McXmlCampos.h"\n', "regras_include.py", True),
    # One family's windows never include another family's; a family's own windows may.
    ("fiscal/transport/ui/mdfe/UnitMDF2.cpp", '#include "fiscal/nfe/ui/UnitNSU.h"\n', "regras_include.py", False),
    ("fiscal/nfe_editor/ui/UnitNF.cpp", '#include "fiscal/transport/ui/cte/UnitCTE.h"\n', "regras_include.py",
     False),
    ("fiscal/transport/ui/cteos/UnitCTEOS.cpp", '#include "fiscal/transport/ui/mdfe/UnitMDF.h"\n',
     "regras_include.py", False),
    ("fiscal/transport/ui/cte/UnitCTE.cpp", '#include "fiscal/transport/ui/cte_editor/UnitCTE_2.h"\n',
     "regras_include.py", True),
    ("fiscal/nfe_editor/ui/UnitNF.cpp", '#include "fiscal/nfe/ui/UnitNSU.h"\n', "regras_include.py", True),
    # No exception: the MDF-e list including an NF-e window (where the events window once was) fails; the
    # events window is the kit's.
    ("fiscal/transport/ui/mdfe/UnitMDF.cpp", '#include "fiscal/nfe/ui/UnitEventos.h"\n', "regras_include.py",
     False),
    ("fiscal/transport/ui/mdfe/UnitMDF.cpp", '#include "fiscal/comum/ui/UnitEventos.h"\n', "regras_include.py",
     True),
    # Unknown folders fail closed: a new top folder, an include of one, a new folder of fiscal/ or of the
    # transport windows.
    ("nfcom/services/NFComServicos.cpp", '#include "shell/LigacoesJanelas.h"\n', "regras_include.py", False),
    ("nfcom/model/NFCom.h", '#include "dfe/xml/McXmlCampos.h"\n', "regras_include.py", False),
    ("fiscal/nfe/EmissaoNF.cpp", '#include "nfcom/model/NFCom.h"\n', "regras_include.py", False),
    ("fiscal/nfcom/ui/UnitNFCom.cpp", '#include "app/ui/KdPadrao.h"\n', "regras_include.py", False),
    ("fiscal/transport/ui/nfcom/UnitNFCom.cpp", '#include "app/ui/KdPadrao.h"\n', "regras_include.py", False),
    ("fiscal/nfe/ui/UnitNSU.cpp", '#include "fiscal/nfcom/ui/UnitNFCom.h"\n', "regras_include.py", False),
    # The sales ring up the registers' products; the registers never reach up into the sales.
    ("registers/produtos/ProdutosCaixa.cpp", '#include "sales/BufCaixa.h"\n', "regras_include.py", False),
    ("sales/ItensCaixa.cpp", '#include "registers/produtos/libProdutos.h"\n', "regras_include.py", True),
    # Angle-bracket includes of the tree are read as quoted ones (the source root is on every include
    # path); system and library headers are left alone.
    ("sales/ui/UnitCaixa.cpp", "#include <shell/LigacoesJanelas.h>\n", "regras_include.py", False),
    ("registers/produtos/Produtos.cpp", "#include <fiscal/nfe/libFiscal.h>\n", "regras_include.py", False),
    ("cte/model/Cte.h", "#include <nfe/model/NFe.h>\n", "regras_include.py", False),
    ("sales/ui/UnitCaixa.cpp", "#include <QString>\n#include <openssl/evp.h>\n#include <libxml/tree.h>\n",
     "regras_include.py", True),
    # A new family placed in the table by its role alone gets every rule of a family: the framework and
    # the platform only, never another family, the database, the engine, the registers or the shell.
    ("nfcom/services/NFComServicos.cpp", '#include "dfe/xml/McXmlCampos.h"\n', "regras_include.py", True,
     NFCOM_FAMILIA),
    ("nfcom/services/NFComServicos.cpp", '#include "cte/services/McCTe.h"\n', "regras_include.py", False,
     NFCOM_FAMILIA),
    ("nfcom/model/NFCom.h", '#include "nfe/model/NFe.h"\n', "regras_include.py", False, NFCOM_FAMILIA),
    ("nfcom/services/NFComServicos.cpp", '#include "database/Banco.h"\n', "regras_include.py", False,
     NFCOM_FAMILIA),
    ("nfcom/services/NFComServicos.cpp", '#include "fiscal/nfe/libFiscal.h"\n', "regras_include.py", False,
     NFCOM_FAMILIA),
    ("nfcom/services/NFComServicos.cpp", '#include "registers/pessoas/libClientes.h"\n', "regras_include.py",
     False, NFCOM_FAMILIA),
    ("nfcom/services/NFComServicos.cpp", "#include <shell/LigacoesJanelas.h>\n", "regras_include.py", False,
     NFCOM_FAMILIA),
    ("cte/services/McCTe.cpp", '#include "nfcom/model/NFCom.h"\n', "regras_include.py", False, NFCOM_FAMILIA),
    ("sales/ui/UnitCaixa.cpp", '#include "nfcom/services/NFComServicos.h"\n', "regras_include.py", False,
     NFCOM_FAMILIA),
    # A role the table does not know is refused.
    ("nfcom/model/NFCom.h", '#include "dfe/xml/McXmlCampos.h"\n', "regras_include.py", False,
     ["--papel", "nfcom=família"]),
    # Dialogs behind their doors.
    ("platform/report/Saida.cpp", "#include <QFileDialog>\n", "portas_dialogo.py", False),
    ("sales/ui/UnitCaixa.cpp", "void f() { QMessageBox::warning(nullptr, {}, {}); }\n", "portas_dialogo.py", False),
    ("app/ui/KdIdioma.cpp", 'auto c = "QFileDialog"; // QMessageBox\n', "portas_dialogo.py", True),
    ("app/ui/DialogosQt.cpp", "#include <QMessageBox>\n#include <QFileDialog>\n", "portas_dialogo.py", True),
]


def main():
    falhas = []
    for caso in CASOS:
        arquivo, texto, verificacao, passa = caso[:4]
        argumentos = caso[4] if len(caso) > 4 else []
        with tempfile.TemporaryDirectory() as raiz:
            caminho = os.path.join(raiz, arquivo)
            os.makedirs(os.path.dirname(caminho))
            with open(caminho, "w", encoding="utf-8") as f:
                f.write(texto)
            r = subprocess.run([sys.executable, os.path.join(AQUI, verificacao)] + argumentos + [raiz],
                               capture_output=True, text=True)
            # The stack's allow-list names files absent from these trees: only the case's own lines count;
            # a check that refuses its arguments fails every case.
            linhas = [l for l in r.stdout.splitlines() if l.startswith(arquivo) or r.returncode > 1
                      or l.startswith("papel desconhecido")]
            if passa != (not linhas):
                falhas.append("%s %s %s: esperado %s, obtido:\n%s%s" % (
                    verificacao, " ".join(argumentos), arquivo, "passar" if passa else "falhar", r.stdout,
                    r.stderr))
    for f in falhas:
        print(f)
    if not falhas:
        print("casos das verificações de estrutura: todos como esperado")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
