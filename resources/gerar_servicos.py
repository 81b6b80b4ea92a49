#!/usr/bin/env python3
"""Builds the service-address tables the program carries (dados/servicos/*.ini) from the public address
lists kept in referencia/webservices.

One INI table per stack: McNFeServicos.ini (NF-e and NFC-e), McCTeServicos.ini (CT-e, CT-e OS, GTV-e and
CT-e Simplificado) and DEDuDIDoDoduzuzi.ini (MDF-e). Service sections are named <model>_<place>_<P|H>;
keys are <service>_<version> (version with two decimals and a point) or plain names; a state served by
another authority gets "Usar=<that authority's section>", keeping its own keys (the NFC-e QR-code
addresses). NF-e sections name the value sections that hold each service's namespace and SOAP action
("WSDL=", "SoapAction="). Windows line ends, plain ASCII.

    python3 gerar_servicos.py referencia/webservices dados/servicos
"""
import json
import os
import sys
import xml.etree.ElementTree as ET

UFS = ["AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE",
       "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"]
AMBIENTES = (("producao", "P"), ("homologacao", "H"))
# Place names of the lists that the tables spell otherwise.
LUGARES = {"SVCAN": "SVC-AN", "SVCRS": "SVC-RS"}

# Element names of the lists -> service keys of the tables.
NOMES_NFE = {
    "NfeRetAutorizacao": "NFeRetAutorizacao",
    "NfeDistribuicaoDFe": "NFeDistribuicaoDFe",
    "RecepcaoEPEC": "EventoEPEC",
    "CscNFCe": "AdministrarCSCNFCe",
    "NfeConsultaQR": "URL-QRCode",
}
NOMES_CTE = {
    "CteRecepcao": {"57": "CTeRecepcaoSinc", "67": "CTeRecepcaoOS", "64": "CTeRecepcaoGTVe"},
    "CteRecepcaoSimp": "CTeRecepcaoSimp",
    "CteConsultaProtocolo": "CTeConsultaProtocolo",
    "CteStatusServico": "CTeStatusServico",
    "CteRecepcaoEvento": "RecepcaoEvento",
    "CTeDistribuicaoDFe": "CTeDistribuicaoDFe",
    "QRCode": "URL-QRCode",
}
NOMES_MDFE = {
    "MDFeRecepcaoEvento": "RecepcaoEvento",
    "MDFeConsulta": "MDFeConsultaProtocolo",
    "MDFeDistribuicaoDFe": "MDFeDistDFeInt",
}
# The MDF-e portal's QR-code and public consultation pages, the same for both environments (published on
# the SVRS MDF-e portal; the address lists carry no such entries).
PORTAL_MDFE = (("URL-QRCode", "https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode"),
               ("URL-ConsultaMDFe", "https://dfe-portal.svrs.rs.gov.br/MDFE/Consulta"))
# The national CT-e portal's public consultation page, for every authority (the address lists carry none).
CONSULTA_CTE = "https://www.cte.fazenda.gov.br/portal/consultaRecaptcha.aspx?tipoConsulta=resumo"
# Services read without a version (base addresses, not SOAP services).
SEM_VERSAO = {"URL-QRCode", "URL-ConsultaNFCe", "URL-ConsultaCTe", "URL-ConsultaMDFe"}


def versao(texto):
    """'4.00', '1.01', '200' (the QR-code lists write 2.00 so) -> '4.00'."""
    t = texto.strip()
    if "." not in t and len(t) == 3:
        t = t[0] + "." + t[1:]
    return "%.2f" % float(t)


def ler_lista(caminho):
    """{place: {amb: [(element, operation, method, version, url)]}} in file order."""
    raiz = ET.parse(caminho).getroot()
    lugares = {}
    for uf in raiz.findall("UF"):
        sigla = uf.find("sigla").text.strip()
        lugares[sigla] = {}
        for amb, _ in AMBIENTES:
            no = uf.find(amb)
            itens = []
            for c in (list(no) if no is not None else []):
                itens.append((c.tag, c.get("operation", ""), c.get("method", ""), versao(c.get("version")),
                              (c.text or "").strip()))
            lugares[sigla][amb] = itens
    return lugares


class Tabela:
    def __init__(self, titulo):
        self.titulo = titulo
        self.secoes = {}  # name -> list of (key, value), in order

    def secao(self, nome):
        return self.secoes.setdefault(nome, [])

    def por(self, nome, chave, valor):
        linhas = self.secao(nome)
        if any(k.upper() == chave.upper() for k, _ in linhas):
            return  # the lists repeat a service now and then: the first one stands
        linhas.append((chave, valor))

    def texto(self):
        saida = ["; " + self.titulo, "; Gerado por resources/gerar_servicos.py a partir de resources/referencia/webservices.", ""]
        for nome, linhas in self.secoes.items():
            saida.append("[%s]" % nome)
            saida += ["%s=%s" % kv for kv in linhas]
            saida.append("")
        texto = "\r\n".join(saida)
        texto.encode("ascii")
        return texto


