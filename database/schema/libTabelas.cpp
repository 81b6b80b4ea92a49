#include "database/schema/libTabelas.h"

#include "database/KdDB.h"
#include "database/schema/Esquema.h"
#include "platform/core/Dialogos.h"

#include <QHash>

namespace {

// The main run's tables in the order of creation: each after every table it references.
const char* const kOrdem[] = {
    "LOCAIS_ACESSO",
    "PERMISSOES",
    "CLIENTES",
    "FORNECEDORES",
    "PRODUTOS_GRUPOS",
    "PRODUTOS_TRIB",
    "PRODUTOS_COMB",
    "PRODUTOS",
    "PRODUTOS_OUTROS",
    "ABERTURAS_CAIXAS",
    "TIPOS_VENDA",
    "VENDEDORES",
    "VENDAS",
    "VENDA_ITENS",
    "FORMAS_PAGAMENTO",
    "BANDEIRAS_CARTAO",
    "PAGAMENTOS",
    "PARCELAS",
    "DESPESA_GRUPOS",
    "DESPESAS",
    "SANGRIAS",
    "CONTAS_PAGAR",
    "NF",
    "NF_PAG",
    "NF_ITENS",
    "NF_ITEM_ICMS",
    "NF_ITEM_ICMS_INTER",
    "NF_ITEM_PIS",
    "NF_ITEM_COFINS",
    "NF_ITEM_COMB",
    "NF_ITEM_COMB_ORIG",
    "NF_ITEM_VEIC_NOVO",
    "NF_REF",
    "NF_REF_PROD",
    "NF_ENDERECOS",
    "NF_FRETE",
    "NF_REBOQUE",
    "NF_VOLUMES",
    "NF_EVENTOS",
    "NF_CARTA_CORRECAO",
    "NF_REJEICAO",
    "NF_DUPLICATAS",
    "NSUS",
    "MDF",
    "MDF_CARREGA",
    "MDF_DESCARGAS",
    "MDF_DESC_DOCS",
    "MDF_PERCURSOS",
    "MDF_CONDUTORES",
    "MDF_REBOQUES",
    "MDF_EVENTOS",
    "MDF_SEGURO",
    "MDF_SEGURO_AVERB",
    "CTE",
    "CTE_INF_CARGA",
    "CTE_CHAVES",
    "CTE_CHAVES_ANT_CTE",
    "CTE_CARTA_CORRECAO",
    "CTE_EVENTOS",
    "CTE_ICMS",
    "CTE_REJEICAO",
    "CTEOS",
    "CTEOS_CARTA_CORRECAO",
    "CTEOS_EVENTOS",
    "XML_ENTRADA",
    "XML_ENT_ITENS",
    "ORCA",
    "ORCA_ITENS",
    "ETIQUETAS",
    "MESAS_ITENS",
    "RELATORIO_XML",
};

struct TMigracao {
    const char* tabela;
    const char* campo; // the group's first column: its absence runs the whole group
    std::vector<const char*> comandos;
};

const TMigracao kMigracoes[] = {
    {"CTEOS", "NROREGESTADUAL", {"ALTER TABLE CTEOS ADD NROREGESTADUAL VARCHAR(25)"}},
    {"PRODUTOS",
     "CATALOG",
     {"ALTER TABLE PRODUTOS ADD CATALOG BOOLEAN", "ALTER TABLE PRODUTOS ADD CATALOG_INI DATE",
      "ALTER TABLE PRODUTOS ADD CATALOG_FIM DATE"}},
    {"CTE",
     "ID_EXPEDIDOR",
     {"ALTER TABLE CTE ADD ID_EXPEDIDOR INTEGER", "ALTER TABLE CTE ADD ID_RECEBEDOR INTEGER",
      "ALTER TABLE CTE ADD XOBS VARCHAR(2000) CHARACTER SET WIN1252 COLLATE WIN_PTBR"}},
};

std::vector<esquema::TObjeto> objetosPrincipais() {
    QHash<QString, esquema::TObjeto> porNome;
    for (auto grupo : {esquema::tabelasRegistros(), esquema::tabelasVendas(), esquema::tabelasNFe(),
                       esquema::tabelasTransporte(), esquema::tabelasOrcamentosMesas(),
                       std::vector<esquema::TObjeto>{esquema::tabelaRelatorioXML()}})
        for (esquema::TObjeto& o : grupo)
            porNome.insert(o.nome, std::move(o));
    std::vector<esquema::TObjeto> r;
    for (const char* nome : kOrdem)
        r.push_back(porNome.take(QString::fromLatin1(nome)));
    for (esquema::TObjeto& v : esquema::visoes())
        r.push_back(std::move(v));
    return r;
}

} // namespace

void TTabelas::CriarTabelasOuFalhar(TDataModulo& dm) {
    esquema::TCatalogo catalogo = esquema::lerCatalogo(dm);
    for (const esquema::TObjeto& o : objetosPrincipais())
        esquema::garantir(dm, o, catalogo);
    for (const TMigracao& m : kMigracoes) {
        if (dm.ExisteCampo(QString::fromLatin1(m.tabela), QString::fromLatin1(m.campo)))
            continue;
        for (const char* c : m.comandos)
            dm.ExecutarSQL(QString::fromLatin1(c));
    }
}

void TTabelas::CriarTabelas() {
    if (!DataModulo)
        return;
    try {
        CriarTabelasOuFalhar(*DataModulo);
    } catch (const std::exception& e) {
        Dialogos::atual().MostrarAviso(MensagemDe(e));
    }
}

void TTabelas::PreencherBancoNovo(TDataModulo& dm) {
    CriarTabelasOuFalhar(dm);
    dm.CriarUFs();
    dm.CriarMunicipios();
}
