#!/usr/bin/env python3
"""Nothing received from outside reaches the disk before its check, and never over another document. The
writers are found from the code: every function of the fiscal layers that writes a file (SalvarArquivoXml,
QSaveFile, QFile::copy, a file opened for writing). Each must be the one writer of received documents
(GravarRecebido, which refuses to write over another document, called only with what passed the gate) or
one of the writers of the system's own output listed below with why. A new writer fails the check until it
is routed through GravarRecebido or declared here. Prints every writer found and every road that writes a
received document through GravarRecebido, then each stray, and exits 1 when there is one.

With --autoteste the check is run over a small tree of its own, to show it catches what it must."""
import os
import re
import sys
import tempfile

from fonte_cpp import fontes, funcoes

CAMADAS = ("dfe", "nfe", "cte", "mdfe", "fiscal")
ESCRITA = re.compile(r"\bSalvarArquivoXml\s*\(|\bQSaveFile\s+\w+|\bQFile::copy\s*\(")
ARQUIVO = re.compile(r"\bQFile\s+(\w+)")
ABERTO_PARA_GRAVAR = r"\b%s\s*\.\s*open\s*\(\s*QIODevice::(?:WriteOnly|Append|ReadWrite)"
PORTA = re.compile(r"\bGravarRecebido\s*\(")
# The one writer of received documents.
ESCRITOR_RECEBIDOS = ("dfe/distribuicao/McDFeDistribuicao.cpp", "GravarRecebido")
# Writers of what the system itself makes or the user asked for, never of a document as received.
PROPRIOS = {
    ("dfe/base/McDFe.cpp", "TMcDFe::SalvarArquivoXml"): "the write itself, under every writer",
    ("dfe/soap/McDFeWebService.cpp", "TDFeWebService::SalvarArquivoEnvio"): "the exchange log: the request sent",
    ("dfe/soap/McDFeWebService.cpp", "TDFeWebService::SalvarArquivoResposta"):
        "the exchange log: the answer as received, under the exchange's own name, never a document's",
    ("dfe/integrador/McIntegrador.cpp", None): "the integrator's request files and its log",
    ("dfe/ssl/McDFeSSL.cpp", None): "the shop's own certificate, fetched from the address its settings name",
    ("nfe/services/McNFeNotasFiscais.cpp", None):
        "a note list's own save: notes this system signed, or loaded after their check for an export",
    ("cte/services/McCTeConhecimentos.cpp", None):
        "a CT-e list's own save: documents this system signed, or loaded after their check for an export",
    ("mdfe/services/McMDFeManifestos.cpp", None):
        "a manifest list's own save: manifests this system signed, or loaded after their check for an export",
    ("nfe/services/McNFeRecepcao.cpp", None): "the note sent, with the protocol its send checked",
    ("cte/services/McCTeRecepcao.cpp", None): "the CT-e sent, with the protocol its send checked",
    ("mdfe/services/McMDFeServicosComum.cpp", None): "the manifest sent, with the protocol its send checked",
    ("nfe/services/McNFeInutilizacao.cpp", None): "the voiding this system asked for, with its answer",
    ("cte/services/McCTeInutilizacao.cpp", None): "the voiding this system asked for, with its answer",
    ("nfe/services/eventos/McNFeServicosEventos.cpp", None): "the event this system sent, with its registration",
    ("cte/services/eventos/McCTeServicosEventos.cpp", None): "the event this system sent, with its registration",
    ("mdfe/services/eventos/McMDFeServicosEventos.cpp", None):
        "the event this system sent, with its registration",
    ("nfe/services/McNFeConsulta.cpp", "TNFeConsulta::TratarResposta"):
        "the note this system holds with its checked protocol, and its file of taken events",
    ("cte/services/McCTeConsulta.cpp", "TCTeConsulta::TratarResposta"):
        "the CT-e this system holds with its checked protocol, and its file of taken events",
    ("mdfe/services/McMDFeServicosConsulta.cpp", "TMDFeConsulta::atualizarManifesto"):
        "the manifest this system holds with its checked protocol, and its file of taken events",
    ("fiscal/nfe/DistribuicaoNSU.cpp", "fiscal::TDistribuicaoNSU::ExportarXMLsNSU"):
        "the notes and keys the user exports to a folder they chose, from rows stored after their check",
    ("fiscal/nfe/EventosNF.cpp", None): "stored events the user exports to a folder they chose",
    ("fiscal/transport/EventosCTe.cpp", None): "stored events the user exports to a folder they chose",
    ("fiscal/comum/PacoteContabil.cpp", None): "the accounting package the user exports",
}