def chave_servico(servico, ver):
    return servico if servico in SEM_VERSAO and ver is None else "%s_%s" % (servico, ver)


def gerar_nfe(pasta):
    t = Tabela("Enderecos dos servicos da NF-e (modelo 55) e da NFC-e (modelo 65)")
    aut = json.load(open(os.path.join(pasta, "autorizadores.json"), encoding="utf-8"))
    consulta = json.load(open(os.path.join(pasta, "uri_consulta_nfce.json"), encoding="utf-8"))
    wsae = json.load(open(os.path.join(pasta, "wsae_nfce.json"), encoding="utf-8"))
    valores = {}  # section -> ({key: namespace}, {key: action})
    for modelo, prefixo in (("55", "NFe"), ("65", "NFCe")):
        lista = ler_lista(os.path.join(pasta, "wsnfe_4.00_mod%s.xml" % modelo))
        lugares = UFS + [s for s in lista if s not in UFS]
        for sigla in lugares:
            lugar = LUGARES.get(sigla, sigla)
            for amb, letra in AMBIENTES:
                nome = "%s_%s_%s" % (prefixo, lugar, letra)
                t.secao(nome)
                ns, acoes = {}, {}
                qr = None
                for tag, operacao, metodo, ver, url in lista.get(sigla, {}).get(amb, []):
                    servico = NOMES_NFE.get(tag, tag)
                    t.por(nome, chave_servico(servico, ver), url)
                    if servico == "URL-QRCode":
                        if qr is None or float(ver) > float(qr[0]):
                            qr = (ver, url)
                        continue
                    k = "%s_%s" % (servico, ver)
                    ns.setdefault(k, "http://www.portalfiscal.inf.br/nfe/wsdl/" + operacao)
                    acoes.setdefault(k, "http://www.portalfiscal.inf.br/nfe/wsdl/%s/%s" % (operacao, metodo))
                if qr:
                    t.por(nome, "URL-QRCode", qr[1])
                if modelo == "65" and sigla in UFS:
                    base = consulta["1" if letra == "P" else "2"].get(sigla, "")
                    if base:
                        t.por(nome, "URL-ConsultaNFCe", base)
                    extra = wsae.get(sigla)
                    if extra:
                        for servico, d in extra.items():
                            if isinstance(d, dict):
                                k = "%s_%s" % (servico, versao(extra["versao"]))
                                t.por(nome, k, d[amb])
                                ns.setdefault(k, "http://www.portalfiscal.inf.br/nfe/wsdl/" + d["operation"])
                                acoes.setdefault(k, "http://www.portalfiscal.inf.br/nfe/wsdl/%s/%s"
                                                 % (d["operation"], d["method"]))
                autoridade = aut[modelo].get(sigla, sigla)
                if sigla in UFS and autoridade != sigla:
                    t.por(nome, "Usar", "%s_%s_%s" % (prefixo, LUGARES.get(autoridade, autoridade), letra))
                if ns:
                    valores[nome] = (ns, acoes)
    # Value sections: the commonest set of namespaces (or actions) is WSDL_V4 (SOAP_V4); a place whose
    # services differ gets sections of its own.
    for indice, raiz_nome, chave_secao in ((0, "WSDL_V4", "WSDL"), (1, "SOAP_V4", "SoapAction")):
        grupos = {}
        for nome, par in valores.items():
            grupos.setdefault(tuple(sorted(par[indice].items())), []).append(nome)
        ordem = sorted(grupos.items(), key=lambda g: -len(g[1]))
        comum = dict(ordem[0][0])
        t.secoes[raiz_nome] = []
        for k, v in sorted(comum.items()):
            t.por(raiz_nome, k, v)
        for itens, nomes in ordem:
            itens = dict(itens)
            if itens == comum or all(comum.get(k) == v for k, v in itens.items()):
                destino = raiz_nome
            else:
                lugar = nomes[0].split("_")[1]
                destino = raiz_nome + "_" + lugar
                if destino in t.secoes:
                    destino += "_" + nomes[0].split("_")[2]
                for k, v in sorted(itens.items()):
                    t.por(destino, k, v)
            for nome in nomes:
                t.por(nome, chave_secao, destino)
    return t


def cadastros_nfe(pasta):
    """{(place, amb): address of the NF-e register service that serves the place}."""
    aut = json.load(open(os.path.join(pasta, "autorizadores.json"), encoding="utf-8"))["55"]
    lista = ler_lista(os.path.join(pasta, "wsnfe_4.00_mod55.xml"))
    proprios = {}
    for sigla, ambientes in lista.items():
        for amb, itens in ambientes.items():
            for tag, _, _, _, url in itens:
                if tag == "NfeConsultaCadastro" and url:
                    proprios.setdefault((sigla, amb), url)
    enderecos = {}
    for lugar in UFS + ["SVRS"]:
        for amb, _ in AMBIENTES:
            url = proprios.get((lugar, amb)) or proprios.get((aut.get(lugar, lugar), amb))
            if url:
                enderecos[(lugar, amb)] = url
    return enderecos


def gerar_cte(pasta):
    t = Tabela("Enderecos dos servicos do CT-e (57), CT-e OS (67), GTV-e (64) e CT-e Simplificado")
    aut = json.load(open(os.path.join(pasta, "autorizadores.json"), encoding="utf-8"))["57"]
    listas = {m: ler_lista(os.path.join(pasta, "wscte_4.00_mod%s.xml" % m)) for m in ("57", "67", "64")}
    # The lists' SVSP repeats the SP authority (SP serves AP, PE and RR).
    autoridade = {uf: ("SP" if a == "SVSP" else a) for uf, a in aut.items()}
    # The contingency authorities run on the servers of SVRS (SVC-RS) and of SP (SVC-SP, the lists' SVSP).
    contingencia = {"SVC-RS": "SVRS", "SVC-SP": "SP"}
    lugares = UFS + ["SVRS", "SVC-RS", "SVC-SP", "AN"]
    for lugar in lugares:
        for amb, letra in AMBIENTES:
            nome = "CTe_%s_%s" % (lugar, letra)
            t.secao(nome)
            if lugar in contingencia:
                t.por(nome, "Usar", "CTe_%s_%s" % (contingencia[lugar], letra))
                continue
            for m in ("57", "67", "64"):
                for tag, _, _, ver, url in listas[m].get(lugar, {}).get(amb, []):
                    nomes = NOMES_CTE.get(tag, tag)
                    servico = nomes[m] if isinstance(nomes, dict) else nomes
                    if servico == "URL-QRCode":
                        t.por(nome, servico, url)
                    else:
                        t.por(nome, "%s_%s" % (servico, ver), url)
            a = autoridade.get(lugar, lugar)
            if lugar in UFS and a != lugar:
                t.por(nome, "Usar", "CTe_%s_%s" % (a, letra))
            elif lugar != "AN":
                # The events sent outside the authority (EPEC) go to the contingency authority that serves
                # it: SVC-RS for the places SP authorises, SVC-SP for every other one.
                svc = contingencia["SVC-RS" if a == "SP" else "SVC-SP"]
                for tag, _, _, ver, url in listas["57"].get(svc, {}).get(amb, []):
                    if NOMES_CTE.get(tag) == "RecepcaoEvento":
                        t.por(nome, "RecepcaoEventoAN_%s" % ver, url)
                t.por(nome, "URL-ConsultaCTe", CONSULTA_CTE)
    # The register lookup asks the states' NF-e register services (CadConsultaCadastro4), which the
    # CT-e lists do not carry: each state's section takes its own address, or the one of the authority
    # that serves its NF-e register; a state with none is left to its section's "Usar".
    cadastro = cadastros_nfe(os.path.join(os.path.dirname(pasta), "nfe"))
    for lugar in UFS + ["SVRS"]:
        for amb, letra in AMBIENTES:
            url = cadastro.get((lugar, amb))
            if url:
                t.por("CTe_%s_%s" % (lugar, letra), "CTeConsultaCadastro_3.00", url)
    for modelo in ("CTeOS", "GTVe", "CTeSimp"):
        for lugar in lugares:
            for _, letra in AMBIENTES:
                t.por("%s_%s_%s" % (modelo, lugar, letra), "Usar", "CTe_%s_%s" % (lugar, letra))
    return t


def gerar_mdfe(pasta):
    t = Tabela("Enderecos dos servicos do MDF-e (modelo 58)")
    lista = ler_lista(os.path.join(pasta, "wsmdfe_3.00.xml"))
    for amb, letra in AMBIENTES:
        nome = "MDFe_SVRS_%s" % letra
        for tag, _, _, ver, url in lista["RS"][amb]:
            t.por(nome, "%s_%s" % (NOMES_MDFE.get(tag, tag), ver), url)
        for servico, url in PORTAL_MDFE:
            t.por(nome, servico, url)
    for uf in UFS:
        for _, letra in AMBIENTES:
            t.por("MDFe_%s_%s" % (uf, letra), "Usar", "MDFe_SVRS_%s" % letra)
    return t


def main():
    origem, destino = sys.argv[1], sys.argv[2]
    os.makedirs(destino, exist_ok=True)
    for arquivo, tabela in (("McNFeServicos.ini", gerar_nfe(os.path.join(origem, "nfe"))),
                            ("McCTeServicos.ini", gerar_cte(os.path.join(origem, "cte"))),
                            ("DEDuDIDoDoduzuzi.ini", gerar_mdfe(os.path.join(origem, "mdfe")))):
        with open(os.path.join(destino, arquivo), "w", encoding="ascii", newline="") as f:
            f.write(tabela.texto())


if __name__ == "__main__":
    main()