def escritores(raiz):
    """(file, line, function) of every function of the layers that writes a file, and the roads through
    the one writer of received documents."""
    achados, portas = [], []
    for arquivo, codigo in fontes(raiz, CAMADAS):
        for nome, linha, corpo in funcoes(codigo):
            if ESCRITA.search(corpo) or any(re.search(ABERTO_PARA_GRAVAR % re.escape(v), corpo)
                                             for v in ARQUIVO.findall(corpo)):
                achados.append((arquivo, linha, nome))
            if PORTA.search(corpo) and (arquivo, nome) != ESCRITOR_RECEBIDOS:
                portas.append((arquivo, linha, nome))
    return achados, portas


def declarado(arquivo, nome):
    if (arquivo, nome) == ESCRITOR_RECEBIDOS:
        return "o escritor de documentos recebidos"
    return PROPRIOS.get((arquivo, nome)) or PROPRIOS.get((arquivo, None))


def verificar(raiz, proprios=None):
    achados, portas = escritores(raiz)
    erros = []
    for arquivo, linha, nome in achados:
        if not declarado(arquivo, nome):
            erros.append("%s:%d: %s grava um arquivo fora de GravarRecebido e não está entre os que gravam só o "
                         "que o sistema fez" % (arquivo, linha, nome))
    usados = {(a, n) for a, _, n in achados} | {(a, None) for a, _, _ in achados}
    for chave in (PROPRIOS if proprios is None else proprios):
        if chave not in usados and os.path.exists(os.path.join(raiz, chave[0])):
            erros.append("%s: %s declarado e não encontrado" % chave)
    if ESCRITOR_RECEBIDOS not in {(a, n) for a, _, n in achados} and os.path.exists(
            os.path.join(raiz, ESCRITOR_RECEBIDOS[0])):
        erros.append("%s: %s não encontrado" % ESCRITOR_RECEBIDOS)
    return erros, achados, portas


def autoteste():
    casos = {
        "dfe/distribuicao/McDFeDistribuicao.cpp": (
            "bool GravarRecebido(TMcDFe& o) {\n    return o.SalvarArquivoXml(n, x, p);\n}\n"
            "void GuardarDocumentosDistribuidos() {\n    GravarRecebido(o);\n}\n", 0),
        "nfe/services/McNFeConsulta.cpp": (
            "void TNFeConsulta::TratarResposta() {\n    NFe().SalvarArquivoXml(a, b);\n}\n"
            "void TNFeConsulta::salvarEventos() {\n    NFe().SalvarArquivoXml(a, b); // new writer\n}\n", 1),
        "mdfe/services/Novo.cpp": ("namespace mdfe {\nvoid f() {\n    QSaveFile g(x);\n}\n}\n", 1),
        "cte/services/Outro.cpp": ("void h() {\n    QFile f(x);\n    f.open(QIODevice::WriteOnly);\n}\n"
                                   "void b() {\n    QBuffer f;\n    f.open(QIODevice::ReadWrite);\n}\n"
                                   "void l() {\n    QFile f(x);\n    f.open(QIODevice::ReadOnly);\n}\n"
                                   "void c() {\n    // SalvarArquivoXml(a, b) in a comment\n}\n", 1),
    }
    proprios = {("nfe/services/McNFeConsulta.cpp", "TNFeConsulta::TratarResposta"): "own"}
    global PROPRIOS
    guardados = PROPRIOS
    PROPRIOS = proprios
    try:
        with tempfile.TemporaryDirectory() as raiz:
            for caminho, (texto, _) in casos.items():
                os.makedirs(os.path.dirname(os.path.join(raiz, caminho)), exist_ok=True)
                with open(os.path.join(raiz, caminho), "w") as f:
                    f.write(texto)
            erros, achados, portas = verificar(raiz)
    finally:
        PROPRIOS = guardados
    falhas = []
    for caminho, (_, esperado) in casos.items():
        n = sum(1 for e in erros if e.startswith(caminho + ":"))
        if n != esperado:
            falhas.append("%s: %d violações, esperadas %d: %s" % (caminho, n, esperado, erros))
    if [n for _, _, n in portas] != ["GuardarDocumentosDistribuidos"]:
        falhas.append("caminhos pela porta: %s" % portas)
    for f in falhas:
        print(f)
    return 1 if falhas else 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--autoteste":
        return autoteste()
    raiz = sys.argv[1] if len(sys.argv) > 1 else "."
    erros, achados, portas = verificar(raiz)
    for arquivo, linha, nome in achados:
        print("%s:%d: %s -- %s" % (arquivo, linha, nome, declarado(arquivo, nome) or "NÃO DECLARADO"))
    for arquivo, linha, nome in portas:
        print("%s:%d: %s -- grava o recebido por GravarRecebido" % (arquivo, linha, nome))
    for e in erros:
        print(e)
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
